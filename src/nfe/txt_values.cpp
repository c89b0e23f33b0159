/*
 * Converts the raw text of TXT fields into values. It trims leading blanks, decodes entity
 * references or strips a CDATA wrapper, and parses unsigned and signed integers, decimals with
 * either separator, and fixed-position dates and times. Private helpers do the replace-all pass,
 * the hex-reference decoding and the integer read of a substring. The parsers return nullopt on
 * bad input, and throwInvalidContent is the raising path for callers.
 */
#include "nfe/txt_values.h"

#include <charconv>
#include <limits>
#include <stdexcept>

#include "core/text_helpers.h"
#include "core/win1252.h"

namespace quiral::nfe::txt {
namespace {

// Single left-to-right pass over the original string: replaced text is not searched again in this
// call. When nothing matches, start stays 0 and s is left as is.
void SubstituirTodos(std::string& s, std::string_view de, std::string_view para) {
    std::string out;
    std::size_t start = 0;
    for (std::size_t p = s.find(de); p != std::string::npos; p = s.find(de, start)) {
        out.append(s, start, p - start);
        out += para;
        start = p + de.size();
    }
    if (start == 0) return;
    out.append(s, start);
    s = std::move(out);
}

// Only the first occurrence is erased.
void removeFirst(std::string& s, std::string_view parte) {
    std::size_t p = s.find(parte);
    if (p != std::string::npos) s.erase(p, parte.size());
}

int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// "&#x...;" references: every two hexadecimal digits are one Windows-1252 byte; digits that
// do not make whole bytes stand for themselves.
std::string DecodificarReferenciasHex(const std::string& s) {
    std::string out;
    std::size_t start = 0;
    while (true) {
        std::size_t p = s.find("&#x", start);
        // With no "&#x", or no ";" after it, the rest of the string is copied unchanged.
        std::size_t end = p == std::string::npos ? p : s.find(';', p + 3);
        if (end == std::string::npos) break;
        out.append(s, start, p - start);
        std::string_view digits(s.data() + p + 3, end - p - 3);
        std::string bytes;
        // "&#x4142;" yields bytes 0x41 0x42, giving "AB". "&#x414;" has an odd digit count, so
        // "414" is kept and "&#x" and ";" are dropped.
        bool valid = digits.size() % 2 == 0;
        for (std::size_t i = 0; valid && i < digits.size(); i += 2) {
            int high = hexValue(digits[i]);
            int low = hexValue(digits[i + 1]);
            valid = high >= 0 && low >= 0;
            bytes += static_cast<char>(high * 16 + low);
        }
        out += valid ? win1252ToUtf8(bytes) : std::string(digits);
        start = end + 1;
    }
    out.append(s, start);
    return out;
}

std::optional<int> Parte(std::string_view s, std::size_t start1, std::size_t size) {
    // start1 counts from 1. A tail shorter than size is parsed as it is: in "2024-1", Parte(s, 6,
    // 2) reads "1".
    if (start1 - 1 >= s.size()) return std::nullopt;
    return parseInteger(s.substr(start1 - 1, size));
}

} // namespace

std::string_view withoutLeadingBlanks(std::string_view s) {
    std::size_t i = 0;
    while (i < s.size() && static_cast<unsigned char>(s[i]) <= ' ') ++i;
    return s.substr(i);
}

std::string decodeEntities(std::string s) {
    // Only the first "<![CDATA[" and first "]]>" are removed, and nothing else is decoded:
    // "a<![CDATA[&amp;]]>" becomes "a&amp;".
    if (s.find("<![CDATA[") != std::string::npos) {
        removeFirst(s, "<![CDATA[");
        removeFirst(s, "]]>");
        return s;
    }
    SubstituirTodos(s, "&amp;", "&");
    SubstituirTodos(s, "&lt;", "<");
    SubstituirTodos(s, "&gt;", ">");
    SubstituirTodos(s, "&quot;", "\"");
    SubstituirTodos(s, "&#39;", "'");
    return DecodificarReferenciasHex(s);
}

std::optional<int> parseInteger(std::string_view s) {
    if (s.empty()) return std::nullopt;
    int value = 0;
    auto [end, error] = std::from_chars(s.data(), s.data() + s.size(), value);
    // from_chars for int accepts a leading '-', so the front check rejects negatives, "-0"
    // included. Out-of-range values fail through the error code.
    if (error != std::errc{} || end != s.data() + s.size() || s.front() == '-') return std::nullopt;
    return value;
}

std::optional<int> parseSignedInteger(std::string_view s) {
    bool negative = false;
    if (!s.empty() && (s.front() == '+' || s.front() == '-')) {
        negative = s.front() == '-';
        s.remove_prefix(1);
    }
    // A second sign is rejected here because from_chars would accept the '-'. Parsing as long long
    // lets "-2147483648" be negated before the range check.
    if (s.empty() || s.front() == '+' || s.front() == '-') return std::nullopt;
    long long value = 0;
    auto [end, error] = std::from_chars(s.data(), s.data() + s.size(), value);
    if (error != std::errc{} || end != s.data() + s.size()) return std::nullopt;
    if (negative) value = -value;
    if (value < std::numeric_limits<int>::min() || value > std::numeric_limits<int>::max()) return std::nullopt;
    return static_cast<int>(value);
}

std::optional<double> parseDecimal(std::string_view value) {
    // The leading "0" turns an empty value into 0 and ".5" into "0.5".
    std::string text = "0" + std::string(value);
    text = std::string(trimText(text));
    for (char& c : text)
        if (c == ',') c = '.';
    // "1.234,56" becomes "1.234.56", and keeping only the last '.' gives "1234.56".
    std::size_t last = text.rfind('.');
    std::string limpo;
    for (std::size_t i = 0; i < text.size(); ++i)
        if (text[i] != '.' || i == last) limpo += text[i];
    // Signs and exponents fail this check, so "-1" gives nullopt.
    for (char c : limpo)
        if ((c < '0' || c > '9') && c != '.') return std::nullopt;
    double number = 0;
    auto [end, error] = std::from_chars(limpo.data(), limpo.data() + limpo.size(), number, std::chars_format::fixed);
    if (error != std::errc{} || end != limpo.data() + limpo.size()) return std::nullopt;
    return number;
}

std::optional<DateTime> parseDateTime(std::string_view s, bool withTime) {
    // Fixed positions: year 1–4, month 6–7, day 9–10, and hour, minute and second at 12, 15 and
    // 18. Separators are not checked, so "2024/01/02" parses too; tryEncode rejects impossible
    // dates.
    auto year = Parte(s, 1, 4), month = Parte(s, 6, 2), dia = Parte(s, 9, 2);
    if (!year || !month || !dia) return std::nullopt;
    TimeOfDay timeOfDay;
    if (withTime) {
        auto h = Parte(s, 12, 2), m = Parte(s, 15, 2), seg = Parte(s, 18, 2);
        if (!h || !m || !seg) return std::nullopt;
        timeOfDay = {*h, *m, *seg, 0};
    }
    return DateTime::tryEncode(Date{*year, *month, *dia}, timeOfDay);
}

std::optional<DateTime> parseTime(std::string_view s) {
    auto h = Parte(s, 1, 2), m = Parte(s, 4, 2), seg = Parte(s, 7, 2);
    if (!h || !m || !seg) return std::nullopt;
    // Date{} is the date part, so only the time of day carries information.
    return DateTime::tryEncode(Date{}, TimeOfDay{*h, *m, *seg, 0});
}

[[noreturn]] void throwInvalidContent(std::string_view tag, std::string_view value) {
    throw std::runtime_error("Erro ao ler o campo " + std::string(tag) + ". Conteúdo inválido = " + std::string(value));
}

} // namespace quiral::nfe::txt
