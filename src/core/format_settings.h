#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "core/date_time.h"
#include "core/money.h"

namespace quiral {

// The operator's regional settings for turning numbers and dates into text and back.
// One object is made at start-up and handed to whoever formats; tests pin their own.
struct FormatSettings {
    char decimalSeparator = ',';
    char thousandSeparator = '.';
    char dateSeparator = '/';
    // Day, month and year tokens: d, dd, m, mm, yy, yyyy, separated by '/' (stands for dateSeparator).
    std::string shortDateFormat = "dd/mm/yyyy";
    char timeSeparator = ':';
    std::string longTimeFormat = "hh:nn:ss";

    // Brazilian Portuguese: ',' decimal, '.' grouping, dd/mm/yyyy.
    static FormatSettings brazilian() { return {}; }
    // Settings of a POSIX locale name such as "pt_BR.UTF-8" or "en_US"; unknown names give brazilian().
    static FormatSettings forLocaleName(std::string_view name);
    // The process's locale from LC_ALL, LC_NUMERIC or LANG (brazilian() when none is set).
    static FormatSettings fromEnvironment();
};

// Formats with a numeric picture as used by the program: "####0", "###0.00", "####0.00",
// "#,##0.00". The number of '0' after '.' gives the decimals, a ',' asks for grouping;
// the value is rounded halves away from zero.
std::string formatFloat(std::string_view pattern, Money value, const FormatSettings& fs);
std::string formatFloat(std::string_view pattern, std::int64_t value, const FormatSettings& fs);

// Reads an amount written with the settings: optional blanks around, optional sign, digits
// (grouping separators allowed between them), optional decimal separator and decimals.
std::optional<Money> parseAmount(std::string_view text, const FormatSettings& fs);

// Fixed notation with `decimals` places and no grouping ("1234,50"); rounds halves away from zero.
std::string formatFixed(Money value, int decimals, const FormatSettings& fs);

std::string formatShortDate(const Date& date, const FormatSettings& fs);
std::string formatShortDate(const DateTime& value, const FormatSettings& fs);
// Reads a date in the order of the short date format; nullopt when it is not a valid date.
std::optional<Date> parseShortDate(std::string_view text, const FormatSettings& fs);

} // namespace quiral
