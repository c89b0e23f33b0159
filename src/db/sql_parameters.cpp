/*
 * Rewrites SQL parameter markers into the client's positional '?' form, recording in order which
 * name each position had. It also provides the ASCII-only case folding used to compare those
 * names. Quotes and comments are copied through unchanged, so markers inside them stay as they
 * are.
 */
#include "db/sql_parameters.h"

namespace quiral::db {
namespace {

bool isNameStart(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_';
}

bool isNameChar(char c) { return isNameStart(c) || (c >= '0' && c <= '9') || c == '$'; }

// Only ASCII a-z are folded; every other byte, including non-ASCII ones, is returned unchanged.
char upper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

} // namespace

std::string upperName(std::string_view name) {
    std::string out(name);
    for (char& c : out) c = upper(c);
    return out;
}

// Names of different length never match. The rest is compared byte by byte after folding.
bool sameName(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (upper(a[i]) != upper(b[i])) return false;
    return true;
}

ParsedSql parseSqlParameters(std::string_view sql) {
    ParsedSql out;
    out.text.reserve(sql.size());
    std::size_t i = 0;
    const std::size_t n = sql.size();
    auto copyUntil = [&](std::size_t end) {
        out.text.append(sql.substr(i, end - i));
        i = end;
    };
    while (i < n) {
        char c = sql[i];
        if (c == '\'' || c == '"') {
            // A quote inside is written twice, so the literal simply ends at the next quote
            // and the doubled one starts a new literal.
            std::size_t end = sql.find(c, i + 1);
            copyUntil(end == std::string_view::npos ? n : end + 1);
        } else if (c == '-' && i + 1 < n && sql[i + 1] == '-') {
            std::size_t end = sql.find('\n', i);
            copyUntil(end == std::string_view::npos ? n : end + 1);
        } else if (c == '/' && i + 1 < n && sql[i + 1] == '*') {
            std::size_t end = sql.find("*/", i + 2);
            copyUntil(end == std::string_view::npos ? n : end + 2);
        } else if (c == '?') {
            out.text.push_back('?');
            out.markers.emplace_back();
            ++i;
        } else if (c == ':' && i + 1 < n && isNameStart(sql[i + 1])) {
            std::size_t end = i + 1;
            while (end < n && isNameChar(sql[end])) ++end;
            out.markers.push_back(upperName(sql.substr(i + 1, end - i - 1)));
            out.text.push_back('?');
            i = end;
        } else {
            out.text.push_back(c);
            ++i;
        }
    }
    return out;
}

} // namespace quiral::db
