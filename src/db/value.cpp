/*
 * Converts the variant Value into text, integers, doubles, booleans and date-times, and recognises
 * a text that is exactly a 32-bit integer's decimal spelling. Each public conversion visits the
 * variant with one lambda per alternative, combined by the Overloaded helper, so every alternative
 * of Value must have a lambda in every visit here. Null gives the empty value of the target type.
 * Text is parsed strictly by the helpers in the anonymous namespace, and text that cannot be read
 * throws std::invalid_argument through cannotConvert.
 */
#include "db/value.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>
#include <stdexcept>

#include "db/sql_parameters.h"

namespace quiral::db {
namespace {

// Inherits from every lambda passed in and brings in each lambda's operator(), so std::visit picks
// the lambda whose parameter matches the held type.
template <class... F>
struct Overloaded : F... {
    using F::operator()...;
};
// Deduction guide, so that Overloaded{lambda, ...} deduces its base classes without naming the
// closure types.
template <class... F>
Overloaded(F...) -> Overloaded<F...>;

std::string dateTimeText(const DateTime& value) {
    const Date d = value.date();
    const TimeOfDay t = value.time();
    char buffer[32];
    // Every field is zero-padded to a fixed width, so month 3 prints as "03" and year 7 as "0007".
    // The result is always the 19-character form for years of four digits.
    std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02d %02d:%02d:%02d", d.year, d.month, d.day, t.hour,
                  t.minute, t.second);
    return buffer;
}

std::string doubleText(double value) {
    char buffer[64];
    // With no format argument, std::to_chars writes the shortest text that reads back to the same
    // double, so 0.1 gives "0.1" and not a long expansion. If the conversion fails, "0" is
    // returned.
    auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
    return ec == std::errc() ? std::string(buffer, end) : std::string("0");
}

std::optional<double> parseDouble(std::string_view text) {
    double result = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), result);
    // The whole text must be used: "1.5x" stops at 'x' and is rejected, and so is the empty text.
    // from_chars takes no '+' and no leading blanks, so " 1.5" and "+1.5" are rejected as well.
    if (ec != std::errc() || end != text.data() + text.size() || text.empty()) return std::nullopt;
    return result;
}

// "YYYY-MM-DD", optionally followed by " hh:mm:ss" or "Thh:mm:ss".
std::optional<DateTime> parseDateTime(std::string_view text) {
    // Fields that sscanf does not reach stay 0, so a text with only a date encodes midnight.
    int y = 0, mo = 0, d = 0, h = 0, mi = 0, s = 0;
    // sscanf needs a NUL-terminated string, and a string_view need not end in one.
    const std::string copy(text);
    char separator = 0;
    // %c captures the one character between the date and the time so that it can be checked. n is
    // 3 when only the date matched and 7 when every field did.
    const int n = std::sscanf(copy.c_str(), "%4d-%2d-%2d%c%2d:%2d:%2d", &y, &mo, &d, &separator, &h, &mi, &s);
    // A count of 4 to 6 means the time was cut short, and it is rejected like a date that does not
    // match.
    if (n != 3 && n != 7) return std::nullopt;
    if (n == 7 && separator != ' ' && separator != 'T') return std::nullopt;
    // Whatever tryEncode returns is passed on, so a date it refuses gives nullopt and not an
    // error.
    return DateTime::tryEncode(Date{y, mo, d}, TimeOfDay{h, mi, s, 0});
}

[[noreturn]] void cannotConvert(const std::string& text, const char* type) {
    throw std::invalid_argument("'" + text + "' não é um valor " + type + " válido");
}

} // namespace

// The sign is removed only for the shape checks. from_chars below reads the full text, sign
// included.
std::optional<std::int64_t> integerSpelling(std::string_view text) {
    std::string_view digits = text;
    if (!digits.empty() && digits.front() == '-') digits.remove_prefix(1);
    // At most 10 digits are allowed, which keeps the int64 read from overflowing. The 32-bit range
    // is checked separately below.
    if (digits.empty() || digits.size() > 10) return std::nullopt;
    // A leading zero is rejected ("042"), but "0" alone passes because its size is 1.
    if (digits.size() > 1 && digits.front() == '0') return std::nullopt;
    // "-0" passes every shape check above, but the number's own spelling is "0".
    if (text == "-0") return std::nullopt;
    std::int64_t value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
    // Ten digits can still go past 32 bits: "2147483648" passes the shape checks and is rejected
    // here, while "-2147483648" is accepted.
    if (value < std::numeric_limits<std::int32_t>::min() || value > std::numeric_limits<std::int32_t>::max())
        return std::nullopt;
    return value;
}

std::string toText(const Value& value) {
    // Strings are returned unchanged, integers go through std::to_string, doubles through
    // doubleText and Money through its plain-string form.
    return std::visit(Overloaded{
                          [](std::monostate) { return std::string(); },
                          [](std::int64_t v) { return std::to_string(v); },
                          [](double v) { return doubleText(v); },
                          [](bool v) { return std::string(v ? "True" : "False"); },
                          [](const std::string& v) { return v; },
                          [](const DateTime& v) { return dateTimeText(v); },
                          [](Money v) { return v.toPlainString(); },
                      },
                      value);
}

std::int64_t toInteger(const Value& value) {
    // Doubles and Money are rounded with llround, which rounds halves away from zero: 2.5 gives 3
    // and -2.5 gives -3. A DateTime gives the floor of its day count, so a time partway through a
    // day gives that day's number (-0.5 gives -1).
    return std::visit(Overloaded{
                          [](std::monostate) -> std::int64_t { return 0; },
                          [](std::int64_t v) { return v; },
                          [](double v) { return static_cast<std::int64_t>(std::llround(v)); },
                          [](bool v) -> std::int64_t { return v ? 1 : 0; },
                          [](const std::string& v) -> std::int64_t {
                              std::int64_t result = 0;
                              const std::string_view t = v;
                              auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), result);
                              // Unlike integerSpelling, any text that from_chars reads completely
                              // as an int64 is accepted, so "042" gives 42. Blanks, a '+' or
                              // trailing characters throw.
                              if (t.empty() || ec != std::errc() || end != t.data() + t.size())
                                  cannotConvert(v, "inteiro");
                              return result;
                          },
                          [](const DateTime& v) { return static_cast<std::int64_t>(std::floor(v.days())); },
                          [](Money v) { return static_cast<std::int64_t>(std::llround(v.toDouble())); },
                      },
                      value);
}

double toDouble(const Value& value) {
    return std::visit(Overloaded{
                          [](std::monostate) { return 0.0; },
                          [](std::int64_t v) { return static_cast<double>(v); },
                          [](double v) { return v; },
                          [](bool v) { return v ? 1.0 : 0.0; },
                          [](const std::string& v) {
                              // Empty text fails parseDouble and throws, so a text conversion is
                              // not 0 the way null is.
                              const auto parsed = parseDouble(v);
                              if (!parsed) cannotConvert(v, "numérico");
                              return *parsed;
                          },
                          [](const DateTime& v) { return v.days(); },
                          [](Money v) { return v.toDouble(); },
                      },
                      value);
}

bool toBoolean(const Value& value) {
    return std::visit(Overloaded{
                          [](std::monostate) { return false; },
                          [](std::int64_t v) { return v != 0; },
                          [](double v) { return v != 0.0; },
                          [](bool v) { return v; },
                          [](const std::string& v) {
                              // The text is compared in upperName's form against fixed spellings,
                              // which include the Portuguese "S"/"SIM" and "N"/"NAO". Empty text
                              // is false.
                              const std::string upper = upperName(v);
                              if (upper == "TRUE" || upper == "T" || upper == "S" || upper == "SIM" || upper == "1")
                                  return true;
                              if (upper == "FALSE" || upper == "F" || upper == "N" || upper == "NAO" || upper == "0" ||
                                  upper.empty())
                                  return false;
                              // Any other text throws. cannotConvert never returns, so the
                              // lambda's only returns are the bools above.
                              cannotConvert(v, "lógico");
                          },
                          [](const DateTime& v) { return !v.isZero(); },
                          [](Money v) { return !v.isZero(); },
                      },
                      value);
}

DateTime toDateTime(const Value& value) {
    // A bool alternative throws, and its lambda declares DateTime as its return type so it fits
    // the other lambdas. Numbers and Money are read as day counts through fromDays.
    return std::visit(Overloaded{
                          [](std::monostate) { return DateTime(); },
                          [](std::int64_t v) { return DateTime::fromDays(static_cast<double>(v)); },
                          [](double v) { return DateTime::fromDays(v); },
                          [](bool) -> DateTime { throw std::invalid_argument("Valor lógico não é uma data"); },
                          [](const std::string& v) {
                              // Empty text gives the zero date, the same as null, before
                              // parseDateTime would reject it.
                              if (v.empty()) return DateTime();
                              const auto parsed = parseDateTime(v);
                              if (!parsed) cannotConvert(v, "de data");
                              return *parsed;
                          },
                          [](const DateTime& v) { return v; },
                          [](Money v) { return DateTime::fromDays(v.toDouble()); },
                      },
                      value);
}

} // namespace quiral::db
