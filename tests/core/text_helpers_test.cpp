/*
 * Tests text helpers for fixed-width fields and SQL values: repetition, cutting from the right,
 * zero padding, right alignment, digit filtering, character replacement and two-decimal SQL text
 * for Money.
 */
#include "core/text_helpers.h"

#include <gtest/gtest.h>

namespace {

using namespace quiral;

Money money(const char* text) { return *Money::parsePlain(text); }

TEST(TextHelpers, RepeatAndRightmostCharacters) {
    EXPECT_EQ(repeatText("ab", 3), "ababab");
    EXPECT_EQ(repeatText("ab", 0), "");
    // A negative count gives an empty text, as zero does.
    EXPECT_EQ(repeatText("ab", -2), "");
    EXPECT_EQ(rightmostChars("abcdef", 3), "def");
    EXPECT_EQ(rightmostChars("ação", 2), "ão");  // characters, not bytes
    EXPECT_EQ(rightmostChars("ab", 5), "ab");
}

TEST(TextHelpers, ZeroFilledNumbers) {
    EXPECT_EQ(zeroPadded(9, 0, std::int64_t{1234}), "000001234");
    EXPECT_EQ(zeroPadded(9, 0, std::int64_t{0}), "000000000");
    EXPECT_EQ(zeroPadded(3, 0, std::int64_t{12345}), "345");  // a longer text loses its left
    // A Money is written with the given decimals and a comma, and the width counts the comma:
    // 12,50 fills eight places as 00012,50.
    EXPECT_EQ(zeroPadded(8, 2, money("12.5")), "00012,50");
}

TEST(TextHelpers, RightAlignment) {
    EXPECT_EQ(alignRight("1234,50", 12, ' '), "     1234,50");
    // A text longer than the width is cut from the left, keeping its rightmost twelve characters.
    EXPECT_EQ(alignRight("12345678901234,50", 12, ' '), "678901234,50");
    EXPECT_EQ(alignRight("", 3, '0'), "000");
}

TEST(TextHelpers, DigitsReplacementAndSqlValues) {
    EXPECT_EQ(digitsOnly("12.345.678/0001-90"), "12345678000190");
    EXPECT_EQ(digitsOnly("abc"), "");
    EXPECT_EQ(replaceChar("01/03/2024", '/', "."), "01.03.2024");
    // The replacement may be longer than the character it replaces.
    EXPECT_EQ(replaceChar("a/b", '/', "//"), "a//b");
    EXPECT_EQ(sqlDecimalText(money("1234.5")), "1234.50");
    // Half a cent rounds away from zero to -0.01, and SQL text always uses a dot.
    EXPECT_EQ(sqlDecimalText(money("-0.005")), "-0.01");
    EXPECT_EQ(sqlDecimalText(Money()), "0.00");
    // An amount bound as an exact number is rounded as its text is.
    for (const char* text : {"1.005", "2.675", "-0.005", "0.0049", "123.4550", "-7.9950"}) {
        SCOPED_TRACE(text);
        EXPECT_EQ(sqlDecimalText(money(text)), sqlDecimalText(money(text).roundedTo(2)));
        // The text parses back to exactly the rounded amount, so nothing is lost between text and
        // value.
        EXPECT_EQ(money(sqlDecimalText(money(text)).c_str()), money(text).roundedTo(2));
    }
}

} // namespace
