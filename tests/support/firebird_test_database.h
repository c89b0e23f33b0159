#pragma once

// Throw-away Firebird databases for tests, on real Firebird (never a mock).
//
//   #include "firebird_test_database.h"   // link quiral_test_support
//   using namespace quiral::test;
//
//   // Embedded (a local file; no server needed): a fresh database in its own temporary
//   // folder, built from a schema script of src/db/schema ("erp.sql", "pos.sql"; "" = empty).
//   auto pos = FirebirdTestDatabase::embedded("pos.sql");
//   pos.exec("insert into vendas (cod_ven, nfce_num) values (1, 123);"
//            "insert into vendas (cod_ven, nfce_num) values (2, 124)");  // ';'-separated, committed
//   quiral::db::Connection connection;
//   pos.configure(connection);        // database name + credentials (SYSDBA, WIN1252)
//   connection.connect();
//   // or: auto connection = pos.connect();   (std::unique_ptr<Connection>, connected)
//   pos.name();                       // the database name to hand to code under test
//
//   // Through the loopback server (host:path), when ./test started one:
//   auto server = testServer();
//   if (!server) GTEST_SKIP() << kNoTestServer;
//   auto erp = FirebirdTestDatabase::onServer(*server, "erp.sql");
//   erp.name();                        // "127.0.0.1:/<QUIRAL_TEST_FB_DIR>/quiral-<...>.fdb"
//
// The database is removed when the object goes away (the embedded folder is deleted; a server
// database is dropped). Declare it before the Connection objects that use it, so that they are
// destroyed (disconnected) first. Every object creates its own file: tests never share one.
//
// Test server: testServer() reads QUIRAL_TEST_FB_HOST (e.g. 127.0.0.1), QUIRAL_TEST_FB_USER,
// QUIRAL_TEST_FB_PASSWORD and QUIRAL_TEST_FB_DIR (a folder the server's account can write).
// ./test starts a server and sets them; scripts/firebird-server.sh start writes them to
// build/firebird-test.env for running tests by hand.

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "db/firebird.h"
#include "temp_dir.h"

namespace quiral::test {

struct ServerInfo {
    std::string host;
    std::string user;
    std::string password;
    std::string directory;
    // "host:directory/file".
    std::string databaseName(std::string_view file) const;
    db::Credentials credentials() const;
};

// The loopback test server from the environment; nullopt when any of the variables is unset.
std::optional<ServerInfo> testServer();
inline constexpr const char* kNoTestServer =
    "no Firebird test server: set QUIRAL_TEST_FB_HOST, QUIRAL_TEST_FB_USER, QUIRAL_TEST_FB_PASSWORD "
    "and QUIRAL_TEST_FB_DIR (./test does; by hand: scripts/firebird-server.sh start, then source "
    "build/firebird-test.env)";

// Absolute path of a schema script under src/db/schema, and its text.
std::string schemaPath(std::string_view file);
std::string readSchema(std::string_view file);

class FirebirdTestDatabase {
public:
    static FirebirdTestDatabase embedded(std::string_view schemaFile = {});
    static FirebirdTestDatabase onServer(const ServerInfo& server, std::string_view schemaFile = {});

    FirebirdTestDatabase(FirebirdTestDatabase&&) noexcept;
    ~FirebirdTestDatabase();

    const std::string& name() const { return name_; }
    const db::Credentials& credentials() const { return credentials_; }

    // Runs a script (';'-separated statements, each committed) on a connection of its own.
    void exec(std::string_view script) const;
    // Sets the database name and credentials of `connection` (does not connect).
    void configure(db::Connection& connection) const;
    std::unique_ptr<db::Connection> connect() const;
    // Firebird's read-only mode of the database file; needs every other attachment closed.
    void setReadOnly(bool readOnly) const;

private:
    FirebirdTestDatabase() = default;
    void create(std::string_view schemaFile);

    std::unique_ptr<TempDir> folder_;  // embedded only
    std::string name_;
    db::Credentials credentials_;
    bool dropOnServer_ = false;
};

} // namespace quiral::test
