#pragma once

#include <QAbstractTableModel>
#include <optional>
#include <vector>

#include "db/erp_session.h"

namespace quiral::app {

// The terminal grid's model over the terminal list: columns TERMINAL and ENDERECO; the row
// header marks the current terminal, the one a comparison uses.
class TerminalModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit TerminalModel(QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

    // Replaces the rows; the first one becomes current (none when empty).
    void setTerminals(std::vector<db::Terminal> terminals);
    const std::vector<db::Terminal>& terminals() const { return terminals_; }
    // Makes `row` the current terminal.
    void setCurrentRow(int row);
    int currentRow() const { return current_; }
    std::optional<db::Terminal> currentTerminal() const;

private:
    std::vector<db::Terminal> terminals_;
    int current_ = -1;
};

} // namespace quiral::app
