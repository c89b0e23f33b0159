#pragma once

// Running SQL scripts (the schema files under src/db/schema) and creating databases.

#include <string>
#include <string_view>
#include <vector>

#include "db/firebird.h"

namespace quiral::db {

// The statements of a script: split on ';' outside string literals, quoted identifiers and
// comments; blank statements (only spaces or comments) are dropped. No SET TERM support.
std::vector<std::string> splitScript(std::string_view script);

// Runs every statement of the script on a connected connection, each in its own transaction
// committed at once (so that tables created earlier are usable by later inserts). "COMMIT"
// statements are skipped for that reason. Throws FirebirdError naming the failed statement.
void runScript(Connection& connection, std::string_view script);

// Creates a new database (character set WIN1252, dialect 3, default page size, forced writes
// off) at `name` (a local path = embedded, or host:path through a server). Fails when the
// file exists. The new database is not kept attached.
void createDatabase(const std::string& name, const Credentials& credentials);

} // namespace quiral::db
