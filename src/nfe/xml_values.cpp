#include "nfe/xml_values.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>

#include "core/win1252.h"
#include "nfe/text_search.h"

namespace quiral::nfe::field_value {

namespace {

constexpr std::size_t npos = std::string_view::npos;

// Substring by 1-based position and count, clamped to the text as the classic Copy is.
std::string_view copy1(std::string_view s, std::size_t pos1, std::size_t count) {
    // Position 0 is treated as 1, a position past the end gives an empty view, and substr clamps
    // the count, so copy1("2024", 3, 5) gives "24".
    if (pos1 < 1) pos1 = 1;
    if (pos1 > s.size()) return {};
    return s.substr(pos1 - 1, count);
}

// Only the first occurrence is replaced; when `from` is absent it returns false and leaves s
// untouched.
bool replaceFirst(std::string& s, std::string_view from, std::string_view to) {
    std::size_t p = s.find(from);
    if (p == npos) return false;
    s.replace(p, from.size(), to);
    return true;
}

// Accepts either case; -1 for any other character is the failure signal that callers test.
int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}
// The quoted text is converted to UTF-8 because the field bytes are Windows-1252.
[[noreturn]] void integerError(std::string_view text) {
    throw FieldConversionError("'" + ansiToUtf8(text) + "' não é um valor inteiro válido");
}

[[noreturn]] void dateError(std::string_view text) {
    throw FieldConversionError("Data ou hora inválida: '" + ansiToUtf8(text) + "'");
}

// When tryEncode rejects the combination, for example month 13 or 30 February, the date error
// quotes the original field text.
DateTime encodeOrThrow(const Date& d, const TimeOfDay& t, std::string_view text) {
    auto v = DateTime::tryEncode(d, t);
    if (!v) dateError(text);
    return *v;
}

// The decimal rule's text: "." and "," are both the separator; of several, only the last
// one stays. Written with "." into `out`.
void normaliseSeparators(std::string_view t, std::string& out) {
    // Example: "1.234,56" has two separators, becomes "1.234.56", and then loses the first "." to
    // give "1234.56"; a single separator is only turned into ".".
    out.assign(t.data(), t.size());
    std::size_t seps = 0;
    for (char& c : out)
        if (c == '.' || c == ',') {
            c = '.';
            ++seps;
        }
    if (seps > 1) {
        std::string tmp;
        tmp.reserve(out.size());
        std::size_t skip = seps - 1;
        for (char c : out) {
            if (c == '.' && skip > 0) {
                --skip;
                continue;
            }
            tmp += c;
        }
        out.swap(tmp);
    }
}

// A floating-point text as the system's text-to-float conversion accepts it: sign, digits
// with one optional "." (at least one digit), optional exponent. The parts are reported
// for the exact fast path.
struct ParsedNumber {
    bool negative = false;
    std::string_view integerDigits;   // digits before the separator
    std::string_view decimalDigits;   // digits after it
    bool exponent = false;
    // Starts right after the sign, so it still holds the digits, separator and exponent;
    // std::from_chars accepts no leading '+', which is why the sign is kept apart.
    std::string_view unsignedText;  // the text without its sign, for the full conversion
};

// Example: "-12.5e3" gives negative, integerDigits "12", decimalDigits "5" and exponent set. It
// returns false for an empty text, an exponent marker with no digits ("1e") or any trailing
// character.
bool parseNumber(std::string_view s, ParsedNumber& n) {
    std::size_t i = 0;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) n.negative = s[i++] == '-';
    n.unsignedText = s.substr(i);
    std::size_t a = i;
    while (i < s.size() && s[i] >= '0' && s[i] <= '9') ++i;
    n.integerDigits = s.substr(a, i - a);
    if (i < s.size() && s[i] == '.') {
        std::size_t b = ++i;
        while (i < s.size() && s[i] >= '0' && s[i] <= '9') ++i;
        n.decimalDigits = s.substr(b, i - b);
    }
    // With both digit runs empty there is no mantissa, so "." or ".e5" is refused before the
    // exponent is looked at.
    if (n.integerDigits.empty() && n.decimalDigits.empty()) return false;
    if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
        n.exponent = true;
        ++i;
        if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
        std::size_t c = i;
        while (i < s.size() && s[i] >= '0' && s[i] <= '9') ++i;
        if (i == c) return false;
    }
    return i == s.size();
}

double toDouble(const ParsedNumber& n) {
    double v = 0;
    auto r = std::from_chars(n.unsignedText.data(), n.unsignedText.data() + n.unsignedText.size(), v,
                             std::chars_format::general);
    // from_chars reports out-of-range for both overflow and underflow; a nonzero digit before the
    // separator selects infinity, otherwise 0.0. The sign is applied afterwards in either case.
    if (r.ec == std::errc::result_out_of_range) {
        // Overflow gives infinity, underflow zero, as the floating-point conversion does.
        bool grande = false;
        for (char c : n.integerDigits)
            if (c != '0') grande = true;
        v = grande ? std::numeric_limits<double>::infinity() : 0.0;
    }
    return n.negative ? -v : v;
}

Money moneyFromDouble(double v) {
    // Outside the range of the fixed-point type the value cannot be held: 0.
    if (!std::isfinite(v) || std::fabs(v) * Money::kScale >= 9.2e18) return Money{};
    return Money::fromDouble(v);
}

} // namespace

std::string ansiToUtf8(std::string_view ansi) {
    // ASCII-only text is returned without going through the Windows-1252 table.
    if (firstNonAscii(ansi) == npos) return std::string(ansi);
    return win1252ToUtf8(ansi);
}

std::string text(std::string_view raw) {
    std::string s(raw);
    // When CDATA is present, only the first "<![CDATA[" and the first "]]>" are removed and no
    // entity decoding follows, so "&amp;" inside CDATA stays as written.
    if (s.find('<') != npos && s.find("<![CDATA[") != npos) {
        replaceFirst(s, "<![CDATA[", "");
        replaceFirst(s, "]]>", "");
        return std::string(stripBlanks(s));
    }
    // Without any '&' there is nothing to decode, and the text is only trimmed.
    if (s.find('&') == npos) return std::string(stripBlanks(s));
    // Named references are replaced everywhere, one kind after another in this order.
    replaceEvery(s, "&amp;", "&");
    replaceEvery(s, "&lt;", "<");
    replaceEvery(s, "&gt;", ">");
    replaceEvery(s, "&quot;", "\"");
    replaceEvery(s, "&#39;", "'");
    // Each "&#xHH...;" becomes the raw bytes of its digit pairs, so "&#x41;" gives "A". An odd
    // digit count or a non-hex digit keeps just the digits ("&#xZ;" gives "Z"). A reference with
    // no ';' ends the loop, and scanning resumes past the inserted text.
    for (std::size_t from = 0;;) {
        std::size_t p = s.find("&#x", from);
        if (p == npos) break;
        std::size_t end = s.find(';', p + 3);
        if (end == npos) break;
        std::string_view digits = std::string_view(s).substr(p + 3, end - p - 3);
        bool valid = !digits.empty() && digits.size() % 2 == 0;
        for (char c : digits)
            if (hexValue(c) < 0) valid = false;
        std::string troca;
        if (valid) {
            for (std::size_t i = 0; i < digits.size(); i += 2)
                troca += static_cast<char>(hexValue(digits[i]) * 16 + hexValue(digits[i + 1]));
        } else {
            troca.assign(digits);
        }
        s.replace(p, end + 1 - p, troca);
        from = p + troca.size();
    }
    return std::string(stripBlanks(s));
}

// Every non-digit is ignored, sign included, and leading zeros are skipped, so "-0042a" gives 42.
// An 11th significant digit returns 0 at once, which keeps v within 64 bits; a 10-digit value
// above INT32_MAX also gives 0.
std::int32_t integer(std::string_view raw) {
    std::uint64_t v = 0;
    std::size_t significativos = 0;
    for (char c : raw) {
        if (c < '0' || c > '9') continue;
        if (significativos == 0 && c == '0') continue;
        if (++significativos > 10) return 0;
        v = v * 10 + static_cast<std::uint64_t>(c - '0');
    }
    return v > static_cast<std::uint64_t>(std::numeric_limits<std::int32_t>::max()) ? 0 : static_cast<std::int32_t>(v);
}

bool decimal(std::string_view raw, double& value) {
    // value is zeroed first, so it is 0 on every false return; a blank text is a valid 0.
    value = 0;
    const std::string_view t = stripBlanks(raw);
    if (t.empty()) return true;
    std::string normal;
    normaliseSeparators(t, normal);
    ParsedNumber n;
    if (!parseNumber(normal, n)) return false;
    value = toDouble(n);
    return true;
}

Money decimalMoney(std::string_view raw) {
    const std::string_view t = stripBlanks(raw);
    if (t.empty()) return Money{};
    {
        // The usual text, digits with at most one "." or "," and up to four decimals, read
        // exactly; the value is the one the general rule gives.
        std::int64_t integer = 0;
        std::int64_t fraction = 0;
        std::size_t integerDigitCount = 0;
        std::size_t decimalDigits = 0;
        bool separator = false;
        // Texts over 15 characters, a sign, a second separator or any other character leave the
        // exact fast path.
        bool plain = t.size() <= 15;
        for (std::size_t i = 0; plain && i < t.size(); ++i) {
            const char c = t[i];
            if (c >= '0' && c <= '9') {
                if (separator) {
                    fraction = fraction * 10 + (c - '0');
                    ++decimalDigits;
                } else {
                    integer = integer * 10 + (c - '0');
                    ++integerDigitCount;
                }
            } else if ((c == '.' || c == ',') && !separator) {
                separator = true;
            } else {
                plain = false;
            }
        }
        // Example: "12,5" gives integer 12, fraction 5 and one decimal; the fraction is padded to
        // 5000. A lone "." or "," has no digit, falls through, and parseNumber then refuses it,
        // giving 0.
        if (plain && decimalDigits <= 4 && integerDigitCount + decimalDigits > 0) {
            for (std::size_t k = decimalDigits; k < 4; ++k) fraction *= 10;
            return Money::fromRaw(integer * Money::kScale + fraction);
        }
    }
    // The general path covers signs, exponents, several separators and long texts.
    std::string normal;
    normaliseSeparators(t, normal);
    ParsedNumber n;
    if (!parseNumber(normal, n)) return Money{};
    // Up to 15 significant digits with at most 4 decimals: the double nearest the text,
    // scaled and rounded, is the exact value, so it is computed exactly.
    std::string_view integerDigits = n.integerDigits;
    while (!integerDigits.empty() && integerDigits.front() == '0') integerDigits.remove_prefix(1);
    // Without an exponent, with at most 4 decimals and at most 11 integer digits after leading
    // zeros, the value is built in integers. Example: "-1.234,5" normalises to "-1234.5" and gives
    // -(1234 * kScale + 5000).
    if (!n.exponent && n.decimalDigits.size() <= 4 && integerDigits.size() <= 11) {
        std::int64_t scaled = 0;
        for (char c : integerDigits) scaled = scaled * 10 + (c - '0');
        std::int64_t frac = 0;
        for (char c : n.decimalDigits) frac = frac * 10 + (c - '0');
        for (std::size_t k = n.decimalDigits.size(); k < 4; ++k) frac *= 10;
        scaled = scaled * Money::kScale + frac;
        return Money::fromRaw(n.negative ? -scaled : scaled);
    }
    // Exponents, more than 4 decimals or longer integer parts go through the double conversion
    // instead.
    return moneyFromDouble(toDouble(n));
}

// Skips leading spaces, then one sign, then a base marker "$", "0x" or "x" in either case, which
// selects hexadecimal. At least one digit must follow and nothing else may. The running value is
// capped at 0xFFFFFFFF, so it never wraps.
std::int32_t strToInt(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size() && text[i] == ' ') ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    int base = 10;
    if (i < text.size() && text[i] == '$') {
        base = 16;
        ++i;
    } else if (i + 1 < text.size() && text[i] == '0' && (text[i + 1] == 'x' || text[i + 1] == 'X')) {
        base = 16;
        i += 2;
    } else if (i < text.size() && (text[i] == 'x' || text[i] == 'X')) {
        base = 16;
        ++i;
    }
    if (i == text.size()) integerError(text);
    std::uint64_t v = 0;
    for (; i < text.size(); ++i) {
        int d = base == 16 ? hexValue(text[i]) : (text[i] >= '0' && text[i] <= '9' ? text[i] - '0' : -1);
        if (d < 0) integerError(text);
        v = v * static_cast<std::uint64_t>(base) + static_cast<std::uint64_t>(d);
        if (v > 0xFFFFFFFFull) integerError(text);
    }
    // Hexadecimal is taken as a 32-bit pattern: "$FFFFFFFF" gives -1, and a minus sign negates
    // that pattern modulo 2^32.
    if (base == 16) {
        auto u = static_cast<std::uint32_t>(v);
        std::int32_t r;
        std::memcpy(&r, &u, sizeof r);
        return negative ? static_cast<std::int32_t>(0u - u) : r;
    }
    // Decimal keeps the signed range: "-2147483648" is accepted and "2147483648" raises.
    if (negative) {
        if (v > 2147483648ull) integerError(text);
        return static_cast<std::int32_t>(-static_cast<std::int64_t>(v));
    }
    if (v > 2147483647ull) integerError(text);
    return static_cast<std::int32_t>(v);
}

DateTime date(std::string_view raw) {
    // An empty text gives the default DateTime. The separators at positions 5 and 8 are never
    // checked, so "2024/03/15" reads like "2024-03-15".
    if (raw.empty()) return DateTime{};
    Date d;
    d.year = strToInt(copy1(raw, 1, 4));
    d.month = strToInt(copy1(raw, 6, 2));
    d.day = strToInt(copy1(raw, 9, 2));
    return encodeOrThrow(d, {}, raw);
}

DateTime dateTime(std::string_view raw) {
    if (raw.empty()) return DateTime{};
    Date d;
    TimeOfDay h;
    // Seconds are optional: a missing or non-numeric seconds part gives 0, while hours and minutes
    // must still be numbers.
    auto seconds = [](std::string_view s) {
        try {
            return strToInt(s);
        } catch (const FieldConversionError&) {
            return 0;
        }
    };
    // A "/" anywhere selects the day-first layout. The time starts at position 12 when raw[10] is
    // 'T' or a blank, and at 11 otherwise, as in "15/03/202410:20:30".
    if (raw.find('/') != npos) {
        d.day = strToInt(copy1(raw, 1, 2));
        d.month = strToInt(copy1(raw, 4, 2));
        d.year = strToInt(copy1(raw, 7, 4));
        const bool separated = raw.size() >= 11 && (raw[10] == 'T' || raw[10] == ' ');
        const std::size_t k = separated ? 12 : 11;
        h.hour = strToInt(copy1(raw, k, 2));
        h.minute = strToInt(copy1(raw, k + 3, 2));
        h.second = seconds(copy1(raw, k + 6, 2));
    } else {
        d.year = strToInt(copy1(raw, 1, 4));
        d.month = strToInt(copy1(raw, 6, 2));
        d.day = strToInt(copy1(raw, 9, 2));
        h.hour = strToInt(copy1(raw, 12, 2));
        h.minute = strToInt(copy1(raw, 15, 2));
        h.second = seconds(copy1(raw, 18, 2));
    }
    return encodeOrThrow(d, h, raw);
}

DateTime timeOfDay(std::string_view raw) {
    if (raw.empty()) return DateTime{};
    TimeOfDay h;
    h.hour = strToInt(copy1(raw, 1, 2));
    h.minute = strToInt(copy1(raw, 4, 2));
    h.second = strToInt(copy1(raw, 7, 2));
    // Unlike dateTime, seconds are required here and every part is range-checked before encoding.
    if (h.hour > 23 || h.minute > 59 || h.second > 59 || h.hour < 0 || h.minute < 0 || h.second < 0)
        dateError(raw);
    return DateTime::encodeTime(h);
}

std::string numberText(double v) {
    // Whole values below 1e15 print with no decimal part. Others use up to 15 significant digits,
    // with the point turned into a comma, so 2.5 gives "2,5".
    if (std::isfinite(v) && v == std::floor(v) && std::fabs(v) < 1e15)
        return std::to_string(static_cast<long long>(v));
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.15g", v);
    std::string s(buf);
    for (char& c : s)
        if (c == '.') c = ',';
    return s;
}

} // namespace quiral::nfe::field_value
