// A terminal whose point-of-sale database cannot be attached: the client's error is shown,
// the status pop-up closes, nothing of the run is kept, and the next run on a good terminal works.
#include "comparison_fixture.h"

namespace quiral::app::testing {
namespace {

// Holds the state any failed run must leave: exactly one non-empty message, the status pop-up
// closed, the point-of-sale session closed, no run in progress, column 6 of sale 1001's summary
// row blank, and the comparison grid down to one row. An ASSERT here returns only from this
// helper, not from the calling test.
void expectFailedRunLeavesThePageUsable(ComparisonWorld& world) {
    ASSERT_EQ(world.ui.messages.size(), 1u);
    EXPECT_FALSE(world.ui.messages[0].empty());
    EXPECT_TRUE(world.ui.statusClosed());
    EXPECT_FALSE((*world.posSession).isOpen());
    EXPECT_FALSE(world.running);
    EXPECT_EQ(world.grid1.cell(6, world.summaryRow(1001)), "");
    EXPECT_EQ(world.grid2.rowCount(), 1);
}

// Clears earlier messages first, so any message left after this run is new. front() in the failure
// text is evaluated only when the expectation fails, which is when a message exists.
void expectTheNextRunWorks(ComparisonWorld& world) {
    world.ui.messages.clear();
    world.run();
    EXPECT_TRUE(world.ui.messages.empty()) << world.ui.messages.front();
    EXPECT_EQ(world.grid1.cell(6, world.summaryRow(1001)), "OK");
}

TEST(ComparisonTerminalFaults, AddressThatNamesNoReachableDatabase) {
    const struct {
        const char* name;
        std::string address;  // relative names are put in the test's folder
        const char* inMessage;
    } cases[] = {
        {"missing file", "nao-existe.fdb", "nao-existe.fdb"},
        {"host that does not resolve", "quiral-sem-servidor.invalid:/dados/caixa01.fdb", "quiral-sem-servidor.invalid"},
        {"host where no server listens", "127.0.0.2/3999:/dados/caixa01.fdb", ""},
        {"empty address", "", ""},
    };
    // Each case builds its own world, so nothing carries over between cases. The empty inMessage
    // of the last two cases matches any text, because find of an empty string returns 0.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ComparisonWorld world;
        world.storeWithDocument(world.sale(1001, {{"5102", 15000}}));
        world.terminal = db::Terminal{
            "CAIXA 01", c.address == "nao-existe.fdb" ? (world.files.path() / c.address).string() : c.address};
        world.run();
        expectFailedRunLeavesThePageUsable(world);
        // Needed because the helper's ASSERT does not stop this test, and messages[0] would not
        // exist.
        if (!world.ui.messages.empty()) {
            EXPECT_NE(world.ui.messages[0].find(c.inMessage), std::string::npos) << world.ui.messages[0];
        }

        world.terminal = db::Terminal{"CAIXA 01", world.pos.name()};
        expectTheNextRunWorks(world);
    }
}

TEST(ComparisonTerminalFaults, WrongPasswordOnTheServerIsShownWithoutAnyPassword) {
    const auto server = test::testServer();
    if (!server) GTEST_SKIP() << test::kNoTestServer;
    ComparisonWorld world(*server);
    world.storeWithDocument(world.sale(1001, {{"5102", 15000}}));
    db::Credentials wrong = world.pos.credentials();
    // Contains the real password yet differs from it; the message is searched for both strings.
    wrong.password = "Errada-" + server->password + "-q7";
    (*world.posSession).setCredentials(wrong);
    world.run();
    expectFailedRunLeavesThePageUsable(world);
    if (!world.ui.messages.empty()) {
        const std::string& message = world.ui.messages[0];
        EXPECT_NE(message.find("password"), std::string::npos) << message;
        EXPECT_EQ(message.find(wrong.password), std::string::npos);
        EXPECT_EQ(message.find(server->password), std::string::npos);
    }

    (*world.posSession).setCredentials(world.pos.credentials());
    expectTheNextRunWorks(world);
}

} // namespace
} // namespace quiral::app::testing
