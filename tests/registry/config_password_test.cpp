/*
 * Tests the configuration password. hashConfigPassword trims the password and returns a salted
 * argon2id encoding, and configPasswordMatches trims the entry before checking it against that
 * hash. The hash is read from and written into the installation settings file. Writing keeps the
 * file's other keys and leaves the file closed to group and others; reading a file the group can
 * read throws.
 */
#include "registry/config_password.h"

#include <gtest/gtest.h>

#include <fstream>

#include "core/ini_file.h"
#include "core/installation_settings.h"
#include "temp_dir.h"

namespace {

using namespace quiral;
using namespace quiral::registry;

TEST(ConfigPassword, OnlyTheTrimmedPasswordMatchesItsHash) {
    // Surrounding spaces are dropped before hashing, and the password text does not appear in the
    // result.
    const std::string hash = hashConfigPassword("  Segredo 1 ", HashCost::Minimal);
    EXPECT_EQ(hash.rfind("$argon2id$", 0), 0u) << hash;
    EXPECT_EQ(hash.find("Segredo"), std::string::npos);
    struct Case {
        const char* entry;
        bool matches;
    };
    // Tabs and trailing spaces around the entry are trimmed away, but a lower-case letter or a
    // missing inner space makes it fail.
    for (const Case& c : {Case{"Segredo 1", true}, Case{"\tSegredo 1  ", true}, Case{"segredo 1", false},
                          Case{"Segredo1", false}, Case{"", false}}) {
        SCOPED_TRACE(c.entry);
        EXPECT_EQ(configPasswordMatches(hash, c.entry), c.matches);
    }
    // Salted: the same password never gives the same text twice.
    EXPECT_NE(hashConfigPassword("Segredo 1", HashCost::Minimal), hash);
    // An empty hash, or a hash argument that is plain text, never matches.
    EXPECT_FALSE(configPasswordMatches("", "Segredo 1"));
    EXPECT_FALSE(configPasswordMatches("Segredo 1", "Segredo 1"));
    // A password that trims to nothing cannot be hashed.
    EXPECT_THROW(hashConfigPassword("   ", HashCost::Minimal), std::invalid_argument);
}

TEST(ConfigPassword, StoredInTheInstallationFileOwnerOnly) {
    test::TempDir folder;
    const auto file = folder.path() / "nivo" / "instalacao.ini";
    // A missing file reads as no hash.
    EXPECT_EQ(readConfigPasswordHash(file), "");
    // Other lines of the file are kept.
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file) << "[FIREBIRD]\nUsuario=SYSDBA\n";
    const std::string hash = hashConfigPassword("abc", HashCost::Minimal);
    writeConfigPasswordHash(file, hash);
    EXPECT_EQ(readConfigPasswordHash(file), hash);
    EXPECT_EQ(IniFile(file).readString("FIREBIRD", "Usuario"), "SYSDBA");
    const auto perms = std::filesystem::status(file).permissions();
    EXPECT_EQ(perms & (std::filesystem::perms::group_all | std::filesystem::perms::others_all),
              std::filesystem::perms::none);

    std::filesystem::permissions(file, std::filesystem::perms::group_read, std::filesystem::perm_options::add);
    // Group read permission alone is enough to make reading refuse.
    EXPECT_THROW(readConfigPasswordHash(file), InstallationSettingsError);
}

} // namespace
