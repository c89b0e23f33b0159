#pragma once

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

// Date and time of day without time zone: days since 30/12/1899 00:00, the time of day
// being the fraction. 0 stands for "not given".
class DateTime {
public:
    constexpr DateTime() = default;
    static constexpr DateTime fromDays(double days) { return DateTime(days); }
    // Throws std::invalid_argument when a part is out of range.
    static DateTime encode(const Date& date, const TimeOfDay& time = {});
    static DateTime encodeTime(const TimeOfDay& time);
    static std::optional<DateTime> tryEncode(const Date& date, const TimeOfDay& time = {});

    constexpr double days() const { return days_; }
    constexpr bool isZero() const { return days_ == 0.0; }

    Date date() const;
    TimeOfDay time() const;
    DateTime datePart() const;

    // "YYYY-MM-DDThh:mm:ss".
    std::string toIsoString() const;

    friend constexpr auto operator<=>(const DateTime&, const DateTime&) = default;

private:
    constexpr explicit DateTime(double days) : days_(days) {}
    double days_ = 0.0;
};

// Days between 30/12/1899 and the date (negative before it).
long long daysFromEpoch(const Date& date);
Date dateFromEpochDays(long long days);

} // namespace quiral
