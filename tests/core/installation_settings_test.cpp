/*
 * Tests readFirebirdLogin, which builds a database login from an installation file and from
 * environment values given through a lookup function, and purchaseImportEnabled. A password is
 * taken only from a file that neither group nor others can access; otherwise an
 * InstallationSettingsError names the file without showing the password. Without a file,
 * environment values and then fixed defaults fill the login.
 */
#include "core/installation_settings.h"

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <random>

namespace {

namespace fs = std::filesystem;
using quiral::FirebirdLogin;
using quiral::InstallationSettingsError;
using quiral::readFirebirdLogin;

class InstallationSettingsTest : public testing::Test {
protected:
    void SetUp() override {
        // A random number in the folder name separates concurrent runs.
        dir_ = fs::temp_directory_path() /
               ("quiral-inst-" + std::to_string(std::random_device{}()));
        fs::create_directories(dir_);
        file_ = dir_ / "instalacao.ini";
    }
    void TearDown() override { fs::remove_all(dir_); }

    // Permissions are set after writing, replacing the mode the stream created the file with.
    void write(const std::string& text, fs::perms perms) {
        std::ofstream(file_) << text;
        fs::permissions(file_, perms);
    }
    // Environment names are looked up in the given map, absent ones giving nullopt, so no test
    // reads or changes the real environment.
    FirebirdLogin read(std::map<std::string, std::string> env = {}) {
        return readFirebirdLogin(file_, [env](std::string_view name) -> std::optional<std::string> {
            auto it = env.find(std::string(name));
            if (it == env.end()) return std::nullopt;
            return it->second;
        });
    }

    fs::path dir_, file_;
};

constexpr auto kOwnerOnly = fs::perms::owner_read | fs::perms::owner_write;

TEST_F(InstallationSettingsTest, ReadsLoginFromOwnerOnlyFile) {
    write("[FIREBIRD]\nUsuario=NIVO\nSenha=s3gr3d0\nCharset=UTF8\n", kOwnerOnly);
    // Values in the file win over ISC_USER and ISC_PASSWORD in the environment.
    const FirebirdLogin login = read({{"ISC_USER", "OTHER"}, {"ISC_PASSWORD", "other"}});
    EXPECT_EQ(login.user, "NIVO");
    EXPECT_EQ(login.password, "s3gr3d0");
    EXPECT_EQ(login.charset, "UTF8");
}

TEST_F(InstallationSettingsTest, RefusesPasswordInFileOthersCanAccess) {
    // Group read, others read and others write are each enough, alone, for refusal.
    for (const fs::perms extra : {fs::perms::group_read, fs::perms::others_read, fs::perms::others_write}) {
        write("[FIREBIRD]\nUsuario=NIVO\nSenha=s3gr3d0\n", kOwnerOnly | extra);
        try {
            read();
            FAIL() << "a readable password file was accepted";
        } catch (const InstallationSettingsError& e) {
            const std::string text = e.what();
            EXPECT_NE(text.find("outros usuários"), std::string::npos) << text;
            EXPECT_NE(text.find(file_.string()), std::string::npos) << text;
            // The message names the file and the reason but never the password.
            EXPECT_EQ(text.find("s3gr3d0"), std::string::npos) << "password in the message";
        }
    }
}

TEST_F(InstallationSettingsTest, FileWithoutPasswordMayBeReadable) {
    // Without a Senha key the file may be readable by all; the password then comes from
    // ISC_PASSWORD and the charset is the default.
    write("[FIREBIRD]\nUsuario=NIVO\n", kOwnerOnly | fs::perms::group_read | fs::perms::others_read);
    const FirebirdLogin login = read({{"ISC_PASSWORD", "fromenv"}});
    EXPECT_EQ(login.user, "NIVO");
    EXPECT_EQ(login.password, "fromenv");
    EXPECT_EQ(login.charset, "WIN1252");
}

TEST_F(InstallationSettingsTest, WithoutFileUsesEnvironmentThenDefaults) {
    FirebirdLogin login = read({{"ISC_USER", "ENVUSER"}, {"ISC_PASSWORD", "envpass"}});
    EXPECT_EQ(login.user, "ENVUSER");
    EXPECT_EQ(login.password, "envpass");
    EXPECT_EQ(login.charset, "WIN1252");

    // With neither file nor environment the user is SYSDBA and the password empty.
    login = read();
    EXPECT_EQ(login.user, "SYSDBA");
    EXPECT_EQ(login.password, "");
    EXPECT_EQ(login.charset, "WIN1252");
}

TEST_F(InstallationSettingsTest, PurchaseImportIsOffUnlessTheFileEnablesIt) {
    // A missing file means off.
    EXPECT_FALSE(quiral::purchaseImportEnabled(file_));
    // Only a true-like value of ImportarCompras in [NFE] turns it on: sim in lower case and 1
    // count, NAO does not, and keys of other sections are ignored.
    const std::pair<const char*, bool> cases[] = {
        {"[FIREBIRD]\nUsuario=SYSDBA\n", false}, {"[NFE]\nImportarCompras=NAO\n", false},
        {"[NFE]\nImportarCompras=sim\n", true}, {"[NFE]\nImportarCompras=1\n", true}};
    for (const auto& [text, expected] : cases) {
        SCOPED_TRACE(text);
        write(text, kOwnerOnly);
        EXPECT_EQ(quiral::purchaseImportEnabled(file_), expected);
    }
}

} // namespace
