/*
 * Makes throw-away Firebird databases for tests, either as embedded files copied from a template
 * built once per schema script, or as uniquely named databases created on a server that four
 * environment variables describe. Each object keeps a database name and credentials, and opens a
 * new connection for every exec, connect or setReadOnly call. Only server databases are dropped in
 * the destructor; embedded ones go with their temporary folder. A move clears the source's name
 * and drop flag, so only one object ever drops a given database.
 */
#include "firebird_test_database.h"

#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <map>
#include <mutex>
#include <cstdlib>
#include <fstream>
#include <random>
#include <sstream>
#include <stdexcept>

#include <ibase.h>

#include "db/fb_client.h"
#include "db/script.h"

namespace quiral::test {
namespace {

// An unset variable gives an empty string, which testServer treats the same as a missing one.
std::string environment(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}

// The counter separates names within one process, the process id separates concurrent processes,
// and the random value separates runs that reuse a process id.
std::string uniqueFileName() {
    static std::atomic<unsigned> counter{0};
    std::random_device random;
    std::ostringstream name;
    name << "quiral-" << getpid() << '-' << counter++ << '-' << std::hex << random() << ".fdb";
    return name.str();
}

} // namespace

// At most one trailing slash is trimmed: directory "/srv/fb/" and file "a.fdb" give
// "host:/srv/fb/a.fdb".
std::string ServerInfo::databaseName(std::string_view file) const {
    std::string dir = directory;
    if (!dir.empty() && dir.back() == '/') dir.pop_back();
    return host + ":" + dir + "/" + std::string(file);
}

db::Credentials ServerInfo::credentials() const {
    db::Credentials c;
    c.user = user;
    c.password = password;
    return c;
}

// All four variables must be non-empty, otherwise no server is reported.
std::optional<ServerInfo> testServer() {
    ServerInfo info{environment("QUIRAL_TEST_FB_HOST"), environment("QUIRAL_TEST_FB_USER"),
                    environment("QUIRAL_TEST_FB_PASSWORD"), environment("QUIRAL_TEST_FB_DIR")};
    if (info.host.empty() || info.user.empty() || info.password.empty() || info.directory.empty())
        return std::nullopt;
    return info;
}

// QUIRAL_SCHEMA_DIR must be defined as a string macro when this file is compiled.
std::string schemaPath(std::string_view file) { return std::string(QUIRAL_SCHEMA_DIR) + "/" + std::string(file); }

// The script is read in binary, so its bytes reach the script runner unchanged. A missing file
// throws with the full path.
std::string readSchema(std::string_view file) {
    std::ifstream in(schemaPath(file), std::ios::binary);
    if (!in) throw std::runtime_error("script não encontrado: " + schemaPath(file));
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

namespace {

// Embedded databases are copied from one made per schema script and process: a file copy
// takes milliseconds where creating a database and its tables takes most of a second.
class TemplateCache {
public:
    // The lock is held through creation, so two threads asking for the same script build only one
    // template. Names follow the number of templates already made (template-0, template-1, …). An
    // empty schema name gives an empty database. The returned reference stays valid because
    // std::map never moves its nodes.
    const std::string& templateFor(std::string_view schemaFile) {
        std::lock_guard lock(mutex_);
        auto found = templates_.find(std::string(schemaFile));
        if (found != templates_.end()) return found->second;
        if (!folder_) folder_ = std::make_unique<TempDir>();
        std::string name = folder_->file("template-" + std::to_string(templates_.size()) + ".fdb");
        db::createDatabase(name, db::Credentials{});
        if (!schemaFile.empty()) {
            db::Connection connection;
            connection.setDatabaseName(name);
            connection.connect();
            db::runScript(connection, readSchema(schemaFile));
        }
        return templates_.emplace(std::string(schemaFile), name).first->second;
    }

private:
    std::mutex mutex_;
    std::unique_ptr<TempDir> folder_;
    std::map<std::string, std::string> templates_;
};

// Created on first use and kept until the process ends, along with its folder of templates.
TemplateCache& templateCache() {
    static TemplateCache cache;
    return cache;
}

} // namespace

// Each object gets its own new folder, so copy_file never finds an existing test.fdb. Embedded
// databases keep default credentials.
FirebirdTestDatabase FirebirdTestDatabase::embedded(std::string_view schemaFile) {
    FirebirdTestDatabase db;
    db.folder_ = std::make_unique<TempDir>();
    db.name_ = db.folder_->file("test.fdb");
    std::filesystem::copy_file(templateCache().templateFor(schemaFile), db.name_);
    return db;
}

// dropOnServer_ is set only after create succeeds, so the destructor never tries to drop a
// database that was never made.
FirebirdTestDatabase FirebirdTestDatabase::onServer(const ServerInfo& server, std::string_view schemaFile) {
    FirebirdTestDatabase db;
    db.name_ = server.databaseName(uniqueFileName());
    db.credentials_ = server.credentials();
    db.create(schemaFile);
    db.dropOnServer_ = true;
    return db;
}

// On a server the schema runs through exec, on a connection of its own that is closed before this
// returns.
void FirebirdTestDatabase::create(std::string_view schemaFile) {
    db::createDatabase(name_, credentials_);
    if (!schemaFile.empty()) exec(readSchema(schemaFile));
}

// The source keeps an empty name and a cleared drop flag, so its destructor returns at once.
FirebirdTestDatabase::FirebirdTestDatabase(FirebirdTestDatabase&& other) noexcept
    : folder_(std::move(other.folder_)),
      name_(std::move(other.name_)),
      credentials_(std::move(other.credentials_)),
      dropOnServer_(other.dropOnServer_) {
    other.name_.clear();
    other.dropOnServer_ = false;
}

// Every failure is swallowed because a destructor must not throw. Embedded files are removed when
// folder_ deletes its directory.
FirebirdTestDatabase::~FirebirdTestDatabase() {
    if (!dropOnServer_ || name_.empty()) return;
    try {
        db::Connection connection;
        configure(connection);
        connection.connect();
        connection.dropDatabase();
    } catch (...) {
        // The server's folder is emptied by scripts/firebird-server.sh stop anyway.
    }
}

// Each call opens, uses and closes its own connection, so it never shares a transaction with the
// caller's connections.
void FirebirdTestDatabase::exec(std::string_view script) const {
    db::Connection connection;
    configure(connection);
    connection.connect();
    db::runScript(connection, script);
}

void FirebirdTestDatabase::configure(db::Connection& connection) const {
    connection.setDatabaseName(name_);
    connection.setCredentials(credentials_);
}

std::unique_ptr<db::Connection> FirebirdTestDatabase::connect() const {
    auto connection = std::make_unique<db::Connection>();
    configure(*connection);
    connection->connect();
    return connection;
}

// The attachment's parameters carry the read-only switch, so attaching applies the change and the
// attachment is detached at once. The provider is released right after the attach. If detaching
// fails, the attachment is released without an error being raised.
void FirebirdTestDatabase::setReadOnly(bool readOnly) const {
    db::fb::XpbBuilder dpb(Firebird::IXpbBuilder::DPB);
    db::fb::addAttachmentParameters(dpb, credentials_);
    dpb.integer(isc_dpb_set_db_readonly, readOnly ? 1 : 0);
    db::fb::Status status;
    Firebird::IProvider* provider = db::fb::master()->getDispatcher();
    Firebird::IAttachment* attachment = provider->attachDatabase(&status, name_.c_str(), dpb.length(), dpb.buffer());
    provider->release();
    if (status.failed()) {
        if (attachment) attachment->release();
        status.raise(credentials_.password);
    }
    attachment->detach(&status);
    if (status.failed()) attachment->release();
}

} // namespace quiral::test
