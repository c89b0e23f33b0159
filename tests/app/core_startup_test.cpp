/*
 * Tests DataModuleCreate on a local ERP database, driven by the files of a TestInstallation. The
 * Caminho_Dados key of the DADOS section names the database, and a registry file ends start-up
 * before the settings are used. An installation file with a login is refused when others can read
 * it. Each test checks the outcome's kind and the session's connection state, and some also check
 * that the settings file stays as it was.
 */
#include "app/core_startup.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "app_test_support.h"
#include "core/version_text.h"

namespace {

using namespace quiral;
using namespace quiral::app;
using Kind = StartupOutcome::Kind;
using apptest::TestInstallation;

// Reads in binary mode, so the comparison sees every byte, line endings included.
std::string fileText(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Every way of lacking a path ends in NoDatabasePath with no database name set. The last check
// shows that start-up creates no settings file when none existed.
TEST(Startup, MissingDatabasePathEndsWithoutConnecting) {
    const struct {
        const char* what;
        std::optional<std::string> settings;  // nullopt: no settings file
    } cases[] = {
        {"no settings file", std::nullopt},
        {"no DADOS section", "[NFE]\nDATA_INI=01/01/2025\n"},
        {"no key", "[DADOS]\nOutra=1\n"},
        {"empty key", "[DADOS]\nCaminho_Dados=\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TestInstallation inst;
        if (c.settings) inst.writeSettings(*c.settings);
        db::ErpSession dm;
        const StartupOutcome outcome = DataModuleCreate(dm, inst.paths, apptest::noEnvironment);
        EXPECT_EQ(outcome.kind, Kind::NoDatabasePath);
        EXPECT_EQ(outcome.message, "Não foi possível conectar no Banco!");
        EXPECT_FALSE(dm.connection().connected());
        EXPECT_EQ(dm.connection().databaseName(), "");
        EXPECT_EQ(std::filesystem::exists(inst.paths.settingsFile), c.settings.has_value());
    }
}

// A path that names no file gives ConnectionFailed with the same message as no path. It is told
// apart by its kind and by a non-empty detail.
TEST(Startup, DatabaseThatDoesNotOpenGivesTheSameMessage) {
    TestInstallation inst;
    const std::string missing = (inst.folder.path() / "nao-existe.fdb").string();
    inst.writeSettings("[DADOS]\nCaminho_Dados=" + missing + "\n");
    db::ErpSession dm;
    const StartupOutcome outcome = DataModuleCreate(dm, inst.paths, apptest::noEnvironment);
    EXPECT_EQ(outcome.kind, Kind::ConnectionFailed);
    EXPECT_EQ(outcome.message, "Não foi possível conectar no Banco!");
    EXPECT_FALSE(outcome.detail.empty());
    EXPECT_FALSE(dm.connection().connected());
}

// The settings hold a comment line, accented text and an unrelated NFE section, and must read back
// byte for byte after a successful start-up.
TEST(Startup, ConnectsTheDatabaseOfTheSettingsFileAndLeavesTheFileAlone) {
    auto erp = apptest::makeErp();
    TestInstallation inst;
    const std::string settings = "; configuração\n[DADOS]\nCaminho_Dados=" + erp.name() +
                                 "\n[NFE]\nDATA_INI=01/02/2025\n";
    inst.writeSettings(settings);
    db::ErpSession dm;
    const StartupOutcome outcome = DataModuleCreate(dm, inst.paths, apptest::noEnvironment);
    ASSERT_EQ(outcome.kind, Kind::Connected) << outcome.detail;
    EXPECT_TRUE(outcome.ok());
    EXPECT_TRUE(dm.connection().connected());
    EXPECT_EQ(dm.connection().databaseName(), erp.name());
    EXPECT_EQ(outcome.versionText, fileVersionText());
    EXPECT_EQ(fileText(inst.paths.settingsFile), settings);
}

TEST(Startup, RegistryFileTakesOverAndTheSettingsAreNotRead) {
    auto erp = apptest::makeErp();
    TestInstallation inst;
    inst.writeSettings("[DADOS]\nCaminho_Dados=" + erp.name() + "\n");
    // An empty registry file is enough. Its presence alone stops start-up without connecting or
    // setting a database name, even though the settings name a good database.
    TestInstallation::write(inst.paths.registryFile, "");
    db::ErpSession dm;
    const StartupOutcome outcome = DataModuleCreate(dm, inst.paths, apptest::noEnvironment);
    EXPECT_EQ(outcome.kind, Kind::RegistryFound);
    EXPECT_FALSE(dm.connection().connected());
    EXPECT_EQ(dm.connection().databaseName(), "");
}

TEST(Startup, PasswordFileOthersCanReadIsRefusedBeforeConnecting) {
    auto erp = apptest::makeErp();
    TestInstallation inst;
    inst.writeSettings("[DADOS]\nCaminho_Dados=" + erp.name() + "\n");
    // Group and others get read permission, so the file is refused before any connection. The
    // message names the reason but not the password inside the file.
    TestInstallation::write(inst.paths.installationFile, "[FIREBIRD]\nUsuario=SYSDBA\nSenha=segredo123\n");
    std::filesystem::permissions(inst.paths.installationFile,
                                 std::filesystem::perms::owner_read | std::filesystem::perms::owner_write |
                                     std::filesystem::perms::group_read | std::filesystem::perms::others_read);
    db::ErpSession dm;
    const StartupOutcome outcome = DataModuleCreate(dm, inst.paths, apptest::noEnvironment);
    EXPECT_EQ(outcome.kind, Kind::InstallationRefused);
    EXPECT_NE(outcome.message.find("outros usuários"), std::string::npos) << outcome.message;
    EXPECT_EQ(outcome.message.find("segredo123"), std::string::npos);
    EXPECT_FALSE(dm.connection().connected());

    // Restricted to its owner, the same file is used.
    std::filesystem::permissions(inst.paths.installationFile,
                                 std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    db::ErpSession dm2;
    const StartupOutcome second = DataModuleCreate(dm2, inst.paths, apptest::noEnvironment);
    EXPECT_EQ(second.kind, Kind::Connected) << second.detail;
}

} // namespace
