/*
 * Converts the client's wire forms into the program's values. ISC dates are day counts from
 * 1858-11-17, and ISC times are ten-thousandths of a second. Scaled integers (value × 10^scale)
 * become Money, text, whole numbers or doubles, and dates and times become fixed ISO-like text.
 * Money is built from a raw integer that this code treats as having four decimals.
 */
#include "db/fb_values.h"

#include <charconv>
#include <cstdio>
#include <stdexcept>

namespace quiral::db::fb {
namespace {

// n of zero or less gives 1.
std::int64_t pow10(int n) {
    std::int64_t p = 1;
    while (n-- > 0) p *= 10;
    return p;
}

// value / divisor rounded half away from zero.
std::int64_t divideRounded(std::int64_t value, std::int64_t divisor) {
    // C++ division truncates toward zero, and the remainder takes the sign of value. For -25/10, q
    // = -2 and r = -5; |r|·2 = 10 ≥ 10, so q becomes -3.
    std::int64_t q = value / divisor;
    std::int64_t r = value % divisor;
    if (r < 0) r = -r;
    if (r * 2 >= divisor) q += value < 0 ? -1 : 1;
    return q;
}

} // namespace

constexpr Date kIscDateZero{1858, 11, 17};

int toIscDate(const Date& date) { return static_cast<int>(daysBetween(kIscDateZero, date)); }

unsigned toIscTime(const TimeOfDay& t) {
    // 01:02:03.456 gives 3723 seconds × 10000 + 4560 = 37234560.
    return static_cast<unsigned>(((t.hour * 60 + t.minute) * 60 + t.second) * 10000 + t.millisecond * 10);
}

Date fromIscDate(int iscDate) { return addDays(kIscDateZero, iscDate); }

TimeOfDay fromIscTime(unsigned iscTime) {
    TimeOfDay t;
    // The last digit (tenths of a millisecond) is dropped, and hours wrap modulo 24.
    t.millisecond = static_cast<int>((iscTime % 10000) / 10);
    unsigned seconds = iscTime / 10000;
    t.second = static_cast<int>(seconds % 60);
    t.minute = static_cast<int>((seconds / 60) % 60);
    t.hour = static_cast<int>((seconds / 3600) % 24);
    return t;
}

Money scaledToMoney(std::int64_t value, int scale) {
    int decimals = -scale;
    // 1250 at scale -2 has 2 decimals, times 10^2 is raw 125000, which is 12.5000.
    if (decimals <= 4) return Money::fromRaw(value * pow10(4 - decimals));
    // 123456 at scale -6 is divided by 100 giving 1234 remainder 56, which rounds up to raw 1235
    // (0.1235).
    return Money::fromRaw(divideRounded(value, pow10(decimals - 4)));
}

std::string scaledToString(std::int64_t value, int scale) {
    int decimals = scale < 0 ? -scale : 0;
    if (decimals == 0) return std::to_string(value);
    // Negation goes through unsigned, so INT64_MIN does not overflow.
    std::uint64_t magnitude = value < 0 ? 0 - static_cast<std::uint64_t>(value) : static_cast<std::uint64_t>(value);
    std::string digits = std::to_string(magnitude);
    // Pads so one digit stays before the point: 5 at scale -2 becomes "005", then "0.05".
    if (digits.size() <= static_cast<std::size_t>(decimals))
        digits.insert(0, static_cast<std::size_t>(decimals) + 1 - digits.size(), '0');
    digits.insert(digits.size() - static_cast<std::size_t>(decimals), 1, '.');
    return value < 0 ? "-" + digits : digits;
}

std::int64_t scaledToInt(std::int64_t value, int scale) {
    // 1250 at scale -2 is 12.50, which rounds to 13.
    return scale >= 0 ? value : divideRounded(value, pow10(-scale));
}

double scaledToDouble(std::int64_t value, int scale) {
    return scale >= 0 ? static_cast<double>(value) : static_cast<double>(value) / static_cast<double>(pow10(-scale));
}

std::string doubleToString(double value) {
    char buffer[64];
    // to_chars without a format gives the shortest text that reads back to the same double, with
    // '.' regardless of locale.
    auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

std::string dateToString(const Date& d) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02d", d.year, d.month, d.day);
    return buffer;
}

std::string timeToString(const TimeOfDay& t) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%02d:%02d:%02d", t.hour, t.minute, t.second);
    return buffer;
}

std::string timestampToString(const Date& date, const TimeOfDay& time) {
    return dateToString(date) + " " + timeToString(time);
}

} // namespace quiral::db::fb
