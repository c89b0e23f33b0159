/*
 * Adds the chart, numbering and all-terminals tabs to the main window's pages and feeds the
 * month-close notes into the existing summary and comparison grids. Both grids are wrapped in
 * AnnotatedGridModel, whose note column sits just after the source's own columns. The comparison
 * wrapper is in turn wrapped in one DayFilterModel, which both the main comparison view and the
 * grid under the chart show. showLoad sets only cancellation notes after a folder load;
 * showComparison fills or clears everything, and the chart's filterChanged sets the shared proxy's
 * day.
 */
#include "app/month_close_tabs.h"

#include <QHeaderView>
#include <QLabel>
#include <QSplitter>
#include <QStyledItemDelegate>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>
#include <map>

#include "app/all_terminals_view.h"
#include "app/annotated_grid_model.h"
#include "app/comparison_delegate.h"
#include "app/daily_chart.h"
#include "app/day_filter_model.h"
#include "app/numbering_view.h"
#include "reconcile/daily_totals.h"

namespace quiral::app {
namespace {

QString qs(const std::string& text) { return QString::fromStdString(text); }

// Narrow enough that both grids still show every column on a 1366-pixel screen.
constexpr int kNoteColumnWidth = 68;
const QColor kCancelledColour(200, 0, 0);
const QColor kContingencyColour(176, 96, 0);

} // namespace

MonthCloseTabs::MonthCloseTabs(const Widgets& widgets, const FormatSettings& fs, QObject* parent)
    : QObject(parent), w_(widgets), fs_(fs) {
    // The column count is taken before wrapping, so it is the note column's index; a 10-column
    // source puts the note in column 10.
    const int summaryColumns = w_.summaryModel->columnCount();
    situation_ = new AnnotatedGridModel(*w_.summaryModel, QStringLiteral("Situação"), this);
    w_.summaryView->setModel(situation_);
    w_.summaryView->setColumnWidth(summaryColumns, kNoteColumnWidth);

    const int comparisonColumns = w_.comparisonModel->columnCount();
    contingency_ = new AnnotatedGridModel(*w_.comparisonModel, QString::fromUtf8(kContingency), this);
    dayFilter_ = new DayFilterModel(this);
    dayFilter_->setSourceModel(contingency_);
    // The main comparison view shows the day-filtered proxy, so a click on the chart filters this
    // view too.
    w_.comparisonView->setModel(dayFilter_);
    w_.comparisonView->setColumnWidth(comparisonColumns, kNoteColumnWidth);
    // The note column keeps the colour of its note; the grid's delegate paints the rest.
    w_.comparisonView->setItemDelegateForColumn(comparisonColumns, new QStyledItemDelegate(w_.comparisonView));

    chartTab_ = new QWidget;
    chartTab_->setObjectName(QStringLiteral("TabGrafico"));
    chart_ = new DailyChart(fs_, chartTab_);
    // The filtered rows right under the chart, in the comparison grid's own look.
    chartGrid_ = new QTableView(chartTab_);
    chartGrid_->setObjectName(QStringLiteral("GradeDoDia"));
    // Same proxy as the main comparison view, so both grids always show the same rows.
    chartGrid_->setModel(dayFilter_);
    chartGrid_->setItemDelegate(new ComparisonDelegate(chartGrid_));
    chartGrid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    chartGrid_->setFont(w_.comparisonView->font());
    chartGrid_->setWordWrap(false);
    chartGrid_->setTextElideMode(Qt::ElideNone);
    chartGrid_->verticalHeader()->hide();
    chartGrid_->verticalHeader()->setDefaultSectionSize(18);
    chartGrid_->horizontalHeader()->setDefaultSectionSize(52);
    chartGrid_->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    chartGrid_->setColumnWidth(comparisonColumns, kNoteColumnWidth);
    chartGrid_->setItemDelegateForColumn(comparisonColumns, new QStyledItemDelegate(chartGrid_));
    auto* splitter = new QSplitter(Qt::Vertical, chartTab_);
    splitter->addWidget(chart_);
    splitter->addWidget(chartGrid_);
    // When resized, the chart gets three parts of the height for every two the grid gets.
    splitter->setStretchFactor(0, 3);
    splitter->setStretchFactor(1, 2);
    auto* chartLayout = new QVBoxLayout(chartTab_);
    chartLayout->setContentsMargins(0, 0, 0, 0);
    chartLayout->addWidget(splitter);
    w_.pages->addTab(chartTab_, QStringLiteral("Gráfico"));

    numberingTab_ = new QWidget;
    numberingTab_->setObjectName(QStringLiteral("TabNumeracao"));
    numbering_ = new NumberingView(fs_, numberingTab_);
    auto* numberingLayout = new QVBoxLayout(numberingTab_);
    numberingLayout->setContentsMargins(0, 0, 0, 0);
    numberingLayout->addWidget(numbering_);
    w_.pages->addTab(numberingTab_, QStringLiteral("Numeração"));

    // Created without a parent; addTab reparents it into the page control.
    allTerminals_ = new AllTerminalsView(fs_);
    w_.pages->addTab(allTerminals_, QStringLiteral("Todos os terminais"));

    // Only an operator's change on the chart reaches the proxy this way; showComparison resets the
    // proxy's day itself.
    connect(chart_, &DailyChart::filterChanged, this, [this] { dayFilter_->setDay(chart_->filteredDay()); });
}

QWidget* MonthCloseTabs::allTerminalsTab() const { return allTerminals_; }

bool MonthCloseTabs::isOwnTab(const QWidget* page) const {
    // Null is never one of these tabs.
    return page && (page == chartTab_ || page == numberingTab_ || page == allTerminals_);
}

void MonthCloseTabs::showLoad(const reconcile::FolderLoad& load) {
    std::vector<month_close::DocumentTotal> documents;
    documents.reserve(load.rows.size());
    // Document totals are built in row order, so a cancellation's document index is a row of the
    // summary grid.
    for (const reconcile::SummaryRow& row : load.rows) documents.push_back({row.chNFe, row.nNF, row.vNF});
    const month_close::CancellationResult cancellations = month_close::findCancellations(documents, load.events);
    // Clears any earlier comparison first (notes, days, chart, numbering and total) before the
    // load's notes are set.
    showComparison(nullptr, {});
    // Only the notes and the total: the chart and the numbering wait for a comparison.
    std::vector<AnnotatedGridModel::Note> situation(load.rows.size());
    for (const month_close::CancelledDocument& d : cancellations.cancelled)
        if (d.document < situation.size())
            situation[d.document] = {QString::fromUtf8(kCancelled),
                                     QStringLiteral("Cancelada em %1, protocolo %2")
                                         .arg(qs(report::dateTimeText(d.dhEvento, fs_)), qs(d.nProt)),
                                     kCancelledColour};
    situation_->setNotes(std::move(situation));
    // The load's XML total without cancelled documents replaces the zero that the clear set.
    w_.xmlWithoutCancelled->setText(qs(formatFloat("####0.00", cancellations.xmlTotalWithoutCancelled, fs_)));
}

void MonthCloseTabs::showComparison(const reconcile::Reconciliation* result, const report::MonthCloseView& f) {
    // With no result everything goes back to empty, the filter is removed and the total shows zero
    // money.
    if (!result) {
        situation_->clearNotes();
        contingency_->clearNotes();
        dayFilter_->setRowDays({});
        dayFilter_->setDay(std::nullopt);
        chart_->clearTotals();
        numbering_->clearGaps();
        w_.xmlWithoutCancelled->setText(qs(formatFloat("####0.00", Money(), fs_)));
        return;
    }
    const reconcile::Reconciliation& r = *result;

    // Notes of the summary rows: cancelled and contingency documents.
    std::vector<AnnotatedGridModel::Note> situation(r.summary.size());
    // Collects the in-range cancelled summary indexes that are passed to computeDailyTotals below.
    std::vector<std::size_t> cancelled;
    if (f.cancellations)
        for (const month_close::CancelledDocument& d : f.cancellations->cancelled) {
            if (d.document >= situation.size()) continue;
            cancelled.push_back(d.document);
            AnnotatedGridModel::Note& note = situation[d.document];
            note.text = QString::fromUtf8(kCancelled);
            note.toolTip = QStringLiteral("Cancelada em %1, protocolo %2")
                               .arg(qs(report::dateTimeText(d.dhEvento, fs_)), qs(d.nProt));
            note.colour = kCancelledColour;
        }
    // The map keeps the contingency notes in document order; a document listed twice keeps its
    // last note.
    std::map<std::size_t, const month_close::ContingencyNote*> contingencyOf;
    if (f.contingency)
        for (const month_close::ContingencyNote& n : f.contingency->notes) contingencyOf[n.document] = &n;
    auto contingencyTip = [this](const month_close::ContingencyNote& n) {
        QString tip = QStringLiteral("Emissão: %1\nAutorização: %2")
                          .arg(qs(report::dateTimeText(n.dhEmi, fs_)), qs(report::dateTimeText(n.dhRecbto, fs_)));
        if (n.crossesPeriodEnd) tip += QStringLiteral("\nAutorizada depois do fim do período");
        return tip;
    };
    for (const auto& [document, n] : contingencyOf) {
        if (document >= situation.size()) continue;
        AnnotatedGridModel::Note& note = situation[document];
        // A row already marked cancelled gets both labels, joined by "; ", and both tooltips, one
        // per line.
        if (note.text.isEmpty()) {
            note.text = QString::fromUtf8(kContingency);
            note.colour = kContingencyColour;
            note.toolTip = contingencyTip(*n);
        } else {
            note.text += QStringLiteral("; ") + QString::fromUtf8(kContingency);
            note.toolTip += QLatin1Char('\n') + contingencyTip(*n);
        }
    }
    situation_->setNotes(std::move(situation));

    // Notes and days of the comparison rows (one per sale of the ledger, in order).
    std::vector<AnnotatedGridModel::Note> ledgerNotes(r.ledger.size());
    std::vector<Date> days(r.ledger.size());
    for (std::size_t i = 0; i < r.ledger.size(); ++i) {
        const reconcile::LedgerRow& row = r.ledger[i];
        // Each ledger row's day is its sale's authorisation day, the key the day filter compares.
        days[i] = row.sale.authorised.date();
        // A ledger row without a summary row (negative index) gets a day but no note.
        if (row.summaryIndex < 0) continue;
        const auto found = contingencyOf.find(static_cast<std::size_t>(row.summaryIndex));
        if (found == contingencyOf.end()) continue;
        ledgerNotes[i] = {QString::fromUtf8(kContingency), contingencyTip(*found->second), kContingencyColour};
    }
    contingency_->setNotes(std::move(ledgerNotes));
    // The chart's showTotals below drops its filter without emitting filterChanged, so the proxy's
    // day is cleared here to match.
    dayFilter_->setDay(std::nullopt);
    dayFilter_->setRowDays(std::move(days));

    chart_->showTotals(reconcile::computeDailyTotals(r.from, r.to, r.summary, r.ledger, cancelled));
    numbering_->showGaps(f.gaps);
    // With cancellation results their total without cancelled documents is shown; otherwise the
    // comparison's XML invoice total.
    w_.xmlWithoutCancelled->setText(qs(formatFloat(
        "####0.00", f.cancellations ? f.cancellations->xmlTotalWithoutCancelled : r.totals.xml.invoice, fs_)));
}

} // namespace quiral::app
