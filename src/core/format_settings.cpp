/*
 * Converts amounts and dates to and from text under a FormatSettings. readPicture reduces a number
 * picture to a decimal count and a grouping switch, and render applies them to a Money value
 * rounded to those decimals; formatFloat and formatFixed differ only in where the Picture comes
 * from. Date text follows the token runs of shortDateFormat, both when it is written and when it
 * is read.
 */
#include "core/format_settings.h"

#include <cstdlib>

namespace quiral {
namespace {

std::string_view trimBlanks(std::string_view text) {
    while (!text.empty() && static_cast<unsigned char>(text.front()) <= ' ') text.remove_prefix(1);
    while (!text.empty() && static_cast<unsigned char>(text.back()) <= ' ') text.remove_suffix(1);
    return text;
}

struct Picture {
    int decimals = 0;
    bool grouping = false;
};

Picture readPicture(std::string_view pattern) {
    Picture picture;
    auto dot = pattern.find('.');
    // Decimals are the '0' or '#' right after the first '.', and grouping is a ',' before it:
    // "#,##0.00" gives 2 and true, while "####0" has no '.', is searched whole and gives 0 and
    // false.
    if (dot != std::string_view::npos)
        for (std::size_t i = dot + 1; i < pattern.size() && (pattern[i] == '0' || pattern[i] == '#'); ++i)
            ++picture.decimals;
    picture.grouping = pattern.substr(0, dot).find(',') != std::string_view::npos;
    return picture;
}

// Written into one buffer: formatting is on the path of every grid cell of a run.
std::string render(Money value, Picture picture, const FormatSettings& fs) {
    const std::int64_t raw = value.roundedTo(picture.decimals).raw();
    // Negating in unsigned arithmetic keeps even the most negative value in range.
    const std::uint64_t magnitude = raw < 0 ? 0 - static_cast<std::uint64_t>(raw) : static_cast<std::uint64_t>(raw);
    std::uint64_t whole = magnitude / Money::kScale;
    auto frac = static_cast<unsigned>(magnitude % Money::kScale);

    char digits[20];  // the whole part, units first
    int count = 0;
    do {
        digits[count++] = static_cast<char>('0' + whole % 10);
        whole /= 10;
    } while (whole != 0);

    char out[48];
    std::size_t n = 0;
    if (raw < 0) out[n++] = '-';
    // A zero thousandSeparator turns grouping off, whatever the picture asks.
    const bool grouping = picture.grouping && fs.thousandSeparator;
    // Example with Brazilian settings, 1234.5 and "#,##0.00": digits holds 4,3,2,1; i=3 writes '1'
    // then '.', which gives "1.234", and the decimals then add ",50".
    for (int i = count - 1; i >= 0; --i) {
        out[n++] = digits[i];
        if (grouping && i > 0 && i % 3 == 0) out[n++] = fs.thousandSeparator;
    }
    if (picture.decimals > 0) {
        out[n++] = fs.decimalSeparator;
        // Four decimals at most: the amount has no more.
        for (int i = 0, unit = 1000; i < picture.decimals && i < 4; ++i, unit /= 10) {
            // frac holds four decimal digits, so unit starts at 1000 and each step takes the next
            // digit: 5000 gives 5, then 0.
            out[n++] = static_cast<char>('0' + frac / static_cast<unsigned>(unit));
            frac %= static_cast<unsigned>(unit);
        }
    }
    return std::string(out, n);
}

} // namespace

// Starts from the Brazilian defaults. en_GB and the listed Romance locales change only the
// separators, de_ changes only the date separator and format, and pt_BR or any other name keeps
// everything.
FormatSettings FormatSettings::forLocaleName(std::string_view name) {
    FormatSettings fs;
    auto starts = [&](std::string_view prefix) { return name.substr(0, prefix.size()) == prefix; };
    if (starts("en_US")) {
        fs.decimalSeparator = '.';
        fs.thousandSeparator = ',';
        fs.shortDateFormat = "m/d/yyyy";
    } else if (starts("en_GB") || starts("fr_") || starts("es_") || starts("it_") || starts("pt_PT")) {
        fs.decimalSeparator = starts("en_GB") ? '.' : ',';
        fs.thousandSeparator = starts("en_GB") ? ',' : '.';
    } else if (starts("de_")) {
        fs.dateSeparator = '.';
        fs.shortDateFormat = "dd/mm/yyyy";
    }
    return fs;
}

FormatSettings FormatSettings::fromEnvironment() {
    for (const char* variable : {"LC_ALL", "LC_NUMERIC", "LANG"}) {
        const char* value = std::getenv(variable);
        // The first variable set to a real locale name decides, even an unknown one, which then
        // gives the Brazilian settings.
        if (value && *value && std::string_view(value) != "C" && std::string_view(value) != "POSIX")
            return forLocaleName(value);
    }
    return brazilian();
}

std::string formatFloat(std::string_view pattern, Money value, const FormatSettings& fs) {
    return render(value, readPicture(pattern), fs);
}

std::string formatFloat(std::string_view pattern, std::int64_t value, const FormatSettings& fs) {
    return render(Money::fromUnits(value), readPicture(pattern), fs);
}

std::string formatFixed(Money value, int decimals, const FormatSettings& fs) {
    return render(value, Picture{decimals, false}, fs);
}

std::optional<Money> parseAmount(std::string_view text, const FormatSettings& fs) {
    text = trimBlanks(text);
    std::string plain;
    std::size_t i = 0;
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) plain += text[i++];
    bool sawDigit = false, sawDecimal = false;
    for (; i < text.size(); ++i) {
        char c = text[i];
        if (c >= '0' && c <= '9') {
            plain += c;
            sawDigit = true;
        } else if (c == fs.decimalSeparator && !sawDecimal) {
            plain += '.';
            sawDecimal = true;
        } else if (c == fs.thousandSeparator && !sawDecimal && sawDigit && i + 1 < text.size() &&
                   text[i + 1] >= '0' && text[i + 1] <= '9') {
            continue;
        } else {
            return std::nullopt;
        }
    }
    if (!sawDigit) return std::nullopt;
    return Money::parsePlain(plain);
}

std::string formatShortDate(const Date& date, const FormatSettings& fs) {
    std::string out;
    const std::string& f = fs.shortDateFormat;
    for (std::size_t i = 0; i < f.size();) {
        // OR-ing with 0x20 lowercases letters so "DD" matches "dd", and leaves '/' unchanged.
        char c = static_cast<char>(f[i] | 0x20);
        std::size_t run = 1;
        while (i + run < f.size() && static_cast<char>(f[i + run] | 0x20) == c) ++run;
        auto pad = [&](int value, std::size_t width) {
            std::string digits = std::to_string(value);
            if (digits.size() < width) digits.insert(0, width - digits.size(), '0');
            out += digits;
        };
        // Example: "m/d/yyyy" writes 05/03/2024 as "3/5/2024"; a year run of one or two letters
        // writes only the last two digits.
        if (c == 'd') pad(date.day, run >= 2 ? 2 : 1);
        else if (c == 'm') pad(date.month, run >= 2 ? 2 : 1);
        else if (c == 'y') run >= 3 ? pad(date.year, 4) : pad(date.year % 100, 2);
        else if (f[i] == '/') out.append(run, fs.dateSeparator);
        else out.append(f, i, run);
        i += run;
    }
    return out;
}

std::string formatShortDate(const DateTime& value, const FormatSettings& fs) {
    return formatShortDate(value.date(), fs);
}

std::optional<Date> parseShortDate(std::string_view text, const FormatSettings& fs) {
    text = trimBlanks(text);
    // Order of day, month and year as the format gives them.
    std::string order;
    for (char c : fs.shortDateFormat) {
        char lower = static_cast<char>(c | 0x20);
        // Only the first occurrence of each letter counts, and a format lacking one of them falls
        // back to day, month, year.
        if ((lower == 'd' || lower == 'm' || lower == 'y') && order.find(lower) == std::string::npos)
            order += lower;
    }
    if (order.size() != 3) order = "dmy";
    int parts[3] = {0, 0, 0};
    std::size_t digitsIn[3] = {0, 0, 0};
    std::size_t part = 0;
    for (char c : text) {
        if (c >= '0' && c <= '9') {
            if (digitsIn[part] >= 4) return std::nullopt;
            parts[part] = parts[part] * 10 + (c - '0');
            ++digitsIn[part];
        } else if (c == fs.dateSeparator && digitsIn[part] > 0 && part < 2) {
            ++part;
        } else {
            return std::nullopt;
        }
    }
    if (part != 2 || digitsIn[2] == 0) return std::nullopt;
    Date date;
    for (std::size_t k = 0; k < 3; ++k) {
        if (order[k] == 'd') date.day = parts[k];
        else if (order[k] == 'm') date.month = parts[k];
        else {
            date.year = parts[k];
            // A year of one or two digits below 50 falls in the 2000s, otherwise in the 1900s:
            // "49" gives 2049, "50" gives 1950.
            if (digitsIn[k] <= 2) date.year += date.year < 50 ? 2000 : 1900;
        }
    }
    if (!isValidDate(date.year, date.month, date.day)) return std::nullopt;
    return date;
}

} // namespace quiral
