/*
 * Calendar and date-time arithmetic on std::chrono: a Date becomes local_days through toLocalDays
 * and returns through toDate, so additions cross months, years and leap days by the library's
 * rules. DateTime holds a millisecond local_time; tryEncode checks each part before building it,
 * and date, time and datePart take it apart again by flooring to the day.
 */
#include "core/date_time.h"

#include <cstdio>
#include <stdexcept>

namespace quiral {

namespace chr = std::chrono;

namespace {

chr::local_days toLocalDays(const Date& date) {
    return chr::local_days{chr::year{date.year} / chr::month{static_cast<unsigned>(date.month)} /
                           chr::day{static_cast<unsigned>(date.day)}};
}

Date toDate(chr::local_days day) {
    const chr::year_month_day ymd{day};
    return Date{static_cast<int>(ymd.year()), static_cast<int>(static_cast<unsigned>(ymd.month())),
                static_cast<int>(static_cast<unsigned>(ymd.day()))};
}

} // namespace

bool isValidDate(int year, int month, int day) {
    // Years 1 to 9999 only; daysInMonth gives 0 for a bad month, so that case also fails the day
    // check.
    return year >= 1 && year <= 9999 && month >= 1 && month <= 12 && day >= 1 &&
           day <= daysInMonth(year, month);
}

int daysInMonth(int year, int month) {
    if (month < 1 || month > 12) return 0;
    // year_month_day_last yields the month's last day with leap years counted: February 2024 gives
    // 29.
    const chr::year_month_day_last last{chr::year{year} / chr::month{static_cast<unsigned>(month)} / chr::last};
    return static_cast<int>(static_cast<unsigned>(last.day()));
}

// Example: 31/01/2024 plus 1 day gives 01/02/2024.
Date addDays(const Date& date, long long days) { return toDate(toLocalDays(date) + chr::days{days}); }

long long daysBetween(const Date& from, const Date& to) { return (toLocalDays(to) - toLocalDays(from)).count(); }

std::optional<DateTime> DateTime::tryEncode(const Date& date, const TimeOfDay& time) {
    if (!isValidDate(date.year, date.month, date.day)) return std::nullopt;
    if (time.hour < 0 || time.hour > 23 || time.minute < 0 || time.minute > 59 || time.second < 0 ||
        time.second > 59 || time.millisecond < 0 || time.millisecond > 999)
        return std::nullopt;
    return DateTime(toLocalDays(date) + chr::hours{time.hour} + chr::minutes{time.minute} +
                    chr::seconds{time.second} + chr::milliseconds{time.millisecond});
}

DateTime DateTime::encode(const Date& date, const TimeOfDay& time) {
    auto value = tryEncode(date, time);
    if (!value) throw std::invalid_argument("data ou hora inválida");
    return *value;
}

// Uses the default Date, 30/12/1899, which is the not-given day.
DateTime DateTime::encodeTime(const TimeOfDay& time) { return encode(Date{}, time); }

Date DateTime::date() const { return toDate(chr::floor<chr::days>(moment_)); }

TimeOfDay DateTime::time() const {
    // The part of the moment past midnight; at millisecond precision, subseconds counts
    // milliseconds.
    const chr::hh_mm_ss clock{moment_ - chr::floor<chr::days>(moment_)};
    return TimeOfDay{static_cast<int>(clock.hours().count()), static_cast<int>(clock.minutes().count()),
                     static_cast<int>(clock.seconds().count()), static_cast<int>(clock.subseconds().count())};
}

DateTime DateTime::datePart() const { return DateTime(chr::floor<chr::days>(moment_)); }

// Milliseconds are dropped from the text.
std::string DateTime::toIsoString() const {
    const Date d = date();
    const TimeOfDay t = time();
    char buffer[40];
    std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02dT%02d:%02d:%02d", d.year, d.month, d.day, t.hour,
                  t.minute, t.second);
    return buffer;
}

} // namespace quiral
