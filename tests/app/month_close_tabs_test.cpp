// The month-close views of the main window over a hand-built comparison: the notes columns of
// both grids' views, the "XML sem canceladas" total, the daily chart with its red days and its
// day filter of the comparison grid, and the "Numeração" tab.

#include <gtest/gtest.h>

#include <QAbstractItemModelTester>
#include <algorithm>
#include <QBarSet>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QTableWidget>

#include "../report/month_close_sample.h"
#include "app/annotated_grid_model.h"
#include "app/daily_chart.h"
#include "app/day_filter_model.h"
#include "app/month_close_tabs.h"
#include "app/numbering_view.h"
#include "app/nfce_models.h"
#include "app/nfce_workspace.h"
#include "reconcile/result_text.h"

namespace {

using namespace quiral;
using namespace quiral::app;

// Brazilian formats shared by every model and view, hence texts such as 162,00.
const FormatSettings fs = FormatSettings::brazilian();

// Members are built in declaration order. The workspace exists before the models that read it, and
// tabs_ comes last, after every widget and model it is handed. The constructor body then fills the
// workspace from the sample and refreshes both models, so the views see the data.
class MonthCloseTabsTest : public ::testing::Test {
protected:
    MonthCloseTabsTest() {
        workspace_.summary = sample_.result.summary;
        workspace_.ledger = sample_.result.ledger;
        workspace_.ledgerRows = static_cast<int>(workspace_.ledger.size());
        summaryModel_.refresh();
        comparisonModel_.refresh();
    }

    test::MonthCloseSample sample_ = test::makeMonthCloseSample();
    // An IniFile on an empty path, so no settings file stands behind the workspace.
    NfceWorkspace workspace_{IniFile(std::filesystem::path{}), fs};
    SummaryModel summaryModel_{workspace_, fs};
    LedgerModel comparisonModel_{workspace_, fs};
    QTabWidget pages_;
    QTableView summaryView_, comparisonView_;
    // Starts at the text that clear() is expected to put back.
    QLabel withoutCancelled_{QStringLiteral("0,00")};
    MonthCloseTabs tabs_{{&pages_, &summaryView_, &summaryModel_, &comparisonView_, &comparisonModel_, &withoutCancelled_},
                         fs};
};

TEST_F(MonthCloseTabsTest, TabsAndNoteColumnsBesideTheGridsOwnColumns) {
    EXPECT_EQ(pages_.tabText(0).toStdString(), "Gráfico");
    EXPECT_EQ(pages_.tabText(1).toStdString(), "Numeração");
    EXPECT_EQ(pages_.tabText(2).toStdString(), "Todos os terminais");
    // Both testers live to the end of the test and abort it on any inconsistency in the views'
    // models.
    QAbstractItemModelTester situationTester(summaryView_.model(), QAbstractItemModelTester::FailureReportingMode::Fatal);
    QAbstractItemModelTester filterTester(comparisonView_.model(), QAbstractItemModelTester::FailureReportingMode::Fatal);
    EXPECT_EQ(summaryModel_.columnCount(), 13);  // the grid, its CSV and the printout keep their columns
    // The view's model adds one Situação column after the grid's 13. The comparison view likewise
    // ends with Contingência at 18.
    EXPECT_EQ(summaryView_.model()->columnCount(), 14);
    EXPECT_EQ(summaryView_.model()->headerData(13, Qt::Horizontal).toString().toStdString(), "Situação");
    EXPECT_EQ(summaryView_.model()->headerData(0, Qt::Horizontal).toString(), "Data Aut.");
    EXPECT_EQ(comparisonView_.model()->columnCount(), 19);
    EXPECT_EQ(comparisonView_.model()->headerData(18, Qt::Horizontal).toString().toStdString(), "Contingência");
    EXPECT_EQ(comparisonView_.model()->headerData(13, Qt::Horizontal).toString(), "vr 5405");
}

TEST_F(MonthCloseTabsTest, ACompletedComparisonMarksCancelledAndContingencyRows) {
    // Sample rows 2 and 4 are the cancelled and the contingency documents. The total leaves out
    // the cancelled one.
    tabs_.showComparison(&sample_.result, sample_.findings());
    const QAbstractItemModel& summary = *summaryView_.model();
    EXPECT_EQ(summary.index(2, 13).data().toString(), "Cancelada");
    EXPECT_EQ(summary.index(4, 13).data().toString().toStdString(), "Contingência");
    EXPECT_EQ(summary.index(0, 13).data().toString(), "");
    EXPECT_EQ(summary.index(2, 1).data().toString(), "000000103");
    EXPECT_TRUE(summary.index(4, 13).data(Qt::ToolTipRole).toString().contains("01/12/2026 08:15"));
    EXPECT_EQ(withoutCancelled_.text(), "162,00");

    // Growing the grid keeps the views in step.
    workspace_.summary.emplace_back();
    summaryModel_.refresh();
    EXPECT_EQ(summary.rowCount(), 6);
    EXPECT_EQ(summary.index(5, 13).data().toString(), "");

    tabs_.clear();
    EXPECT_EQ(summary.index(2, 13).data().toString(), "");
    EXPECT_EQ(withoutCancelled_.text(), "0,00");
}

TEST_F(MonthCloseTabsTest, TheChartHasEveryDayAndTheDaysThatDifferSelectedInRed) {
    tabs_.showComparison(&sample_.result, sample_.findings());
    DailyChart& chart = *tabs_.chart();
    // One bar per day of November, 30 in all; bar i is day i+1.
    ASSERT_EQ(chart.xmlSet()->count(), 30);
    EXPECT_DOUBLE_EQ(chart.xmlSet()->at(2), 70.0);     // 3 November
    EXPECT_DOUBLE_EQ(chart.ledgerSet()->at(2), 75.0);
    EXPECT_DOUBLE_EQ(chart.xmlSet()->at(3), 0.0);      // the 4th: its only document was cancelled
    // Copies and sorts, so the check does not depend on the order in which the bars were selected.
    auto sorted = [](QList<int> bars) {
        std::sort(bars.begin(), bars.end());
        return bars;
    };
    // Only the two days that differ are selected, in both sets.
    EXPECT_EQ(sorted(chart.xmlSet()->selectedBars()), (QList<int>{2, 3}));
    EXPECT_EQ(sorted(chart.ledgerSet()->selectedBars()), (QList<int>{2, 3}));
    EXPECT_EQ(chart.xmlSet()->selectedColor(), QColor(229, 57, 53));
}

TEST_F(MonthCloseTabsTest, AClickOnADayFiltersTheComparisonGridAndASecondClickShowsAll) {
    tabs_.showComparison(&sample_.result, sample_.findings());
    DailyChart& chart = *tabs_.chart();
    QAbstractItemModel& view = *comparisonView_.model();
    // Four comparison rows unfiltered, with the show-all button disabled because nothing is
    // filtered yet.
    ASSERT_EQ(view.rowCount(), 4);
    EXPECT_FALSE(chart.showAllButton()->isEnabled());

    chart.clickDay(2);  // 3 November: sales 101 and 102
    ASSERT_EQ(view.rowCount(), 2);
    EXPECT_EQ(view.index(0, 0).data().toString(), "101");
    EXPECT_EQ(view.index(1, 0).data().toString(), "102");
    // The second row keeps its difference mark in column 17 under the filter.
    EXPECT_EQ(view.index(1, 17).data().toString(), "<- DIF");
    // The grid of the chart tab follows the same filter.
    EXPECT_EQ(tabs_.chartGrid()->model()->rowCount(), 2);
    EXPECT_TRUE(chart.filterLabel()->text().contains("03/11/2026"));
    EXPECT_TRUE(chart.showAllButton()->isEnabled());

    chart.clickDay(3);  // another day replaces the filter
    ASSERT_EQ(view.rowCount(), 1);
    EXPECT_EQ(view.index(0, 0).data().toString(), "104");

    chart.clickDay(3);  // the same day again: every row
    EXPECT_EQ(view.rowCount(), 4);

    // An empty day still counts as a filter, so the grid stays empty until show-all clears it.
    chart.clickDay(9);  // a day without sales shows none
    EXPECT_EQ(view.rowCount(), 0);
    chart.showAllButton()->click();
    EXPECT_EQ(view.rowCount(), 4);
    EXPECT_FALSE(chart.filteredDay().has_value());

    chart.clickDay(4);
    tabs_.showComparison(&sample_.result, sample_.findings());  // the next comparison starts unfiltered
    EXPECT_EQ(view.rowCount(), 4);
    chart.clickDay(99);  // out of the period: nothing
    EXPECT_EQ(view.rowCount(), 4);
}

TEST_F(MonthCloseTabsTest, ComparisonRowsOfContingencyDocumentsSayContingencia) {
    // A sample of its own, changed so that contingency note 0 points at document 3; the fixture's
    // sample stays as it was.
    test::MonthCloseSample sample = test::makeMonthCloseSample();
    sample.contingency.notes[0].document = 3;  // the document of sale 106 (row 4)
    tabs_.showComparison(&sample.result, sample.findings());
    QAbstractItemModel& view = *comparisonView_.model();
    EXPECT_EQ(view.index(3, 18).data().toString().toStdString(), "Contingência");
    EXPECT_EQ(view.index(0, 18).data().toString(), "");
}

// Table columns 0, 2 to 4 and 5 hold the series, the first and last number, the count and the
// kind. The summary line confirms this for series 2: numbers 3 to 5, three missing. A single
// voided number also gets a row, here 105 of series 1.
TEST_F(MonthCloseTabsTest, TheNumberingTabListsEachRunMissingOrVoided) {
    NumberingView& numbering = *tabs_.numbering();
    EXPECT_EQ(numbering.table()->rowCount(), 0);
    tabs_.showComparison(&sample_.result, sample_.findings());
    QTableWidget& t = *numbering.table();
    ASSERT_EQ(t.rowCount(), 2);
    EXPECT_EQ(t.item(0, 0)->text(), "1");
    EXPECT_EQ(t.item(0, 2)->text(), "000000105");
    EXPECT_EQ(t.item(0, 5)->text(), "Inutilizada");
    EXPECT_EQ(t.item(1, 0)->text(), "2");
    EXPECT_EQ(t.item(1, 2)->text(), "000000003");
    EXPECT_EQ(t.item(1, 3)->text(), "000000005");
    EXPECT_EQ(t.item(1, 4)->text(), "3");
    EXPECT_EQ(t.item(1, 5)->text(), "Faltando");
    EXPECT_TRUE(numbering.summary()->text().contains("Série 2 (000000001 a 000000009): 3 faltando, 0 inutilizado(s)"))
        << numbering.summary()->text().toStdString();

    // With an empty findings list the table is emptied even though the result is the same; clear()
    // then brings back the prompt text.
    tabs_.showComparison(&sample_.result, {});  // no findings: nothing to list
    EXPECT_EQ(t.rowCount(), 0);
    tabs_.clear();
    EXPECT_EQ(numbering.summary()->text().toStdString(), "Compare para ver a numeração do período.");
}

} // namespace

namespace {

// Uses the fixture from the first unnamed namespace; a folder load shown after a comparison
// replaces that comparison's marks.
TEST_F(MonthCloseTabsTest, ALoadedFolderMarksItsCancelledDocumentsBeforeAnyComparison) {
    reconcile::FolderLoad load;
    load.rows = sample_.result.summary;
    load.totals.documents = static_cast<int>(load.rows.size());
    // A cancellation event for row 2's key, answered, with cStat and nProt filled in.
    nfe::FiscalEvent cancellation;
    cancellation.tpEvento = nfe::kTpEventoCancelamento;
    cancellation.chNFe = load.rows[2].chNFe;
    cancellation.answered = true;
    cancellation.cStat = 135;
    cancellation.nProt = "131260000000103";
    nfe::FiscalEvent correction = cancellation;  // a correction letter cancels nothing
    // Only the event type and the key differ from the cancellation, so row 0 stays unmarked
    // because of its type alone.
    correction.tpEvento = 110110;
    correction.chNFe = load.rows[0].chNFe;
    load.events = {cancellation, correction};
    tabs_.showComparison(&sample_.result, sample_.findings());
    // After the load, cancellations come from the load's events, and the contingency note and the
    // chart's bars are gone. The total still leaves out the cancelled row.
    tabs_.showLoad(load);
    const QAbstractItemModel& summary = *summaryView_.model();
    EXPECT_EQ(summary.index(2, 13).data().toString(), "Cancelada");
    EXPECT_EQ(summary.index(0, 13).data().toString(), "");
    EXPECT_EQ(summary.index(4, 13).data().toString(), "");  // contingency needs the comparison
    EXPECT_EQ(withoutCancelled_.text(), "162,00");
    EXPECT_EQ(tabs_.chart()->xmlSet()->count(), 0);
}

} // namespace
