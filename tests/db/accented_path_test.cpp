// Database files in folders whose names carry accents and spaces, as operators' folders do
// ("Área de Trabalho", "Documentos/João"): created, attached, written and read, embedded and
// through the loopback server, under every connection character set the program may be given.

#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <system_error>

#include "db/firebird.h"
#include "db/script.h"
#include "firebird_test_database.h"
#include "temp_dir.h"

namespace quiral::db {
namespace {

namespace fs = std::filesystem;

constexpr const char* kFolder = "Área de Trabalho/São João";
constexpr const char* kFile = "Banco Loja Ação.FDB";

enum class Where { Embedded, Server };

struct Case {
    Where where;
    const char* charset;
};

std::string caseName(const ::testing::TestParamInfo<Case>& info) {
    return std::string(info.param.where == Where::Embedded ? "Embedded" : "Server") + "_" + info.param.charset;
}

fs::path u8(const std::string& text) { return fs::path(std::u8string(text.begin(), text.end())); }

// A folder "Área de Trabalho/São João" of its own, where the database's engine can write: a
// temporary folder for the embedded engine, a folder inside the server's for the server.
class AccentedFolder {
public:
    explicit AccentedFolder(const std::optional<test::ServerInfo>& server) {
        static std::atomic<unsigned> counter{0};
        if (server) {
            top_ = fs::path(server->directory) / ("acentos-" + std::to_string(getpid()) + "-" + std::to_string(counter++));
        } else {
            temp_ = std::make_unique<test::TempDir>();
            top_ = temp_->path();
        }
        folder_ = top_ / u8(kFolder);
        fs::create_directories(folder_);
        // The server runs under its own account.
        for (fs::path p = folder_; p != top_.parent_path(); p = p.parent_path())
            fs::permissions(p, fs::perms::all);
    }
    ~AccentedFolder() {
        std::error_code ignored;
        if (!temp_) fs::remove_all(top_, ignored);
    }

    fs::path file(const char* name) const { return folder_ / u8(name); }

private:
    std::unique_ptr<test::TempDir> temp_;
    fs::path top_, folder_;
};

std::string text(const fs::path& path) {
    const auto s = path.u8string();
    return std::string(s.begin(), s.end());
}

class AccentedDatabasePath : public ::testing::TestWithParam<Case> {
protected:
    void SetUp() override {
        if (GetParam().where == Where::Server) {
            server = test::testServer();
            if (!server) GTEST_SKIP() << test::kNoTestServer;
            credentials = server->credentials();
        }
        credentials.charset = GetParam().charset;
        folder.emplace(server);
    }

    // The name as the program hands it to the client: the path, or host:path.
    std::string nameOf(const fs::path& file) const {
        return server ? server->host + ":" + text(file) : text(file);
    }

    std::optional<test::ServerInfo> server;
    Credentials credentials;
    std::optional<AccentedFolder> folder;
};

INSTANTIATE_TEST_SUITE_P(, AccentedDatabasePath,
                         ::testing::Values(Case{Where::Embedded, "WIN1252"}, Case{Where::Embedded, "UTF8"},
                                           Case{Where::Embedded, "NONE"}, Case{Where::Server, "WIN1252"},
                                           Case{Where::Server, "UTF8"}, Case{Where::Server, "NONE"}),
                         caseName);

TEST_P(AccentedDatabasePath, IsCreatedUnderItsOwnNameAndAttachedAgain) {
    const fs::path file = folder->file(kFile);
    const std::string name = nameOf(file);
    ASSERT_NO_THROW(createDatabase(name, credentials));
    // The file carries the name as typed, not a transliteration of it.
    EXPECT_TRUE(fs::exists(file)) << text(file);

    Connection connection;
    connection.setDatabaseName(name);
    connection.setCredentials(credentials);
    ASSERT_NO_THROW(connection.connect());
    {
        Transaction transaction(connection);
        Query query(transaction);
        query.setSql("create table t (n integer)");
        query.execute();
        transaction.commit();
        query.setSql("insert into t (n) values (7)");
        query.execute();
        query.setSql("select n from t");
        query.open();
        EXPECT_EQ(query.field(0).asInt(), 7);
        transaction.commit();
    }
    connection.disconnect();
    connection.connect();  // a second attach of the same name
    if (server) connection.dropDatabase();
}

TEST_P(AccentedDatabasePath, AMissingFileIsNamedInTheErrorAsTyped) {
    Connection connection;
    connection.setDatabaseName(nameOf(folder->file("Não Existe.FDB")));
    connection.setCredentials(credentials);
    try {
        connection.connect();
        FAIL() << "attached a file that does not exist";
    } catch (const FirebirdError& e) {
        EXPECT_NE(std::string(e.what()).find("São João/Não Existe.FDB"), std::string::npos) << e.what();
    }
}

} // namespace
} // namespace quiral::db
