#include "core/date_time.h"

#include <cmath>
#include <cstdio>
#include <stdexcept>

namespace quiral {
namespace {

constexpr long long kMsPerDay = 86'400'000;

// Days since 1970-01-01 of a proleptic Gregorian date (Howard Hinnant's algorithm).
long long daysFromCivil(long long y, unsigned m, unsigned d) {
    y -= m <= 2;
    const long long era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + static_cast<long long>(doe) - 719468;
}

Date civilFromDays(long long z) {
    z += 719468;
    const long long era = (z >= 0 ? z : z - 146096) / 146097;
    const unsigned doe = static_cast<unsigned>(z - era * 146097);
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const long long y = static_cast<long long>(yoe) + era * 400;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    const unsigned d = doy - (153 * mp + 2) / 5 + 1;
    const unsigned m = mp + (mp < 10 ? 3 : -9);
    return Date{static_cast<int>(y + (m <= 2)), static_cast<int>(m), static_cast<int>(d)};
}

const long long kEpochOffset = daysFromCivil(1899, 12, 30);

long long totalMilliseconds(double days) {
    return std::llround(days * kMsPerDay);
}

} // namespace

bool isValidDate(int year, int month, int day) {
    return year >= 1 && year <= 9999 && month >= 1 && month <= 12 && day >= 1 &&
           day <= daysInMonth(year, month);
}

int daysInMonth(int year, int month) {
    static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (month < 1 || month > 12) return 0;
    bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    return month == 2 && leap ? 29 : kDays[month - 1];
}

long long daysFromEpoch(const Date& date) {
    return daysFromCivil(date.year, static_cast<unsigned>(date.month), static_cast<unsigned>(date.day)) -
           kEpochOffset;
}

Date dateFromEpochDays(long long days) { return civilFromDays(days + kEpochOffset); }

std::optional<DateTime> DateTime::tryEncode(const Date& date, const TimeOfDay& time) {
    if (!isValidDate(date.year, date.month, date.day)) return std::nullopt;
    if (time.hour < 0 || time.hour > 23 || time.minute < 0 || time.minute > 59 || time.second < 0 ||
        time.second > 59 || time.millisecond < 0 || time.millisecond > 999)
        return std::nullopt;
    double fraction =
        ((time.hour * 3600.0 + time.minute * 60.0 + time.second) * 1000.0 + time.millisecond) / kMsPerDay;
    long long whole = daysFromEpoch(date);
    // Before the epoch the fraction counts away from zero, as the day count does.
    return DateTime(whole >= 0 ? whole + fraction : whole - fraction);
}

DateTime DateTime::encode(const Date& date, const TimeOfDay& time) {
    auto value = tryEncode(date, time);
    if (!value) throw std::invalid_argument("data ou hora inválida");
    return *value;
}

DateTime DateTime::encodeTime(const TimeOfDay& time) { return encode(Date{}, time); }

Date DateTime::date() const {
    long long ms = totalMilliseconds(std::fabs(days_));
    long long whole = ms / kMsPerDay;
    return dateFromEpochDays(days_ < 0 ? -whole : whole);
}

TimeOfDay DateTime::time() const {
    long long ms = totalMilliseconds(std::fabs(days_)) % kMsPerDay;
    TimeOfDay t;
    t.millisecond = static_cast<int>(ms % 1000);
    ms /= 1000;
    t.second = static_cast<int>(ms % 60);
    ms /= 60;
    t.minute = static_cast<int>(ms % 60);
    t.hour = static_cast<int>(ms / 60);
    return t;
}

DateTime DateTime::datePart() const { return DateTime(static_cast<double>(daysFromEpoch(date()))); }

std::string DateTime::toIsoString() const {
    Date d = date();
    TimeOfDay t = time();
    char buffer[40];
    std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02dT%02d:%02d:%02d", d.year, d.month, d.day, t.hour,
                  t.minute, t.second);
    return buffer;
}

} // namespace quiral
