// The text conversions of amounts, dates and numbers: what reads must format and read back
// to the same value. The first byte picks the regional settings, the rest is the text.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "core/date_time.h"
#include "core/format_settings.h"
#include "core/money.h"
#include "core/text_helpers.h"
#include "core/win1252.h"
#include "fuzz_input.h"
#include "nfe/txt_values.h"

namespace {

// Aborting rather than returning makes every broken round trip a crash that the fuzzer records
// together with its input.
void check(bool condition) {
    if (!condition) std::abort();
}

quiral::FormatSettings settingsFor(std::uint8_t selector) {
    // The selector byte is taken modulo 3: e.g. 4 gives 1 (US settings), 5 gives 2 (German), and
    // 0, 3, 6… give the Brazilian settings.
    switch (selector % 3) {
    case 1: return quiral::FormatSettings::forLocaleName("en_US.UTF-8");
    case 2: return quiral::FormatSettings::forLocaleName("de_DE.UTF-8");
    default: return quiral::FormatSettings::brazilian();
    }
}

void amounts(std::string_view text, const quiral::FormatSettings& fs) {
    if (auto plain = quiral::Money::parsePlain(text)) {
        check(quiral::Money::parsePlain(plain->toPlainString()) == *plain);
    }
    if (auto amount = quiral::parseAmount(text, fs)) {
        // An amount written with four decimals must read back unchanged under the same settings.
        check(quiral::parseAmount(quiral::formatFixed(*amount, 4, fs), fs) == *amount);
        for (const char* pattern : {"####0", "###0.00", "####0.00", "#,##0.00"}) {
            const std::string shown = quiral::formatFloat(pattern, *amount, fs);
            // Patterns ending in ".00" show two decimals and the others none, so the shown text
            // must read back as the amount rounded to that many places.
            const int decimals = std::string_view(pattern).ends_with(".00") ? 2 : 0;
            check(quiral::parseAmount(shown, fs) == amount->roundedTo(decimals));
        }
        // These results are dropped; the calls only have to run without crashing.
        quiral::sqlDecimalText(*amount);
        quiral::zeroPadded(9, 0, *amount, fs);
        quiral::zeroPadded(15, 2, *amount, fs);
        // Cutting to two places must not exceed rounding to four, except for amounts whose raw
        // value is negative.
        check(amount->truncatedTo(2) <= amount->roundedTo(4) || amount->raw() < 0);
    }
}

void dates(std::string_view text, const quiral::FormatSettings& fs) {
    if (auto date = quiral::parseShortDate(text, fs)) {
        check(quiral::parseShortDate(quiral::formatShortDate(*date, fs), fs) == *date);
        // Encoding a date into a DateTime and taking its date back must give the same day.
        const quiral::DateTime value = quiral::DateTime::encode(*date);
        check(value.date() == *date);
        value.toIsoString();
    }
}

// The TXT reader's field conversions.
void fieldValues(std::string_view text) {
    namespace txt = quiral::nfe::txt;
    txt::parseInteger(text);
    txt::parseSignedInteger(text);
    if (auto number = txt::parseDecimal(text)) quiral::Money::fromDouble(*number);
    // Both flag values of parseDateTime are tried on the same text.
    if (auto value = txt::parseDateTime(text, true)) value->toIsoString();
    if (auto value = txt::parseDateTime(text, false)) value->date();
    if (auto value = txt::parseTime(text)) value->time();
    txt::decodeEntities(std::string(text));
}

void texts(std::string_view text) {
    const std::string utf8 = quiral::win1252ToUtf8(text);
    // Whatever bytes arrive, their UTF-8 conversion is required to be valid UTF-8.
    check(quiral::isValidUtf8(utf8));
    quiral::utf8ToWin1252(text);
    quiral::digitsOnly(text);
    quiral::upperAscii(text);
    if (!text.empty()) quiral::replaceChar(text, text.front(), "<>");
    // Widths count characters of the program's UTF-8 text.
    const std::string aligned = quiral::alignRight(utf8, 12, ' ');
    std::size_t characters = 0;
    // Counts characters by skipping UTF-8 continuation bytes (10xxxxxx), so the aligned text must
    // span exactly 12 characters.
    for (char c : aligned) characters += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    check(characters == 12);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // Empty input has no selector byte, so nothing is tested.
    if (size == 0) return 0;
    const quiral::FormatSettings fs = settingsFor(data[0]);
    // The selector byte is consumed and the remaining size - 1 bytes are the text.
    const std::string_view text = quiral::fuzz::asText(data + 1, size - 1);
    amounts(text, fs);
    dates(text, fs);
    fieldValues(text);
    texts(text);
    return 0;
}
