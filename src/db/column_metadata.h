#pragma once

// The sizes and null rules of a database's columns, read from its own metadata: the databases
// the program writes are not its own, and another installation may declare other sizes.

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "db/firebird.h"

namespace quiral::db {

struct ColumnInfo {
    std::string table;       // as the database names it (upper case for plain names)
    std::string name;
    bool text = false;       // CHAR or VARCHAR
    bool exact = false;      // an integer type, NUMERIC or DECIMAL: holds amounts exactly
    // For a text column, what it holds: characters, or bytes (character sets NONE and
    // OCTETS, which hold whatever bytes the connection sends).
    int capacity = 0;
    bool capacityInBytes = false;
    bool nullable = true;
};

// The columns of some tables, read with one statement.
class ColumnMetadata {
public:
    ColumnMetadata() = default;
    static ColumnMetadata read(Transaction& transaction, const std::vector<std::string>& tables);

    // The column, by table and column name in any letter case; nullptr when unknown.
    const ColumnInfo* find(std::string_view table, std::string_view column) const;

private:
    std::map<std::string, ColumnInfo> columns_;  // "TABLE.COLUMN" in upper case
};

// A UTF-8 text cut, on a character boundary, to what a text column holds once the text is in
// the connection's character set (`charset`, as given to the connection: "WIN1252", "UTF8",
// ...). `length` gets the text's length and `limit` the column's, both in the unit the column
// counts (characters, or bytes of the connection's character set).
struct FittedText {
    std::string text;
    int length = 0;
    int limit = 0;
    bool cut = false;
};
FittedText fitText(std::string_view utf8, const ColumnInfo& column, std::string_view charset);

} // namespace quiral::db
