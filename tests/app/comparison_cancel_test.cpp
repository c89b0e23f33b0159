// A comparison run stopped while the point-of-sale database runs one of its statements:
// through the loopback server, the run ends cancelled, the page stays as it was before the
// run with "Comparação cancelada" in the log, and the next run works.

#include <atomic>
#include <iostream>
#include <chrono>
#include <thread>

#include "comparison_fixture.h"
#include "item_read_gate.h"

namespace quiral::app::testing {
namespace {

using Clock = std::chrono::steady_clock;

struct PageSnapshot {
    std::vector<std::vector<std::string>> grid1, grid2;
    std::vector<std::string> memo;
    std::string contBd, totalLivro, totalGeral;
    bool operator==(const PageSnapshot&) const = default;
};

PageSnapshot snapshot(const ComparisonWorld& world) {
    PageSnapshot s;
    for (int r = 0; r < world.grid1.rowCount(); ++r) s.grid1.push_back(world.grid1.row(r));
    for (int r = 0; r < world.grid2.rowCount(); ++r) s.grid2.push_back(world.grid2.row(r));
    s.memo = world.memo();
    s.contBd = world.total("registros_bd");
    s.totalLivro = world.total("total_livro");
    s.totalGeral = world.total("total_bd_geral");
    return s;
}

TEST(ComparisonCancel, StopDuringAStatementLeavesThePageAsItWasAndTheNextRunWorks) {
    const auto server = test::testServer();
    if (!server) GTEST_SKIP() << test::kNoTestServer;
    ComparisonWorld world(server);
    world.storeWithDocument(world.sale(1001, {{"5102", 15000}}));
    // Many sales of the period without documents, so that the ledger has work to stop.
    world.pos.exec(manySalesSql(40000, 500000, "timestamp '2024-03-10 10:00:00'"));
    test::ItemReadGate gate(world.pos);

    world.run();
    ASSERT_TRUE(world.lastRunCompleted());
    const PageSnapshot before = snapshot(world);

    // Asks for the stop once the server runs a statement of the ledger for the page, which the
    // gate holds until then.
    gate.hold();
    std::atomic<bool> done{false};
    Clock::time_point stopAsked{};
    std::thread watcher([&] {
        db::Connection monitor;
        world.pos.configure(monitor);
        monitor.connect();
        while (!done) {
            db::Transaction t(monitor);
            db::Query q(t);
            q.setSql("select count(*) from mon$statements s where s.mon$state > 0 and s.mon$attachment_id <> "
                     "current_connection and s.mon$sql_text containing 'itens_venda'");
            q.open();
            const bool running = q.field(0).asInt() > 0;
            q.close();
            t.rollback();
            if (running) {
                stopAsked = Clock::now();
                world.cancel.requestStop();
                gate.release();
                return;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    });
    world.cancel.reset();
    world.run();
    const auto ended = Clock::now();
    done = true;
    watcher.join();

    ASSERT_NE(stopAsked, Clock::time_point{}) << "the run ended before its statement was seen";
    // How long the stop took is a figure of the machine, shown here and not asserted.
    const auto stopMs = std::chrono::duration_cast<std::chrono::milliseconds>(ended - stopAsked).count();
    ::testing::Test::RecordProperty("stop_ms", static_cast<int>(stopMs));
    std::cout << "[ stop     ] the run ended " << stopMs << " ms after the stop was asked\n";
    EXPECT_FALSE(world.lastRunCompleted());
    EXPECT_TRUE(world.ui.messages.empty()) << world.ui.messages.front();
    PageSnapshot expected = before;
    expected.memo.push_back("Comparação cancelada");
    EXPECT_EQ(snapshot(world), expected);
    EXPECT_FALSE((*world.posSession).isOpen());
    EXPECT_TRUE(world.ui.statusClosed());

    world.cancel.reset();
    world.workspace.log.clear();
    world.run();
    EXPECT_TRUE(world.lastRunCompleted());
    EXPECT_EQ(snapshot(world), before);
}

} // namespace
} // namespace quiral::app::testing
