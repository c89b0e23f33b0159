#include "app/all_terminals_view.h"

#include <QHeaderView>
#include <QLabel>
#include <QSplitter>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

#include "app/comparison_delegate.h"
#include "app/text_table_model.h"
#include "reconcile/result_text.h"

namespace quiral::app {
namespace {

QString qs(const std::string& text) { return QString::fromStdString(text); }

// Shared by the terminals grid and every detail grid so they look alike: read-only, no wrapping or
// eliding, no row header, 18-pixel rows, left-aligned headers.
QTableView* makeTable(QWidget* parent, TextTableModel* model) {
    auto* view = new QTableView(parent);
    QFont font = view->font();
    font.setStretch(QFont::SemiCondensed);
    view->setFont(font);
    view->setModel(model);
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view->setWordWrap(false);
    view->setTextElideMode(Qt::ElideNone);
    view->verticalHeader()->hide();
    view->verticalHeader()->setDefaultSectionSize(18);
    view->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    return view;
}

// Copies a fixed title array, such as kSummaryTitles, into the vector of strings that setTable
// takes.
std::vector<std::string> titles(const auto& array) { return {array.begin(), array.end()}; }

} // namespace

AllTerminalsView::AllTerminalsView(const FormatSettings& fs, QWidget* parent) : QWidget(parent), fs_(fs) {
    setObjectName(QStringLiteral("AllTerminalsView"));
    heading_ = new QLabel(this);
    heading_->setObjectName(QStringLiteral("LBTodosTerminais"));
    terminalsModel_ = new TextTableModel(this);
    terminals_ = makeTable(this, terminalsModel_);
    terminals_->setObjectName(QStringLiteral("GradeTerminais"));
    terminals_->setSelectionBehavior(QAbstractItemView::SelectRows);
    terminals_->horizontalHeader()->setStretchLastSection(true);
    details_ = new QTabWidget(this);
    details_->setObjectName(QStringLiteral("TerminaisDetalhe"));
    auto* splitter = new QSplitter(Qt::Vertical, this);
    splitter->addWidget(terminals_);
    splitter->addWidget(details_);
    splitter->setStretchFactor(0, 1);
    splitter->setStretchFactor(1, 3);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 6, 6, 6);
    layout->addWidget(heading_);
    layout->addWidget(splitter, 1);
    // A click on a terminal's line shows its tab.
    connect(terminals_, &QTableView::clicked, this, [this](const QModelIndex& index) {
        // A row maps to the tab of the same index; the count check ignores a row that has no tab.
        if (index.row() < details_->count()) details_->setCurrentIndex(index.row());
    });
    clearResult();
}

void AllTerminalsView::clearResult() {
    heading_->setText(QStringLiteral("Comparar todos: cada terminal da lista no período, com os XMLs da pasta."));
    terminalsModel_->setTable({}, {});
    // Tabs are taken from the front until none remain. removeTab only detaches a page, so
    // deleteLater frees it once control returns to the event loop.
    while (details_->count() > 0) {
        QWidget* page = details_->widget(0);
        details_->removeTab(0);
        page->deleteLater();
    }
}

void AllTerminalsView::showResult(const reconcile::AllTerminalsReconciliation& all) {
    // Clearing first keeps a repeated call from adding new tabs after the old ones.
    clearResult();
    auto amount = [this](Money v) { return formatFloat("####0.00", v, fs_); };
    auto count = [this](std::int64_t v) { return formatFloat("####0", v, fs_); };
    heading_->setText(QStringLiteral("Período %1 a %2: %3 terminal(is), %4 XML(s) na pasta")
                          .arg(qs(formatShortDate(all.from, fs_)), qs(formatShortDate(all.to, fs_)))
                          .arg(all.terminals.size())
                          .arg(all.summary.size()));

    std::vector<std::vector<std::string>> lines;
    std::vector<bool> alerts;
    for (const reconcile::TerminalReconciliation& t : all.terminals) {
        const reconcile::ReconciliationTotals& totals = t.result.totals;
        // A terminal whose comparison failed shows only its name, its XML count and the error text
        // under "Situação", always flagged as an alert. Its tab shows the same error in red.
        if (t.error) {
            lines.push_back({t.terminal.name, "", count(static_cast<std::int64_t>(t.documents.size())), "", "", "", *t.error});
            alerts.push_back(true);
        } else {
            // Either check alone makes a difference: a zero ledger difference with
            // salesMinusDocuments of 1 still reads "DIFERENÇA" and is flagged.
            const bool differs = !totals.ledgerDifference().isZero() || totals.salesMinusDocuments() != 0;
            lines.push_back({t.terminal.name, count(totals.sales), count(static_cast<std::int64_t>(t.documents.size())),
                             amount(totals.ledgerTotal), amount(totals.xml.invoice), amount(totals.ledgerDifference()),
                             differs ? "DIFERENÇA" : "SEM DIFERENÇA"});
            alerts.push_back(differs);
        }

        // The page starts without a parent; addTab below reparents it into the tab widget, which
        // then owns it.
        auto* page = new QWidget;
        auto* pageLayout = new QVBoxLayout(page);
        pageLayout->setContentsMargins(0, 0, 0, 0);
        if (t.error) {
            auto* message = new QLabel(qs(*t.error), page);
            message->setWordWrap(true);
            message->setStyleSheet(QStringLiteral("color: #C80000;"));
            pageLayout->addWidget(message);
            pageLayout->addStretch();
        } else {
            std::vector<std::vector<std::string>> summaryRows;
            for (std::size_t i = 0; i < t.result.summary.size(); ++i) {
                // lookups may be shorter than summary; rows past its end pass nullptr, so
                // summaryCells gets no lookup for them.
                const auto cells = reconcile::summaryCells(
                    t.result.summary[i], i < t.result.lookups.size() ? &t.result.lookups[i] : nullptr, fs_);
                summaryRows.emplace_back(cells.begin(), cells.end());
            }
            std::vector<std::vector<std::string>> ledgerRows;
            for (const reconcile::LedgerRow& row : t.result.ledger) {
                const auto cells = reconcile::ledgerCells(row, t.result.summary, fs_);
                ledgerRows.emplace_back(cells.begin(), cells.end());
            }
            auto* summaryModel = new TextTableModel(page);
            summaryModel->setTable(titles(reconcile::kSummaryTitles), std::move(summaryRows));
            auto* ledgerModel = new TextTableModel(page);
            ledgerModel->setTable(titles(reconcile::kLedgerTitles), std::move(ledgerRows));
            auto* split = new QSplitter(Qt::Vertical, page);
            QTableView* summaryView = makeTable(split, summaryModel);
            // The widths of the page's summary grid.
            const int widths[] = {72, 70, 73, 65, 59, 277, 40, 50, 51, 52, 58, 54, 64};
            // The grid uses fixed widths by column index.
            for (int c = 0; c < reconcile::kSummaryColumns; ++c) summaryView->setColumnWidth(c, widths[c]);
            QTableView* ledgerView = makeTable(split, ledgerModel);
            ledgerView->setItemDelegate(new ComparisonDelegate(ledgerView));
            ledgerView->horizontalHeader()->setDefaultSectionSize(52);
            split->addWidget(summaryView);
            split->addWidget(ledgerView);
            pageLayout->addWidget(split);
        }
        details_->addTab(page, qs(t.terminal.name));
    }

    // Each index in unclaimed points into all.summary, and indices out of range are skipped. For
    // each kept XML, its vNF is added to the total and only its first six summary cells are kept,
    // matching the six titles of the unclaimed tab.
    Money unclaimedTotal;
    std::vector<std::vector<std::string>> unclaimedRows;
    for (std::size_t index : all.unclaimed) {
        if (index >= all.summary.size()) continue;
        unclaimedTotal += all.summary[index].vNF;
        const auto cells = reconcile::summaryCells(all.summary[index], nullptr, fs_);
        unclaimedRows.emplace_back(cells.begin(), cells.begin() + 6);
    }
    // This closing line is always added, even when no XML is unclaimed; it is an alert only then.
    // For example, three unclaimed XMLs give "3" under XMLs and "XML sem terminal".
    lines.push_back({"Não atribuídos", "", count(static_cast<std::int64_t>(unclaimedRows.size())), "",
                     amount(unclaimedTotal), "", unclaimedRows.empty() ? "" : "XML sem terminal"});
    alerts.push_back(!unclaimedRows.empty());
    // The last list holds one flag per column, set for the five numeric columns and clear for
    // "Terminal" and "Situação".
    terminalsModel_->setTable({"Terminal", "Vendas", "XMLs", "Total Livro Saída", "Total NFCe xml", "Dif. XML x Livro",
                               "Situação"},
                              std::move(lines), std::move(alerts), {false, true, true, true, true, true, false});
    // The name column is 160 pixels and the numeric ones 110; "Situação" fills the rest, since the
    // constructor stretches the last section.
    terminals_->setColumnWidth(0, 160);
    for (int c = 1; c < 6; ++c) terminals_->setColumnWidth(c, 110);

    auto* unclaimedPage = new QWidget;
    auto* unclaimedLayout = new QVBoxLayout(unclaimedPage);
    unclaimedLayout->setContentsMargins(0, 0, 0, 0);
    auto* unclaimedModel = new TextTableModel(unclaimedPage);
    unclaimedModel->setTable({reconcile::kSummaryTitles.begin(), reconcile::kSummaryTitles.begin() + 6},
                             std::move(unclaimedRows));
    QTableView* unclaimedView = makeTable(unclaimedPage, unclaimedModel);
    const int widths[] = {72, 70, 73, 65, 59, 300};
    for (int c = 0; c < 6; ++c) unclaimedView->setColumnWidth(c, widths[c]);
    unclaimedLayout->addWidget(unclaimedView);
    // Added last, this tab pairs with the "Não atribuídos" line, which is the grid's last row.
    details_->addTab(unclaimedPage, QStringLiteral("Não atribuídos"));
}

} // namespace quiral::app
