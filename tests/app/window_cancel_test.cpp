// "Cancelar" on the status pop-up while a comparison runs a statement through the loopback
// server: the window shows the page as it was before the run within the same event, the
// worker's late result is dropped, and the next run gives the full result. The worker jobs
// behind it: a job started while a cancelled one winds down waits for its thread.

#include <QApplication>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QThread>
#include <atomic>
#include <chrono>
#include <iostream>
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "app/UPrincipal.h"
#include "app/nfce_models.h"
#include "app/ufrmStatus.h"
#include "app/worker_job.h"
#include "app_test_support.h"
#include "comparison_fixture.h"
#include "core/version_text.h"
#include "item_read_gate.h"

namespace quiral::app::testing {
namespace {

using SteadyClock = std::chrono::steady_clock;

void letEventsRun() {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    QThread::msleep(2);
}

// What the window shows of the page, from the page's state and from the controls.
struct ShownPage {
    std::vector<std::vector<std::string>> grid1, grid2;
    int grid1Rows = 0, grid2Rows = 0;
    std::vector<std::string> memo;
    QString memoShown, contBd, totalLivro, totalGeral, nomeTerminal;
    bool operator==(const ShownPage&) const = default;
};

ShownPage shown(TfrmPrincipal& w) {
    ShownPage s;
    const GridView grid1(*w.stringGrid1Model()), grid2(*w.stringGrid2Model());
    for (int r = 0; r < grid1.rowCount(); ++r) s.grid1.push_back(grid1.row(r));
    for (int r = 0; r < grid2.rowCount(); ++r) s.grid2.push_back(grid2.row(r));
    s.grid1Rows = w.stringGrid1Model()->rowCount();
    s.grid2Rows = w.stringGrid2Model()->rowCount();
    for (const auto& line : w.workspace().log) s.memo.push_back(logLineText(line, FormatSettings::brazilian()));
    s.memoShown = apptest::control<QPlainTextEdit>(w, "Memo1")->toPlainText();
    s.contBd = apptest::control<QLabel>(w, "LBContBD")->text();
    s.totalLivro = apptest::control<QLabel>(w, "LBTotalLivroSaida")->text();
    s.totalGeral = apptest::control<QLabel>(w, "LBToltalNFCe")->text();
    s.nomeTerminal = apptest::control<QLabel>(w, "LBNomeTerminal")->text();
    return s;
}

class WindowCancelTest : public ::testing::Test {
protected:
    void SetUp() override {
        server_ = test::testServer();
        if (!server_) GTEST_SKIP() << test::kNoTestServer;
        world_ = std::make_unique<ComparisonWorld>(server_);
        world_->storeWithDocument(world_->sale(1001, {{"5102", 15000}}));
        // Many sales of the period without documents, so that the ledger has work to stop.
        world_->pos.exec(manySalesSql(40000, 500000, "timestamp '2024-03-10 10:00:00'"));
        gate_ = std::make_unique<test::ItemReadGate>(world_->pos);
        world_->erp.exec("insert into terminal (nreg, terminal, endereco, desativar) values (1, 'CAIXA 01', '" +
                         world_->pos.name() + "', NULL)");
        // The folder last picked in the window: the page lists its files when it opens.
        inst_.writeSettings("[NFE]\nCAMINHOIMP_NFCe=" + world_->xmlFolder().string() + "/\n");
        world_->erp.configure(erp_.connection());
        erp_.connection().connect();
        window_ = std::make_unique<TfrmPrincipal>(erp_, inst_.paths, FormatSettings::brazilian(), fileVersionText(),
                                                  [] { return Date{2024, 4, 15}; });
        window_->show();
        QApplication::processEvents();
        apptest::control<QDateEdit>(window_, "DTi")->setDate(QDate(2024, 3, 1));
        apptest::control<QDateEdit>(window_, "DTf")->setDate(QDate(2024, 3, 31));
    }
    void TearDown() override {
        if (gate_) gate_->release();
        window_.reset();
    }

    // Starts a run and lets the window's events run until the server runs a statement of the
    // ledger for it, which the gate holds until the test releases it.
    bool startAndWaitForTheLedgerStatement() {
        gate_->hold();
        apptest::control<QPushButton>(window_, "Button3")->click();
        StatementWatch watch(world_->pos);
        while (window_->jobRunning()) {
            if (watch.runs("itens_venda")) return true;
            letEventsRun();
        }
        return false;
    }

    std::optional<test::ServerInfo> server_;
    std::unique_ptr<ComparisonWorld> world_;
    std::unique_ptr<test::ItemReadGate> gate_;
    apptest::TestInstallation inst_;
    db::ErpSession erp_;
    apptest::BoxWatcher boxes_;
    std::unique_ptr<TfrmPrincipal> window_;
};

TEST_F(WindowCancelTest, CancelShowsThePageAsBeforeAtOnceAndTheNextRunGivesTheFullResult) {
    TfrmPrincipal& w = *window_;
    apptest::control<QPushButton>(w, "Button3")->click();
    w.waitForJob();
    ASSERT_TRUE(w.workspace().compared.has_value())
        << (boxes_.seen.empty() ? apptest::control<QPlainTextEdit>(w, "Memo1")->toPlainText()
                                : boxes_.seen.front().text)
               .toStdString();
    const ShownPage before = shown(w);
    ASSERT_EQ(before.grid2Rows, 40001);

    ASSERT_TRUE(startAndWaitForTheLedgerStatement()) << "the run ended before its statement was seen";
    ASSERT_NE(apptest::madeControl<TfrmStatus>(w, "frmStatus"), nullptr);
    ASSERT_TRUE(apptest::madeControl<TfrmStatus>(w, "frmStatus")->isVisible());
    EXPECT_FALSE(apptest::control<QPushButton>(w, "Button3")->isEnabled());

    const auto asked = SteadyClock::now();
    apptest::madeControl<TfrmStatus>(w, "frmStatus")->btnCancelar->click();
    const auto pageShown = SteadyClock::now();
    gate_->release();
    // Within the click: the pop-up is gone, the buttons are back, the page is as it was.
    EXPECT_FALSE(w.jobRunning());
    EXPECT_FALSE(apptest::madeControl<TfrmStatus>(w, "frmStatus")->isVisible());
    EXPECT_TRUE(apptest::control<QPushButton>(w, "Button3")->isEnabled());
    ShownPage expected = before;
    expected.memo.push_back("Comparação cancelada");
    expected.memoShown += QStringLiteral("\nComparação cancelada");
    EXPECT_EQ(shown(w), expected);
    EXPECT_FALSE(w.workspace().compared.has_value());

    // The next run, asked for while the cancelled worker may still wind down, waits for it
    // and then gives the whole result.
    apptest::control<QPushButton>(w, "Button3")->click();
    EXPECT_TRUE(w.jobRunning());
    w.waitForJob();
    const auto ended = SteadyClock::now();
    EXPECT_TRUE(w.workspace().compared.has_value());
    EXPECT_EQ(shown(w), before);
    EXPECT_TRUE(boxes_.seen.empty()) << boxes_.seen.front().text.toStdString();

    // Figures of the machine, shown and not asserted.
    const auto ms = [](auto d) { return std::chrono::duration_cast<std::chrono::milliseconds>(d).count(); };
    std::cout << "[ cancel   ] page shown " << ms(pageShown - asked) << " ms after Cancelar; next run done "
              << ms(ended - asked) << " ms after it\n";
    ::testing::Test::RecordProperty("cancel_ms", static_cast<int>(ms(pageShown - asked)));
}

TEST_F(WindowCancelTest, EscCancelsAndTheLateResultIsDropped) {
    TfrmPrincipal& w = *window_;
    const ShownPage before = shown(w);
    ASSERT_TRUE(startAndWaitForTheLedgerStatement()) << "the run ended before its statement was seen";
    const auto asked = SteadyClock::now();
    w.cancelJob();  // what Esc calls
    gate_->release();
    ShownPage expected = before;
    expected.memo.push_back("Comparação cancelada");
    expected.memoShown = QStringLiteral("Comparação cancelada");
    EXPECT_EQ(shown(w), expected);
    // The worker's end comes later and changes nothing.
    w.waitForWorker();
    std::cout << "[ cancel   ] the worker ended "
              << std::chrono::duration_cast<std::chrono::milliseconds>(SteadyClock::now() - asked).count()
              << " ms after the cancel\n";
    EXPECT_FALSE(w.jobWindingDown());
    EXPECT_EQ(shown(w), expected);
    EXPECT_FALSE(w.posSession().isOpen());
    EXPECT_TRUE(boxes_.seen.empty());
}

TEST_F(WindowCancelTest, ClosingTheWindowWhileTheWorkerWindsDownEndsCleanly) {
    ASSERT_TRUE(startAndWaitForTheLedgerStatement()) << "the run ended before its statement was seen";
    apptest::madeControl<TfrmStatus>(window_, "frmStatus")->btnCancelar->click();
    gate_->release();
    window_->close();
    EXPECT_FALSE(window_->isVisible());
    window_.reset();  // waits for the worker, which has been told to stop
    // The worker's session is gone with it.
    EXPECT_EQ(StatementWatch(world_->pos).otherAttachments(), 0);
    EXPECT_TRUE(boxes_.seen.empty());
}

// Jobs without a database: a job started while an abandoned one winds down starts after its
// thread ended; the abandoned job's end is never delivered.
TEST(WorkerJob, AJobStartedWhileAnAbandonedOneWindsDownWaitsForIt) {
    WorkerJob job;
    std::atomic<bool> release{false}, firstEnded{false}, secondSawFirstEnded{false};
    bool firstDelivered = false, secondDelivered = false;
    ASSERT_TRUE(job.start(
        [&] {
            while (!release) QThread::msleep(1);
            firstEnded = true;
        },
        [&] { firstDelivered = true; }));
    EXPECT_FALSE(job.start([] {}, [] {}));  // one job at a time
    job.abandon();
    EXPECT_FALSE(job.running());
    EXPECT_TRUE(job.windingDown());
    ASSERT_TRUE(job.start([&] { secondSawFirstEnded = firstEnded.load(); }, [&] { secondDelivered = true; }));
    EXPECT_TRUE(job.running());
    release = true;
    while (job.running()) letEventsRun();
    EXPECT_FALSE(firstDelivered);
    EXPECT_TRUE(secondDelivered);
    EXPECT_TRUE(secondSawFirstEnded);
    EXPECT_FALSE(job.windingDown());

    // A job abandoned before its thread could start never runs.
    release = false;
    firstEnded = false;
    bool thirdRan = false;
    ASSERT_TRUE(job.start([&] { while (!release) QThread::msleep(1); }, [] {}));
    job.abandon();
    ASSERT_TRUE(job.start([&] { thirdRan = true; }, [] {}));
    job.abandon();
    release = true;
    while (job.windingDown()) letEventsRun();
    job.waitForWork();
    EXPECT_FALSE(thirdRan);
}

} // namespace
} // namespace quiral::app::testing
