/*
 * Tests Money, a fixed-point amount kept as an int64 count of ten-thousandths. Parsing accepts a
 * dot or a comma as decimal point and rounds extra digits half to even. roundedTo and products
 * round halves away from zero.
 */
#include "core/money.h"

#include <gtest/gtest.h>

#include <cstdint>

using quiral::Money;

TEST(Money, ParsesPlainDecimalsExactly) {
    // One raw unit is 0.0001, so 12.5 is 125000 and -0.0001 is -1.
    EXPECT_EQ(Money::parsePlain("12.5")->raw(), 125000);
    EXPECT_EQ(Money::parsePlain("12,50")->raw(), 125000);
    EXPECT_EQ(Money::parsePlain("-0.0001")->raw(), -1);
    EXPECT_EQ(Money::parsePlain("1.00005")->raw(), 10000);  // tie to even
    // 1.00015 is halfway between raw 10001 and 10002, and the even one wins.
    EXPECT_EQ(Money::parsePlain("1.00015")->raw(), 10002);
    EXPECT_FALSE(Money::parsePlain("abc"));
    EXPECT_FALSE(Money::parsePlain(""));
    EXPECT_FALSE(Money::parsePlain("1.2.3"));
}

TEST(Money, RoundsHalvesAwayFromZero) {
    EXPECT_EQ(Money::parsePlain("2.345")->roundedTo(2), *Money::parsePlain("2.35"));
    EXPECT_EQ(Money::parsePlain("-2.345")->roundedTo(2), *Money::parsePlain("-2.35"));
    EXPECT_EQ(Money::parsePlain("2.344")->roundedTo(2), *Money::parsePlain("2.34"));
}

TEST(Money, RoundsToEachNumberOfDecimals) {
    struct Case {
        std::int64_t raw;
        int decimals;
        std::int64_t expected;
    };
    // roundedTo(n) clears the raw digits below n decimals: raw 12345 is 1.2345, to three places
    // 1.235, raw 12350. Four or more decimals change nothing, and a negative count acts as zero.
    const Case cases[] = {
        {12345, 3, 12350},  {12344, 3, 12340},   {-12345, 3, -12350}, {12345, 1, 12000},
        {15000, 0, 20000},  {-15000, 0, -20000}, {14999, 0, 10000},   {14999, -1, 10000},
        {12345, 4, 12345},  {12345, 9, 12345},   {-50, 2, -100},      {49, 2, 0},
        // Rounding up at the ends of the range would leave the type: the value is cut.
        {INT64_MAX, 0, INT64_MAX / 10000 * 10000},   {INT64_MIN, 0, INT64_MIN / 10000 * 10000},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Money::fromRaw(c.raw).roundedTo(c.decimals).raw(), c.expected) << c.raw << " to " << c.decimals;
}

TEST(Money, MultipliesExactly) {
    EXPECT_EQ(*Money::parsePlain("3") * *Money::parsePlain("19.99"), *Money::parsePlain("59.97"));
    // 0.3333 times 0.5 is 0.16665, raw 1666.5, which rounds away from zero to 1667, unlike the tie
    // to even of parsing.
    EXPECT_EQ((*Money::parsePlain("0.3333") * *Money::parsePlain("0.5")).raw(), 1667);
    // toPlainString writes a dot and all four decimals.
    EXPECT_EQ(Money::fromRaw(-12345).toPlainString(), "-1.2345");
}
