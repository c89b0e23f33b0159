/*
 * Runs DataModuleCreate against the ERP database on the test server, first with a wrong password
 * in the installation file and then with the right one. The failure must keep both passwords out
 * of the message and the detail, and a fresh session must then connect. Skipped when no test
 * server is configured.
 */
#include "app/core_startup.h"

#include <gtest/gtest.h>

#include "app_test_support.h"

namespace quiral::app {
namespace {

using apptest::TestInstallation;
using Kind = StartupOutcome::Kind;

// Restricts the file to its owner's read and write, since start-up refuses an installation file
// that others can read.
void writeLogin(const TestInstallation& inst, const std::string& user, const std::string& password) {
    TestInstallation::write(inst.paths.installationFile, "[FIREBIRD]\nUsuario=" + user + "\nSenha=" + password + "\n");
    std::filesystem::permissions(inst.paths.installationFile,
                                 std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
}

// The ERP database on the loopback server with a wrong password in the installation file:
// the start-up box, no connection, and no password in anything the operator may see.
TEST(StartupFaults, WrongPasswordForTheServerGivesTheStartupErrorWithoutThePassword) {
    const auto server = test::testServer();
    if (!server) GTEST_SKIP() << test::kNoTestServer;
    auto erp = test::FirebirdTestDatabase::onServer(*server, "erp.sql");
    TestInstallation inst;
    inst.writeSettings("[DADOS]\nCaminho_Dados=" + erp.name() + "\n");
    // Contains the real password yet differs from it; the message and the detail are each searched
    // for both strings.
    const std::string wrong = "Errada-" + server->password + "-q7";
    writeLogin(inst, server->user, wrong);

    db::ErpSession dm;
    const StartupOutcome outcome = DataModuleCreate(dm, inst.paths, apptest::noEnvironment);
    EXPECT_EQ(outcome.kind, Kind::ConnectionFailed);
    EXPECT_EQ(outcome.message, "Não foi possível conectar no Banco!");
    EXPECT_FALSE(outcome.detail.empty());
    for (const std::string& password : {wrong, server->password}) {
        EXPECT_EQ(outcome.message.find(password), std::string::npos);
        EXPECT_EQ(outcome.detail.find(password), std::string::npos) << outcome.detail;
    }
    EXPECT_FALSE(dm.connection().connected());

    writeLogin(inst, server->user, server->password);
    // A new session, so nothing from the failed one carries over.
    db::ErpSession second;
    const StartupOutcome fixed = DataModuleCreate(second, inst.paths, apptest::noEnvironment);
    EXPECT_EQ(fixed.kind, Kind::Connected) << fixed.detail;
    EXPECT_TRUE(second.connection().connected());
}

} // namespace
} // namespace quiral::app
