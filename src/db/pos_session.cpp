/*
 * Opens a terminal's session by always closing any earlier one first and closing again on any
 * failure; close rolls back quietly before disconnecting.
 */
#include "db/pos_session.h"

namespace quiral::db {

PosSession::PosSession(const Credentials& credentials) { connection_.setCredentials(credentials); }

PosSession::~PosSession() { close(); }

void PosSession::open(const std::string& databaseName) {
    close();
    connection_.setDatabaseName(databaseName);
    try {
        connection_.connect();
        transaction_.start();
    } catch (...) {
        close();
        throw;
    }
}

void PosSession::close() noexcept {
    try {
        // A failing rollback is swallowed, so the disconnect below still runs.
        if (transaction_.active()) transaction_.rollback();
    } catch (...) {
    }
    connection_.disconnect();
}

} // namespace quiral::db
