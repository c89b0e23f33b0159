/*
 * Checks formatSettingsFor, which turns a QLocale into decimal and group separators, a date
 * separator and a short date pattern.
 */
#include "app/locale_settings.h"

#include <gtest/gtest.h>

namespace {

using quiral::app::formatSettingsFor;

// The cases differ in separator order, day and month padding, and two- or four-digit years.
TEST(LocaleSettings, NumbersAndShortDateFromTheLocale) {
    const struct {
        const char* locale;
        char decimal, group, dateSeparator;
        const char* dateFormat;
    } cases[] = {
        {"pt_BR", ',', '.', '/', "dd/mm/yyyy"},
        {"en_US", '.', ',', '/', "m/d/yy"},
        {"de_DE", ',', '.', '.', "dd/mm/yy"},
    };
    for (const auto& c : cases) {
        const quiral::FormatSettings fs = formatSettingsFor(QLocale(QString::fromLatin1(c.locale)));
        EXPECT_EQ(fs.decimalSeparator, c.decimal) << c.locale;
        EXPECT_EQ(fs.thousandSeparator, c.group) << c.locale;
        EXPECT_EQ(fs.dateSeparator, c.dateSeparator) << c.locale;
        EXPECT_EQ(fs.shortDateFormat, c.dateFormat) << c.locale;
    }
}

// The C locale gets no separators of its own: it yields the Brazilian comma decimal, dot grouping
// and dd/mm/yyyy.
TEST(LocaleSettings, CLocaleMeansBrazilianSettings) {
    const quiral::FormatSettings fs = formatSettingsFor(QLocale::c());
    EXPECT_EQ(fs.decimalSeparator, ',');
    EXPECT_EQ(fs.thousandSeparator, '.');
    EXPECT_EQ(fs.shortDateFormat, "dd/mm/yyyy");
}

} // namespace
