/*
 * Tests formatting and parsing of Money amounts and short dates under a FormatSettings, which
 * carries a locale's decimal and thousands separators and date order. Pictures use '#' and '0' as
 * digit places, ',' to ask for grouping and '.' for the decimal point, while the output uses the
 * locale's own separators.
 */
#include "core/format_settings.h"

#include <gtest/gtest.h>

namespace {

using namespace quiral;

// Test input is known to parse, so the optional is dereferenced without a check.
Money money(const char* text) { return *Money::parsePlain(text); }

TEST(FormatSettings, PicturesRoundHalvesAwayFromZero) {
    const FormatSettings br = FormatSettings::brazilian();
    // Each case is a picture, a value written with a dot and the expected Brazilian text. 999.995
    // to two places rounds up to 1000,00 and so gains a group, -0.005 rounds away from zero to
    // -0,01, and 0.004 rounds to zero.
    struct Case {
        const char* pattern;
        const char* value;
        const char* text;
    } cases[] = {
        {"####0", "1234.5", "1235"},         {"####0", "-2.5", "-3"},
        {"###0.00", "1234.5", "1234,50"},    {"####0.00", "0", "0,00"},
        {"###0.00", "-0.005", "-0,01"},      {"###0.00", "0.004", "0,00"},
        {"#,##0.00", "1234.5", "1.234,50"},  {"#,##0.00", "1234567.891", "1.234.567,89"},
        {"#,##0.00", "-1234.5", "-1.234,50"}, {"#,##0.00", "999.995", "1.000,00"},
        {"#,##0.00", "12.3", "12,30"},       {"#,##0.00", "123456", "123.456,00"},
        {"#,##0.00", "100", "100,00"},       {"#,##0", "-100000", "-100.000"},
        {"0.0", "0.05", "0,1"},              {"0.000", "-0.0005", "-0,001"},
        {"0.0000", "-1.2345", "-1,2345"},    {"0.000000", "1.2345", "1,2345"},  // four decimals at most
    };
    for (const auto& c : cases) EXPECT_EQ(formatFloat(c.pattern, money(c.value), br), c.text) << c.pattern << " " << c.value;
    // The integer overload uses the same pictures; a fifteen-digit value groups into five threes.
    EXPECT_EQ(formatFloat("####0", std::int64_t{-2}, br), "-2");
    EXPECT_EQ(formatFloat("#,##0", std::int64_t{922337203685477}, br), "922.337.203.685.477");
    FormatSettings noGrouping = br;
    // A NUL thousands separator turns grouping off even when the picture asks for it.
    noGrouping.thousandSeparator = '\0';
    EXPECT_EQ(formatFloat("#,##0.00", money("1234567.5"), noGrouping), "1234567,50");
}

TEST(FormatSettings, AmountsReadBackWithOrWithoutGrouping) {
    const FormatSettings br = FormatSettings::brazilian();
    EXPECT_EQ(parseAmount("1.234,50", br), money("1234.5"));
    EXPECT_EQ(parseAmount("  1234,50 ", br), money("1234.5"));
    EXPECT_EQ(parseAmount("-0,01", br), money("-0.01"));
    EXPECT_EQ(parseAmount("12", br), money("12"));
    // Rejected: empty text, letters, more than one decimal comma, a trailing group mark, a lone
    // comma and trailing letters, while surrounding blanks are accepted above.
    for (const char* bad : {"", "abc", "1,2,3", "1.234.", ",", "12a"}) EXPECT_FALSE(parseAmount(bad, br)) << bad;
}

TEST(FormatSettings, OtherLocalesSeparators) {
    // The US settings swap the separators and write dates month first without zero padding.
    const FormatSettings us = FormatSettings::forLocaleName("en_US.UTF-8");
    EXPECT_EQ(formatFloat("#,##0.00", money("1234.5"), us), "1,234.50");
    EXPECT_EQ(parseAmount("1,234.50", us), money("1234.5"));
    EXPECT_EQ(formatShortDate(Date{2024, 3, 1}, us), "3/1/2024");
    EXPECT_EQ(parseShortDate("3/1/2024", us), (Date{2024, 3, 1}));
    // An unknown locale name falls back to a comma decimal separator.
    EXPECT_EQ(FormatSettings::forLocaleName("xx_YY").decimalSeparator, ',');
}

TEST(FormatSettings, ShortDates) {
    const FormatSettings br = FormatSettings::brazilian();
    EXPECT_EQ(formatShortDate(Date{2024, 2, 29}, br), "29/02/2024");
    // The empty DateTime is formatted as its date, not as blank text.
    EXPECT_EQ(formatShortDate(DateTime(), br), "30/12/1899");
    EXPECT_EQ(parseShortDate("29/02/2024", br), (Date{2024, 2, 29}));
    // Single-digit day and month and a two-digit year are accepted, the year read here as 2024.
    EXPECT_EQ(parseShortDate("1/3/24", br), (Date{2024, 3, 1}));
    // Rejected: impossible days, a wrong separator, a missing year, letters and month 13.
    for (const char* bad : {"31/02/2024", "29/02/2023", "", "01-03-2024", "01/03", "aa/bb/cccc", "01/13/2024"})
        EXPECT_FALSE(parseShortDate(bad, br)) << bad;
}

} // namespace
