#pragma once

// The private state behind Connection, Transaction and Query. A connection knows its
// transactions and a transaction its queries, so that disconnecting rolls back and frees
// what depends on the attachment, and a handle never outlives the object that owns it.

#include <firebird/Interface.h>

#include <cstdint>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "db/fb_client.h"
#include "db/firebird.h"
#include "db/sql_parameters.h"

namespace quiral::db {

struct Connection::Impl {
    std::string databaseName;
    Credentials credentials;
    Firebird::IProvider* provider = nullptr;
    Firebird::IAttachment* attachment = nullptr;
    // Guards `attachment` against a cancel sent from another thread while it is set or freed.
    std::mutex attachmentMutex;
    std::vector<Transaction::Impl*> transactions;

    ~Impl();
    bool convertsWin1252() const;
    std::string toClient(std::string_view utf8) const;
    std::string fromClient(std::string_view bytes) const;
    Firebird::IAttachment* requireAttachment() const;  // throws when not connected
    void disconnect() noexcept;
};

struct Transaction::Impl {
    Connection* owner = nullptr;
    Connection::Impl* connection = nullptr;  // null once the connection is gone
    Firebird::ITransaction* handle = nullptr;
    std::vector<Query::Impl*> queries;

    ~Impl();
    Connection::Impl& requireConnection() const;
    void start();
    void finish(bool commit);              // commit or roll back; closes the cursors first
    void rollbackQuietly() noexcept;
    void closeCursors() noexcept;
    void releaseStatements() noexcept;     // before the attachment goes away
};

struct ParamValue {
    enum class Kind { Null, Text, Int, Scaled, Double, Date, Timestamp };
    Kind kind = Kind::Null;
    std::string text;          // UTF-8
    std::int64_t integer = 0;  // Int, and Scaled as ten-thousandths
    double real = 0.0;
    int date = 0;              // ISC_DATE
    unsigned time = 0;         // ISC_TIME
};

struct Column {
    std::string name;  // alias as the server describes it
    unsigned type = 0;
    int subType = 0;
    unsigned length = 0;
    int scale = 0;
    unsigned charset = 0;
    unsigned offset = 0;
    unsigned nullOffset = 0;
};

struct Query::Impl {
    Transaction::Impl* transaction = nullptr;  // null once the transaction is gone
    std::string sql;
    ParsedSql parsed;
    std::vector<std::string> paramNames;   // distinct parameters; "" for a '?' marker
    std::vector<int> markerParam;          // parameter of each marker, in text order
    std::vector<ParamValue> values;

    Firebird::IStatement* statement = nullptr;
    unsigned statementType = 0;
    Firebird::IMessageMetadata* inputMetadata = nullptr;
    Firebird::IMessageMetadata* outputMetadata = nullptr;
    std::vector<Column> columns;
    std::vector<unsigned char> row;
    Firebird::IResultSet* cursor = nullptr;
    // The status of each fetch, made once: a status from the client is a heap object, and
    // fetches run by the million.
    fb::Status fetchStatus;
    bool active = false;
    bool atEnd = true;
    bool hasRow = false;
    bool singleRow = false;  // a statement that returns one row without a cursor

    ~Impl();
    Transaction::Impl& requireTransaction() const;
    Connection::Impl& requireConnection() const;
    void parse(std::string text);
    void prepare();
    void close() noexcept;
    void releaseStatement() noexcept;
    int paramIndex(std::string_view name) const;
    int columnIndex(std::string_view name) const;
    const Column& column(int index) const;
    bool isSelect() const;

    // The description of the last input message, kept while the next values have the same
    // kinds and fit the same lengths (the usual case for a statement run many times).
    struct InputSlot {
        ParamValue::Kind kind;
        unsigned length;
        bool operator==(const InputSlot&) const = default;
    };
    std::vector<InputSlot> lastInputShape;
    Firebird::IMessageMetadata* lastInputMetadata = nullptr;

    // The input message for the current values; blobs are written in `tra`.
    struct Input {
        Firebird::IMessageMetadata* metadata = nullptr;
        std::vector<unsigned char> buffer;
        Input() = default;
        Input(const Input&) = delete;
        Input& operator=(const Input&) = delete;
        ~Input();
    };
    void buildInput(Input& input, Firebird::ITransaction* tra);
    void open();
    void fetch();
    std::int64_t execute();
};

// Reads a text blob (converted) or a binary one (as it is).
std::string readBlob(Connection::Impl& connection, Firebird::ITransaction* tra, ISC_QUAD id, bool text);
ISC_QUAD writeBlob(Connection::Impl& connection, Firebird::ITransaction* tra, std::string_view bytes);

} // namespace quiral::db
