#pragma once

#include <QAbstractTableModel>

#include "app/UDM.h"

namespace quiral::app {

// The terminal grid's model over the data module's terminal rows: columns TERMINAL and
// ENDERECO; the row header marks the current terminal.
class TerminalModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit TerminalModel(TDM& dm, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

    // Re-reads the data module's rows after TBTerminal was reopened.
    void reload();
    // Makes `row` the terminal the comparison uses.
    void setCurrentRow(int row);

private:
    TDM& dm_;
    int rows_ = 0;
};

} // namespace quiral::app
