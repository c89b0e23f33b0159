#pragma once

// Firebird access over the client library's object-oriented API (firebird/Interface.h).
// Text crosses this interface as UTF-8; the attachment's character set (lc_ctype, WIN1252 by
// default) is converted at the edge. Every handle is owned by an RAII object.

#include <cstdint>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "core/date_time.h"
#include "core/money.h"
#include "core/operation_error.h"

namespace quiral::db {

// The Firebird client's error, by its first error code and text, in Portuguese: a database
// file that does not exist, a server that does not answer, a login refused, a file that is
// not a database, a row locked by another station, ...; the text is kept as the original.
ErrorReason firebirdReason(std::intptr_t gdsCode, const std::string& text);
// "Não foi possível conectar ao banco de dados <name>": the headline of a failed connect.
std::string connectingHeadline(std::string_view databaseName);

// A failure reported by the Firebird client; what() is the client's own error text
// (converted to UTF-8). Never contains a password.
// reason() says it in Portuguese (firebirdReason).
class FirebirdError : public ReasonedError {
public:
    FirebirdError(const std::string& message, std::intptr_t gdsCode = 0)
        : ReasonedError(message, firebirdReason(gdsCode, message)), gdsCode_(gdsCode) {}
    std::intptr_t gdsCode() const { return gdsCode_; }
    // The attachment is gone (the server stopped, the network failed): nothing more can be
    // done on it, and a new connect() is needed once the server is back.
    bool connectionLost() const;
    // A write refused because the database is in read-only mode.
    bool readOnlyDatabase() const;

private:
    std::intptr_t gdsCode_;
};

struct Credentials {
    std::string user = "SYSDBA";
    std::string password;           // empty: the client's ISC_PASSWORD / none for embedded
    std::string charset = "WIN1252"; // lc_ctype
};

class Connection {
public:
    Connection();
    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    // Database name exactly as the client takes it: a local path (embedded) or host:path.
    // Takes effect at the next connect().
    void setDatabaseName(std::string name);
    const std::string& databaseName() const;
    void setCredentials(Credentials credentials);
    const Credentials& credentials() const;

    void connect();     // throws FirebirdError; no login prompt ever
    void disconnect();  // rolls back open transactions, closes statements; never throws
    bool connected() const;
    // Asks the server to stop the statement that runs on this connection now; the call that
    // runs it then fails with the client's "operation was cancelled" error. Callable from any
    // thread; does nothing when not connected or when nothing runs.
    void cancelOperation() noexcept;
    // Removes the connected database file and disconnects (test and set-up tools only).
    void dropDatabase();

    struct Impl;
    Impl& impl();

private:
    std::unique_ptr<Impl> impl_;
};

// read_committed, rec_version, nowait. Rolls back in its destructor unless committed.
class Transaction {
public:
    explicit Transaction(Connection& connection);
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;

    void start();          // no-op when active
    void commit();         // closes the cursors of its queries first; no-op when not active
    void commitRetaining();
    void rollback();       // as commit; never needed before destruction
    bool active() const;
    Connection& connection();

    struct Impl;
    Impl& impl();

private:
    std::unique_ptr<Impl> impl_;
};

class Field;
class Param;

// A statement with named (:NAME, any letter case) or positional (?) parameters, used like
// the data module's queries: Close, SQL text, parameters, Open, walk rows, fields by name.
// Starts its transaction when needed.
class Query {
public:
    explicit Query(Transaction& transaction);
    ~Query();
    Query(const Query&) = delete;
    Query& operator=(const Query&) = delete;

    void close();
    // Closes. A different text drops the prepared statement and the bound values; the same
    // text keeps both. The statement is prepared on first use and kept.
    void setSql(std::string sql);
    const std::string& sql() const;
    void prepare();

    // Parameters never bound are written as null.
    Param param(std::string_view name);  // by name, any letter case; throws when unknown
    Param param(int index);              // 0-based, in text order
    int paramCount();

    void open();                 // runs a select; positioned on the first row
    bool active() const;
    bool eof() const;
    void next();
    Field field(std::string_view name) const;  // any letter case; throws when unknown
    Field field(int index) const;
    int fieldCount() const;
    std::string fieldName(int index) const;

    // Runs a statement without a result set; returns the rows it touched.
    std::int64_t execute();

    struct Impl;

private:
    std::unique_ptr<Impl> impl_;
};

class Param {
public:
    void setNull();
    void setString(std::string_view value);
    void setInt(std::int64_t value);
    void setMoney(Money value);
    void setDouble(double value);
    void setDate(const Date& value);
    void setDateTime(const DateTime& value);

    Query::Impl* query;
    int index;
};

class Field {
public:
    bool isNull() const;
    // Numbers and dates rendered as plain text: "12.50" (a scaled numeric with its own
    // decimals), "2024-02-29", "2024-02-29 23:59:58", "07:05:03". A CHAR value keeps the blanks
    // that pad it to its declared length, as the client returns it; callers trim where needed.
    // A text blob is read in the query's transaction, which must still be active.
    std::string asString() const;
    // The same text without a copy where the bytes need no conversion: a CHAR or VARCHAR in
    // plain ASCII or in an attachment whose character set is not converted (for reading many
    // rows). Anything else is converted into `buffer`, which the view then shows. The view
    // lasts until the query moves or `buffer` changes.
    std::string_view asStringView(std::string& buffer) const;
    std::int64_t asInt() const;         // 0 for null; halves of scaled/float values away from zero
    Money asMoney() const;              // exact for scaled numerics; 0 for null
    double asDouble() const;
    DateTime asDateTime() const;        // date, timestamp or time; zero for null
    std::string name() const;

    const Query::Impl* query;
    int index;
};

} // namespace quiral::db
