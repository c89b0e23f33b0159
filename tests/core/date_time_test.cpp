#include "core/date_time.h"

#include <gtest/gtest.h>

namespace {

using namespace quiral;

TEST(DateTime, CountsDaysFromTheEndOf1899) {
    EXPECT_TRUE(DateTime().isZero());
    EXPECT_EQ(DateTime().date(), (Date{1899, 12, 30}));
    EXPECT_EQ(DateTime::encode(Date{1900, 1, 1}).days(), 2.0);
    EXPECT_EQ(DateTime::encode(Date{2023, 3, 15}).days(), 45000.0);
    EXPECT_EQ(DateTime::fromDays(45000.5).time().hour, 12);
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
    EXPECT_FALSE(DateTime::tryEncode(Date{2023, 2, 29}));
    EXPECT_FALSE(DateTime::tryEncode(Date{2023, 13, 1}));
    EXPECT_FALSE(DateTime::tryEncode(Date{2023, 1, 1}, TimeOfDay{24, 0, 0}));
    EXPECT_THROW(DateTime::encode(Date{2023, 4, 31}), std::invalid_argument);
    EXPECT_EQ(daysInMonth(2024, 2), 29);
    EXPECT_EQ(daysInMonth(1900, 2), 28);
    EXPECT_EQ(daysInMonth(2000, 2), 29);
}

} // namespace
