#pragma once

// SQLite access over the C API: an RAII connection to an existing file and an RAII prepared
// statement. Errors are SqliteError with SQLite's own message. Text is UTF-8 both ways.

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

#include "core/operation_error.h"

struct sqlite3;
struct sqlite3_stmt;

namespace quiral::db {

// SQLite's error, by its (extended) result code and message, in Portuguese: a missing or
// unopenable file, a file that is not a database, a locked or read-only file, a missing table,
// a required column left empty, ...; the message is kept as the original text.
ErrorReason sqliteReason(int code, const std::string& message);

// what() is SQLite's own message; reason() says it in Portuguese (sqliteReason).
class SqliteError : public ReasonedError {
public:
    SqliteError(const std::string& message, int code) : ReasonedError(message, sqliteReason(code, message)), code_(code) {}
    int code() const { return code_; }

private:
    int code_;
};

enum class SqliteOpen {
    Existing,  // the file must exist (the program's own use)
    Create,    // creates a missing file (tests and set-up tools)
};

class SqliteConnection {
public:
    // Opens the database file for reading and writing, with SQLite's normal file locking;
    // waits up to `busyTimeoutMs` on a lock held elsewhere.
    explicit SqliteConnection(const std::string& path, SqliteOpen mode = SqliteOpen::Existing,
                              int busyTimeoutMs = 2000);
    ~SqliteConnection();
    SqliteConnection(const SqliteConnection&) = delete;
    SqliteConnection& operator=(const SqliteConnection&) = delete;

    // Runs statements without parameters or results (may hold several, separated by ';').
    void exec(const std::string& sql);
    std::int64_t changes() const;
    std::int64_t lastInsertRowId() const;
    sqlite3* handle() const { return db_; }
    const std::string& path() const { return path_; }

private:
    sqlite3* db_ = nullptr;
    std::string path_;
};

class SqliteStatement {
public:
    SqliteStatement(SqliteConnection& connection, std::string_view sql);
    ~SqliteStatement();
    SqliteStatement(const SqliteStatement&) = delete;
    SqliteStatement& operator=(const SqliteStatement&) = delete;

    // Parameters are numbered from 1 (as SQLite numbers "?" markers); names include their
    // prefix (":NOME").
    void bindNull(int index);
    void bindInt(int index, std::int64_t value);
    void bindDouble(int index, double value);
    void bindText(int index, std::string_view value);
    int parameterIndex(std::string_view name) const;  // throws when unknown

    // Advances to the next row: true when a row is there, false when done.
    bool step();
    // Runs a statement that returns no rows; returns the rows it changed.
    std::int64_t execute();
    void reset();  // ready to run again; keeps the bindings

    int columnCount() const;
    std::string columnName(int index) const;
    int columnIndex(std::string_view name) const;  // any letter case; throws when unknown
    bool isNull(int index) const;
    std::int64_t columnInt(int index) const;
    double columnDouble(int index) const;
    std::string columnText(int index) const;  // "" for null

private:
    void check(int rc) const;
    SqliteConnection& connection_;
    sqlite3_stmt* stmt_ = nullptr;
};

} // namespace quiral::db
