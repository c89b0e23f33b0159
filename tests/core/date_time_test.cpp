/*
 * Tests DateTime against the ERP's date convention, where the empty value is midnight of 30
 * December 1899, and the free functions addDays, daysBetween and daysInMonth over Gregorian rules,
 * including leap years and refused out-of-range parts.
 */
#include "core/date_time.h"

#include <gtest/gtest.h>

namespace {

using namespace quiral;

TEST(DateTime, NotGivenIsTheErpsEmptyDate) {
    EXPECT_TRUE(DateTime().empty());
    EXPECT_EQ(DateTime().date(), (Date{1899, 12, 30}));
    // Emptiness is judged by the whole moment: that date at midnight is empty, while one second
    // past midnight is not.
    EXPECT_TRUE(DateTime::encode(Date{1899, 12, 30}).empty());
    EXPECT_FALSE(DateTime::encodeTime({0, 0, 1}).empty());
    // The epoch sits two days before 1 January 1900, counting 30 and 31 December.
    EXPECT_EQ(DateTime::encode(Date{1900, 1, 1}).moment() - DateTime().moment(), std::chrono::days{2});
    // Moments before the epoch are allowed and order below it; 18:00 on the 29th keeps its own
    // date and hour.
    EXPECT_LT(DateTime::encode(Date{1899, 12, 29}, {18, 0, 0}), DateTime());
    EXPECT_EQ(DateTime::encode(Date{1899, 12, 29}, {18, 0, 0}).time().hour, 18);
    EXPECT_EQ(DateTime::encode(Date{1899, 12, 29}, {18, 0, 0}).date(), (Date{1899, 12, 29}));
}

TEST(DateTime, DayArithmeticCrossesMonthsAndLeapDays) {
    EXPECT_EQ(addDays(Date{2024, 2, 28}, 1), (Date{2024, 2, 29}));
    EXPECT_EQ(addDays(Date{2023, 2, 28}, 1), (Date{2023, 3, 1}));
    EXPECT_EQ(addDays(Date{2024, 1, 1}, -1), (Date{2023, 12, 31}));
    // The count is signed, later minus earlier: 45000 days forward here, and a negative count when
    // the second date comes first.
    EXPECT_EQ(daysBetween(Date{1899, 12, 30}, Date{2023, 3, 15}), 45000);
    EXPECT_EQ(daysBetween(Date{2023, 3, 15}, Date{2023, 3, 1}), -14);
    const DateTime noon = DateTime::encode(Date{2023, 3, 15}, {12, 0, 0, 250});
    // Twelve hours from noon crosses midnight into the next date, and milliseconds survive
    // encoding.
    EXPECT_EQ(noon.plus(std::chrono::hours{12}).date(), (Date{2023, 3, 16}));
    EXPECT_EQ(noon.time().millisecond, 250);
}

TEST(DateTime, EncodesAndDecodesDateAndClockTime) {
    DateTime value = DateTime::encode(Date{2023, 10, 19}, TimeOfDay{10, 22, 43});
    EXPECT_EQ(value.date(), (Date{2023, 10, 19}));
    EXPECT_EQ(value.time().hour, 10);
    EXPECT_EQ(value.time().minute, 22);
    EXPECT_EQ(value.time().second, 43);
    EXPECT_EQ(value.toIsoString(), "2023-10-19T10:22:43");
    EXPECT_EQ(value.datePart(), DateTime::encode(Date{2023, 10, 19}));
    EXPECT_EQ(DateTime::encode(Date{2024, 2, 29}, TimeOfDay{23, 59, 59}).date(), (Date{2024, 2, 29}));
}

TEST(DateTime, RefusesPartsOutOfRange) {
    // tryEncode reports an invalid day, month or hour by an empty result, while encode throws
    // std::invalid_argument for the same kind of input.
    EXPECT_FALSE(DateTime::tryEncode(Date{2023, 2, 29}));
    EXPECT_FALSE(DateTime::tryEncode(Date{2023, 13, 1}));
    EXPECT_FALSE(DateTime::tryEncode(Date{2023, 1, 1}, TimeOfDay{24, 0, 0}));
    EXPECT_THROW(DateTime::encode(Date{2023, 4, 31}), std::invalid_argument);
    EXPECT_EQ(daysInMonth(2024, 2), 29);
    // 1900 is divisible by 100 but not by 400, so February has 28 days; 2000 is divisible by 400
    // and has 29.
    EXPECT_EQ(daysInMonth(1900, 2), 28);
    EXPECT_EQ(daysInMonth(2000, 2), 29);
}

} // namespace
