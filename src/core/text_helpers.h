#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "core/format_settings.h"
#include "core/money.h"

namespace quiral {

// Text helpers shared by the reconciliation and the import. Texts are UTF-8; "characters"
// are code points.

// s repeated n times (empty for n <= 0).
std::string repeatText(std::string_view s, int n);
// The rightmost n characters of text (all of it when shorter).
std::string rightmostChars(std::string_view text, int n);
// `number` in fixed notation with `decimals` places, prefixed by `width` zeros and cut to
// the rightmost `width` characters: zeroPadded(9, 0, 1234) is "000001234".
std::string zeroPadded(int width, int decimals, Money number, const FormatSettings& fs = {});
std::string zeroPadded(int width, int decimals, std::int64_t number, const FormatSettings& fs = {});
// `width` copies of fill followed by text, cut to the rightmost `width` characters.
std::string alignRight(std::string_view text, int width, char fill);
// Only the digits '0'..'9' of text.
std::string digitsOnly(std::string_view text);
// Every occurrence of ch replaced by replacement.
std::string replaceChar(std::string_view text, char ch, std::string_view replacement);
// The amount formatted "###0.00" with a '.' as decimal separator, for SQL text.
std::string sqlDecimalText(Money amount);

// Blanks and control characters removed from both ends.
std::string_view trimText(std::string_view text);
// ASCII upper case (accented letters unchanged).
std::string upperAscii(std::string_view text);
// Equal when ASCII letter case is ignored (other bytes compare as they are).
bool equalsIgnoringAsciiCase(std::string_view a, std::string_view b);

} // namespace quiral
