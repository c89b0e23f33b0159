#pragma once

// What the utility layer needs of a connection, one implementation per database kind.

#include <memory>
#include <string>
#include <string_view>

#include "db/dataset.h"

namespace quiral::db {

class Connection;
class SqliteConnection;

class UtilityBackend {
public:
    virtual ~UtilityBackend() = default;
    // A statement in the connection's current transaction; not yet run.
    virtual std::unique_ptr<Dataset> statement(std::string sql) = 0;
    // A statement to run as a command: inside the explicit transaction when one was started,
    // else on its own, so that runCommand commits it and a failure undoes it.
    virtual std::unique_ptr<Dataset> command(std::string sql) = 0;
    // Runs a dataset made by command(), bound; the rows it touched.
    virtual std::int64_t runCommand(Dataset& command) = 0;
    // A stored procedure with `paramCount` parameters; not yet run.
    virtual std::unique_ptr<Dataset> storedProcedure(const std::string& name, int paramCount) = 0;
    virtual void begin() = 0;
    virtual void commit() = 0;
    virtual void rollback() = 0;
};

std::unique_ptr<UtilityBackend> firebirdBackend(Connection& connection);
std::unique_ptr<UtilityBackend> sqliteBackend(SqliteConnection& connection);

// True for a plain SQL identifier (a letter, then letters, digits, '_' or '$').
bool isPlainIdentifier(std::string_view name);

} // namespace quiral::db
