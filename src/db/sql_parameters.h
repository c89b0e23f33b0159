#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace quiral::db {

// A statement text with its parameter markers turned into the client's '?' form.
// Named markers (":NAME", letters, digits, '_' and '$' after a letter or '_') and plain '?'
// markers are found outside string literals, quoted identifiers and comments.
struct ParsedSql {
    std::string text;                 // every marker replaced by '?'
    std::vector<std::string> markers; // one entry per '?' in `text`: the upper-cased name, or "" for '?'
};

ParsedSql parseSqlParameters(std::string_view sql);

// ASCII upper-casing used for parameter and field names.
std::string upperName(std::string_view name);
bool sameName(std::string_view a, std::string_view b);

} // namespace quiral::db
