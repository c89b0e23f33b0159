#pragma once

// The "Todos os terminais" tab of "Comparar todos": one line per listed terminal (sales, XML
// documents, ledger total, XML total, difference), then each terminal's summary and comparison
// grids in a tab of its own, and the documents that no terminal claims.

#include <QWidget>

#include "core/format_settings.h"
#include "reconcile/all_terminals.h"

class QLabel;
class QTabWidget;
class QTableView;

namespace quiral::app {

class TextTableModel;

class AllTerminalsView : public QWidget {
    Q_OBJECT
public:
    explicit AllTerminalsView(const FormatSettings& fs, QWidget* parent = nullptr);

    void showResult(const reconcile::AllTerminalsReconciliation& result);
    void clearResult();

    QLabel* heading() const { return heading_; }
    QTableView* terminalsTable() const { return terminals_; }
    // One tab per terminal, then "Não atribuídos".
    QTabWidget* details() const { return details_; }

private:
    const FormatSettings& fs_;
    QLabel* heading_ = nullptr;
    QTableView* terminals_ = nullptr;
    TextTableModel* terminalsModel_ = nullptr;
    QTabWidget* details_ = nullptr;
};

} // namespace quiral::app
