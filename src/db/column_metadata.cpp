/*
 * Reads the type, size, character set and null rule of the named tables' columns from the Firebird
 * system tables in one query, and keys each column by "TABLE.COLUMN" in upper case for find.
 * fitText then uses a ColumnInfo to cut UTF-8 text to the longest prefix of whole code points that
 * the column holds, counting characters or the bytes the connection's character set will send.
 */
#include "db/column_metadata.h"

#include <algorithm>

#include "core/text_helpers.h"

namespace quiral::db {
namespace {

constexpr int kChar = 14;
constexpr int kVarchar = 37;
// Integer types; NUMERIC and DECIMAL are stored as one of them with a scale.
constexpr int kSmallint = 7;
constexpr int kInteger = 8;
constexpr int kBigint = 16;
constexpr int kCharsetNone = 0;
constexpr int kCharsetOctets = 1;

// The system tables hold names as blank-padded CHAR, so the padding is stripped before the names
// are used as keys.
std::string withoutTrailingBlanks(std::string s) {
    while (!s.empty() && s.back() == ' ') s.pop_back();
    return s;
}

bool sameCharset(std::string_view a, std::string_view b) { return equalsIgnoringAsciiCase(a, b); }

// Bytes of one code point (UTF-8 lead byte) once in the connection's character set.
int clientBytes(std::string_view charset, std::size_t utf8Length) {
    // In a UTF-8 connection a code point costs as many bytes as its UTF-8 form.
    if (sameCharset(charset, "UTF8") || sameCharset(charset, "UNICODE_FSS")) return static_cast<int>(utf8Length);
    // Single-byte sets (WIN1252, ISO8859_1, ...): one byte a character.
    return 1;
}

// Takes the length from the lead byte. A continuation byte or any other byte below 0xC0 counts as
// 1, so stray bytes advance one at a time.
std::size_t codePointLength(unsigned char lead) {
    if (lead >= 0xF0) return 4;
    if (lead >= 0xE0) return 3;
    if (lead >= 0xC0) return 2;
    return 1;
}

} // namespace

ColumnMetadata ColumnMetadata::read(Transaction& transaction, const std::vector<std::string>& tables) {
    ColumnMetadata out;
    if (tables.empty()) return out;
    std::string sql =
        "select rf.RDB$RELATION_NAME, rf.RDB$FIELD_NAME, f.RDB$FIELD_TYPE, f.RDB$CHARACTER_LENGTH, f.RDB$FIELD_LENGTH, "
        "f.RDB$CHARACTER_SET_ID, coalesce(rf.RDB$NULL_FLAG, f.RDB$NULL_FLAG, 0) "
        "from RDB$RELATION_FIELDS rf join RDB$FIELDS f on f.RDB$FIELD_NAME = rf.RDB$FIELD_SOURCE "
        "where rf.RDB$RELATION_NAME in (";
    // One placeholder per table; two tables give "in (?, ?)".
    for (std::size_t i = 0; i < tables.size(); ++i) sql += i ? ", ?" : "?";
    sql += ")";
    Query q(transaction);
    q.setSql(sql);
    // Names are bound in upper case, which is the form the system tables use for plain names.
    for (std::size_t i = 0; i < tables.size(); ++i) q.param(static_cast<int>(i)).setString(upperAscii(tables[i]));
    for (q.open(); !q.eof(); q.next()) {
        ColumnInfo c;
        c.table = withoutTrailingBlanks(q.field(0).asString());
        c.name = withoutTrailingBlanks(q.field(1).asString());
        const auto type = q.field(2).asInt();
        c.text = type == kChar || type == kVarchar;
        c.exact = type == kSmallint || type == kInteger || type == kBigint;
        const auto charset = q.field(5).asInt();
        c.capacityInBytes = charset == kCharsetNone || charset == kCharsetOctets;
        // Columns in NONE or OCTETS, and columns without a character length, take
        // RDB$FIELD_LENGTH, which is in bytes.
        const bool byChars = !q.field(3).isNull() && !c.capacityInBytes;
        c.capacity = static_cast<int>(byChars ? q.field(3).asInt() : q.field(4).asInt());
        // The column's own null flag wins over the domain's, and no flag at all means nullable.
        c.nullable = q.field(6).asInt() == 0;
        out.columns_.emplace(c.table + "." + c.name, std::move(c));
    }
    return out;
}

const ColumnInfo* ColumnMetadata::find(std::string_view table, std::string_view column) const {
    // Both parts are upper-cased, so lookups ignore letter case just as the stored keys do.
    const auto it = columns_.find(upperAscii(table) + "." + upperAscii(column));
    return it == columns_.end() ? nullptr : &it->second;
}

FittedText fitText(std::string_view utf8, const ColumnInfo& column, std::string_view charset) {
    FittedText out;
    out.limit = column.capacity;
    std::size_t keep = 0;  // bytes of the UTF-8 text that fit
    int used = 0;
    int length = 0;
    for (std::size_t i = 0; i < utf8.size();) {
        const std::size_t n = std::min(codePointLength(static_cast<unsigned char>(utf8[i])), utf8.size() - i);
        const int cost = column.capacityInBytes ? clientBytes(charset, n) : 1;
        // The length counts every code point, including those past the limit.
        length += cost;
        // keep == i stops keeping after the first code point that does not fit, so the result is
        // always a prefix. For example, capacity 3 in bytes over UTF8 with "aéb": a (1) and é (2)
        // fill 3, b is dropped, length 4, cut true, text "aé".
        if (used + cost <= column.capacity && keep == i) {
            used += cost;
            keep = i + n;
        }
        i += n;
    }
    out.length = length;
    out.cut = keep < utf8.size();
    out.text = std::string(utf8.substr(0, keep));
    return out;
}

} // namespace quiral::db
