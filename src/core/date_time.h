#pragma once

#include <chrono>
#include <compare>
#include <optional>
#include <string>

namespace quiral {

// A calendar day.
struct Date {
    int year = 1899;
    int month = 12;
    int day = 30;
    friend constexpr auto operator<=>(const Date&, const Date&) = default;
};

struct TimeOfDay {
    int hour = 0;
    int minute = 0;
    int second = 0;
    int millisecond = 0;
};

bool isValidDate(int year, int month, int day);
int daysInMonth(int year, int month);

// Day arithmetic on the calendar.
Date addDays(const Date& date, long long days);
// Days from `from` to `to` (negative when `to` comes first).
long long daysBetween(const Date& from, const Date& to);

// Date and time of day to the millisecond, without time zone. A default value stands for a
// date-time that is not given; the ERP stores that as 30/12/1899 00:00, so that moment is the
// "not given" value too, and it shows as that date.
class DateTime {
public:
    using Moment = std::chrono::local_time<std::chrono::milliseconds>;

    constexpr DateTime() = default;
    // Throws std::invalid_argument when a part is out of range.
    static DateTime encode(const Date& date, const TimeOfDay& time = {});
    // A clock time on the "not given" day, as the ERP keeps a time without a date.
    static DateTime encodeTime(const TimeOfDay& time);
    static std::optional<DateTime> tryEncode(const Date& date, const TimeOfDay& time = {});

    constexpr Moment moment() const { return moment_; }
    constexpr bool empty() const { return moment_ == kNotGiven; }

    Date date() const;
    TimeOfDay time() const;
    DateTime datePart() const;
    DateTime plus(std::chrono::milliseconds offset) const { return DateTime(moment_ + offset); }

    // "YYYY-MM-DDThh:mm:ss".
    std::string toIsoString() const;

    friend constexpr auto operator<=>(const DateTime&, const DateTime&) = default;

private:
    static constexpr Moment kNotGiven{std::chrono::local_days{std::chrono::year{1899} / 12 / 30}};
    constexpr explicit DateTime(Moment moment) : moment_(moment) {}
    Moment moment_ = kNotGiven;
};

} // namespace quiral
