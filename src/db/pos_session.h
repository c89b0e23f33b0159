#pragma once

// The point-of-sale database of one terminal, opened for one read-only run: its connection
// and the run's transaction. Nothing is ever written: the transaction is rolled back when the
// session closes. cancel() may be called from any thread to stop the statement that runs.

#include <string>

#include "db/firebird.h"

namespace quiral::db {

class PosSession {
public:
    explicit PosSession(const Credentials& credentials = {});
    ~PosSession();
    PosSession(const PosSession&) = delete;
    PosSession& operator=(const PosSession&) = delete;

    // Disconnects from any earlier database, connects `databaseName` (used unchanged) and
    // starts the run's transaction. Throws FirebirdError; the session is then closed.
    void open(const std::string& databaseName);
    // Rolls back and disconnects. Never throws.
    void close() noexcept;
    bool isOpen() const { return connection_.connected(); }
    // The login of the next open().
    void setCredentials(const Credentials& credentials) { connection_.setCredentials(credentials); }
    const std::string& databaseName() const { return connection_.databaseName(); }

    Transaction& transaction() { return transaction_; }
    bool transactionActive() const { return transaction_.active(); }

    // Thread-safe: stops the statement that runs now (see Connection::cancelOperation).
    void cancel() noexcept { connection_.cancelOperation(); }

private:
    Connection connection_;
    Transaction transaction_{connection_};
};

} // namespace quiral::db
