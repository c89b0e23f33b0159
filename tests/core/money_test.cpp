#include "core/money.h"

#include <gtest/gtest.h>

using quiral::Money;

TEST(Money, ParsesPlainDecimalsExactly) {
    EXPECT_EQ(Money::parsePlain("12.5")->raw(), 125000);
    EXPECT_EQ(Money::parsePlain("12,50")->raw(), 125000);
    EXPECT_EQ(Money::parsePlain("-0.0001")->raw(), -1);
    EXPECT_EQ(Money::parsePlain("1.00005")->raw(), 10000);  // tie to even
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

TEST(Money, MultipliesExactly) {
    EXPECT_EQ(*Money::parsePlain("3") * *Money::parsePlain("19.99"), *Money::parsePlain("59.97"));
    EXPECT_EQ((*Money::parsePlain("0.3333") * *Money::parsePlain("0.5")).raw(), 1667);
    EXPECT_EQ(Money::fromRaw(-12345).toPlainString(), "-1.2345");
}
