// The loopback server going away in the middle of a comparison: the client's error is shown,
// the status pop-up closes, no half result is left on the page, and once the server is back
// the next run works, on the same ERP session and terminal.
#include "comparison_fixture.h"
#include "tcp_relay.h"

namespace quiral::app::testing {
namespace {

TEST(ComparisonServerFaults, ServerGoneInTheMiddleOfTheRunAndBack) {
    const auto server = test::testServer();
    if (!server) GTEST_SKIP() << test::kNoTestServer;
    ComparisonWorld world(*server);
    world.storeWithDocument(world.sale(1001, {{"5102", 15000}}));
    world.storeWithDocument(world.sale(1002, {{"5405", 2500}}));
    // Past the ledger's numbers: looked up once the folder is loaded.
    world.write(datagen::documentOf(world.sale(1010, {{"5102", 100}})));
    // Both databases are reached through a relay; stopping it is the server going away.
    test::TcpRelay relay(server->host, 3050);
    db::Connection& erp = world.dm->connection();
    erp.disconnect();
    erp.setDatabaseName(relay.databaseName(world.erp.name()));
    erp.connect();
    world.terminal = db::Terminal{"CAIXA 01", relay.databaseName(world.pos.name())};

    // A first run shows the documents as found.
    world.run();
    ASSERT_TRUE(world.ui.messages.empty()) << world.ui.messages.front();
    ASSERT_EQ(world.grid1.cell(6, world.summaryRow(1001)), "OK");
    const auto ledgerBefore = world.comparisonRowCells(1001);

    // Stopped while the folder loads and the ledger is read, and while the documents are
    // looked up.
    const std::vector<const char*> stages = {reconcile::kLoadingStatus, "Comparando com banco de dados"};
    for (const char* stage : stages) {
        SCOPED_TRACE(stage);
        world.ui.messages.clear();
        world.ui.onStatus = [&](const std::string& status) {
            if (status == stage) relay.stop();
        };
        world.run();
        world.ui.onStatus = nullptr;
        ASSERT_EQ(world.ui.messages.size(), 1u);
        EXPECT_FALSE(world.ui.messages[0].empty());
        EXPECT_TRUE(world.ui.statusClosed());
        EXPECT_FALSE((*world.posSession).isOpen());
        EXPECT_FALSE(world.running);
        EXPECT_FALSE(world.lastRunCompleted());
        EXPECT_EQ(world.grid1.cell(6, world.summaryRow(1001)), "");
        EXPECT_EQ(world.grid2.rowCount(), 1);

        relay.restart();
        world.ui.messages.clear();
        world.run();
        EXPECT_TRUE(world.ui.messages.empty()) << world.ui.messages.front();
        EXPECT_TRUE(world.lastRunCompleted());
        EXPECT_EQ(world.grid1.cell(6, world.summaryRow(1001)), "OK");
        EXPECT_EQ(world.grid1.cell(6, world.summaryRow(1002)), "OK");
        EXPECT_EQ(world.comparisonRowCells(1001), ledgerBefore);
    }
}

} // namespace
} // namespace quiral::app::testing
