// The month-close commands of the main window on a generated installation: a comparison fills
// the chart and the notes, "Relatório PDF" writes the report on the worker, "Comparar todos"
// fills its tab with every listed terminal.

#include <gtest/gtest.h>

#include <QApplication>
#include <QBarSet>
#include <QLabel>
#include <QTabWidget>
#include <QTableView>
#include <fstream>
#include <iterator>

#include "app/UPrincipal.h"
#include "app/all_terminals_view.h"
#include "app/daily_chart.h"
#include "app/month_close_tabs.h"
#include "app/nfce_models.h"
#include "app_test_support.h"
#include "core/version_text.h"
#include "datagen/demo_installation.h"
#include "temp_dir.h"

namespace {

using namespace quiral;
using namespace quiral::app;

class MonthCloseWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        datagen::DemoOptions options;
        options.dir = dir_.path() / "demo";
        options.today = Date{2026, 12, 16};
        demo_ = datagen::createDemoInstallation(options);
        erp_.connection().setDatabaseName(demo_.erpDatabase.string());
        erp_.connection().connect();
        window_ = std::make_unique<TfrmPrincipal>(erp_, inst_.paths, FormatSettings::brazilian(), fileVersionText(),
                                                  [] { return Date{2026, 12, 16}; });
        window_->show();  // the opening: FormShow and the NFC-e page's set-up
        QApplication::processEvents();
        window_->workspace().folder = demo_.xmlFolder.string();
        window_->workspace().listFolder();
        window_->showWorkspace();
    }

    test::TempDir dir_;
    apptest::TestInstallation inst_;
    datagen::DemoInstallation demo_;
    db::ErpSession erp_;
    std::unique_ptr<TfrmPrincipal> window_;
};

TEST_F(MonthCloseWindowTest, AComparisonFillsTheChartAndTheReportFollows) {
    TfrmPrincipal& w = *window_;
    // Before any comparison there is nothing to report.
    EXPECT_FALSE(w.saveMonthReport(dir_.path() / "antes.pdf"));

    w.Button3Click();
    w.waitForJob();
    ASSERT_TRUE(w.workspace().compared) << w.workspace().log.size();
    const DailyChart& chart = *w.monthCloseTabs()->chart();
    EXPECT_EQ(chart.xmlSet()->count(), 30);  // November 2026
    EXPECT_EQ(chart.totals().days.front().day, (Date{2026, 11, 1}));
    EXPECT_EQ(apptest::control<QTableView>(w, "StringGrid2")->model()->rowCount(),
              static_cast<int>(w.workspace().compared->ledger.size()));

    // Looking at the chart and coming back keeps the page's run.
    const int summaryRows = w.stringGrid1Model()->rowCount();
    ASSERT_GT(summaryRows, 2);
    apptest::control<QTabWidget>(w, "PageControl1")->setCurrentWidget(w.monthCloseTabs()->chartTab());
    apptest::control<QTabWidget>(w, "PageControl1")->setCurrentWidget(apptest::control<QWidget>(w, "TabSheet2"));
    QApplication::processEvents();
    EXPECT_EQ(w.stringGrid1Model()->rowCount(), summaryRows);
    EXPECT_EQ(apptest::control<QTableView>(w, "StringGrid2")->model()->rowCount(),
              static_cast<int>(w.workspace().compared->ledger.size()));

    const auto file = dir_.path() / "relatorio.pdf";
    ASSERT_TRUE(w.saveMonthReport(file));
    EXPECT_FALSE(w.saveMonthReport(file));  // one job at a time
    w.waitForJob();
    std::ifstream in(file, std::ios::binary);
    const std::string pdf{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    EXPECT_EQ(pdf.substr(0, 5), "%PDF-");

    // "Limpar" clears the month-close views with the grids.
    w.SpeedButton2Click();
    EXPECT_EQ(chart.xmlSet()->count(), 0);
    EXPECT_EQ(apptest::control<QLabel>(w, "LBTotSemCanceladas")->text(), "0,00");
}

TEST_F(MonthCloseWindowTest, CompararTodosListsEveryTerminalAndTheUnclaimedDocuments) {
    TfrmPrincipal& w = *window_;
    w.btnCompararTodosClick();
    w.waitForJob();
    const AllTerminalsView& view = *w.monthCloseTabs()->allTerminals();
    EXPECT_EQ(apptest::control<QTabWidget>(w, "PageControl1")->currentWidget(), w.monthCloseTabs()->allTerminalsTab());
    const QAbstractItemModel& lines = *view.terminalsTable()->model();
    ASSERT_EQ(lines.rowCount(), static_cast<int>(demo_.terminals.size()) + 1);
    for (int t = 0; t < static_cast<int>(demo_.terminals.size()); ++t)
        EXPECT_EQ(lines.index(t, 0).data().toString().toStdString(), demo_.terminals[static_cast<std::size_t>(t)]);
    EXPECT_EQ(lines.index(lines.rowCount() - 1, 0).data().toString().toStdString(), "Não atribuídos");
    // The folder's documents are the first terminal's.
    EXPECT_EQ(lines.index(0, 2).data().toString().toInt(), demo_.firstTerminal.xmlDocuments());
    EXPECT_EQ(view.details()->count(), static_cast<int>(demo_.terminals.size()) + 1);
}

} // namespace
