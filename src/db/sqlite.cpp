/*
 * Wraps the SQLite C API in a connection and a prepared statement that throw SqliteError on
 * failure, and turns SQLite codes and messages into Portuguese reasons. A SqliteStatement keeps a
 * reference to its connection and reads that handle's last error message when a call fails, so the
 * connection must outlive it. Statements follow SQLite's cycle: bind, step until done, then reset
 * to run again.
 */
#include "db/sqlite.h"

#include <sqlite3.h>

#include <optional>
#include <string_view>

#include "db/sql_parameters.h"

namespace quiral::db {

ErrorReason sqliteReason(int code, const std::string& message) {
    // "no such table: EMPRESAS" -> "EMPRESAS"; "NOT NULL constraint failed: EMPRESAS.razao" -> "razao".
    const auto after = [&](std::string_view prefix) -> std::optional<std::string> {
        // Returns what follows the prefix, cut at the first space, colon, comma or newline, or
        // nullopt when the prefix is absent.
        const auto at = message.find(prefix);
        if (at == std::string::npos) return std::nullopt;
        std::string name = message.substr(at + prefix.size());
        if (const auto end = name.find_first_of(" :,\n"); end != std::string::npos) name.resize(end);
        return name;
    };
    std::string text;
    // The low byte of an extended code is its primary code, so SQLITE_CONSTRAINT_NOTNULL lands in
    // the SQLITE_CONSTRAINT case while the full code still picks the finer text.
    switch (code & 0xFF) {
    case SQLITE_CANTOPEN: text = "o arquivo não existe ou não pode ser aberto"; break;
    case SQLITE_NOTADB: text = "o arquivo não é um banco de dados SQLite"; break;
    case SQLITE_CORRUPT: text = "o arquivo está danificado"; break;
    case SQLITE_BUSY:
    case SQLITE_LOCKED: text = "o arquivo está em uso por outro programa"; break;
    case SQLITE_READONLY: text = "o arquivo é somente leitura"; break;
    case SQLITE_PERM:
    case SQLITE_AUTH: text = "permissão negada"; break;
    case SQLITE_FULL: text = "sem espaço no disco"; break;
    case SQLITE_IOERR: text = "erro de leitura ou gravação no disco"; break;
    case SQLITE_NOMEM: text = "memória insuficiente"; break;
    case SQLITE_CONSTRAINT:
        // Example: "NOT NULL constraint failed: EMPRESAS.razao" gives "EMPRESAS.razao", and the
        // part after the last '.' is "razao". With no '.', rfind gives npos, and npos + 1 wraps to
        // 0, which keeps the whole name.
        if (code == SQLITE_CONSTRAINT_NOTNULL)
            if (auto column = after("NOT NULL constraint failed: "))
                text = "campo obrigatório vazio: " + column->substr(column->rfind('.') + 1);
        if (text.empty() && (code == SQLITE_CONSTRAINT_UNIQUE || code == SQLITE_CONSTRAINT_PRIMARYKEY))
            text = "valor repetido onde só pode haver um";
        if (text.empty()) text = "o banco de dados recusou os valores";
        break;
    // Codes not listed are classified by their message text: a missing table or column is named,
    // and anything else gets a generic text.
    default:
        if (auto table = after("no such table: ")) text = "a tabela " + *table + " não existe";
        else if (auto column = after("no such column: ")) text = "a coluna " + *column + " não existe";
        else text = "erro do banco de dados SQLite";
    }
    return {text, message};
}

namespace {

[[noreturn]] void raise(sqlite3* db, int rc) {
    // Prefers the handle's own message, which is more specific than the generic text for the code.
    std::string message = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
    throw SqliteError(message, rc);
}

} // namespace

SqliteConnection::SqliteConnection(const std::string& path, SqliteOpen mode, int busyTimeoutMs) : path_(path) {
    // With NOMUTEX, SQLite does not serialize calls on this handle, so one connection must not be
    // used by two threads at once.
    int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX;
    if (mode == SqliteOpen::Create) flags |= SQLITE_OPEN_CREATE;
    // sqlite3_open_v2 can return a handle even when it fails. Its message is read before it is
    // closed and the pointer is cleared.
    int rc = sqlite3_open_v2(path.c_str(), &db_, flags, nullptr);
    if (rc != SQLITE_OK) {
        std::string message = db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(rc);
        sqlite3_close(db_);
        db_ = nullptr;
        throw SqliteError(message + ": " + path, rc);
    }
    sqlite3_busy_timeout(db_, busyTimeoutMs);
    // Extended codes are what let sqliteReason tell a NOT NULL failure from a UNIQUE one.
    sqlite3_extended_result_codes(db_, 1);
}

// close_v2 defers the actual close while unfinalized statements remain, instead of failing.
SqliteConnection::~SqliteConnection() { sqlite3_close_v2(db_); }

void SqliteConnection::exec(const std::string& sql) {
    char* error = nullptr;
    int rc = sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, &error);
    if (rc != SQLITE_OK) {
        // The message from sqlite3_exec is allocated by SQLite, so it is copied first and then
        // freed with sqlite3_free.
        std::string message = error ? error : sqlite3_errstr(rc);
        sqlite3_free(error);
        throw SqliteError(message, rc);
    }
}

std::int64_t SqliteConnection::changes() const { return sqlite3_changes(db_); }
std::int64_t SqliteConnection::lastInsertRowId() const { return sqlite3_last_insert_rowid(db_); }

SqliteStatement::SqliteStatement(SqliteConnection& connection, std::string_view sql) : connection_(connection) {
    // Only the first statement in sql is compiled; any text after it is ignored.
    int rc = sqlite3_prepare_v2(connection.handle(), sql.data(), static_cast<int>(sql.size()), &stmt_, nullptr);
    if (rc != SQLITE_OK) raise(connection.handle(), rc);
}

SqliteStatement::~SqliteStatement() { sqlite3_finalize(stmt_); }

void SqliteStatement::check(int rc) const {
    if (rc != SQLITE_OK) raise(connection_.handle(), rc);
}

void SqliteStatement::bindNull(int index) { check(sqlite3_bind_null(stmt_, index)); }
void SqliteStatement::bindInt(int index, std::int64_t value) { check(sqlite3_bind_int64(stmt_, index, value)); }
void SqliteStatement::bindDouble(int index, double value) { check(sqlite3_bind_double(stmt_, index, value)); }

void SqliteStatement::bindText(int index, std::string_view value) {
    // SQLITE_TRANSIENT makes SQLite copy the bytes, so the view does not need to outlive the call.
    check(sqlite3_bind_text64(stmt_, index, value.data(), value.size(), SQLITE_TRANSIENT, SQLITE_UTF8));
}

int SqliteStatement::parameterIndex(std::string_view name) const {
    // SQLite returns 0 for an unknown name, which is turned into a throw. The name must carry its
    // prefix as written in the SQL.
    int index = sqlite3_bind_parameter_index(stmt_, std::string(name).c_str());
    if (index == 0) throw SqliteError("parâmetro não encontrado: " + std::string(name), SQLITE_RANGE);
    return index;
}

bool SqliteStatement::step() {
    int rc = sqlite3_step(stmt_);
    if (rc == SQLITE_ROW) return true;
    if (rc == SQLITE_DONE) return false;
    // The message is read before reset so that it still describes this step's failure.
    std::string message = sqlite3_errmsg(connection_.handle());
    sqlite3_reset(stmt_);
    throw SqliteError(message, rc);
}

std::int64_t SqliteStatement::execute() {
    while (step()) {
    }
    // Any rows are stepped past until SQLITE_DONE; the change count is read and the statement is
    // then reset so it can run again.
    std::int64_t changed = sqlite3_changes(connection_.handle());
    sqlite3_reset(stmt_);
    return changed;
}

void SqliteStatement::reset() { sqlite3_reset(stmt_); }

int SqliteStatement::columnCount() const { return sqlite3_column_count(stmt_); }

std::string SqliteStatement::columnName(int index) const {
    const char* name = sqlite3_column_name(stmt_, index);
    return name ? name : "";
}

int SqliteStatement::columnIndex(std::string_view name) const {
    // A linear scan that ignores case; when names repeat, the first match wins.
    for (int i = 0; i < columnCount(); ++i)
        if (sameName(columnName(i), name)) return i;
    throw SqliteError("coluna não encontrada: " + std::string(name), SQLITE_RANGE);
}

bool SqliteStatement::isNull(int index) const { return sqlite3_column_type(stmt_, index) == SQLITE_NULL; }
std::int64_t SqliteStatement::columnInt(int index) const { return sqlite3_column_int64(stmt_, index); }
double SqliteStatement::columnDouble(int index) const { return sqlite3_column_double(stmt_, index); }

std::string SqliteStatement::columnText(int index) const {
    // The text pointer is fetched before the byte count, as SQLite requires, so the length matches
    // the converted text; a NULL column yields "".
    const unsigned char* text = sqlite3_column_text(stmt_, index);
    if (!text) return {};
    return std::string(reinterpret_cast<const char*>(text), static_cast<std::size_t>(sqlite3_column_bytes(stmt_, index)));
}

} // namespace quiral::db
