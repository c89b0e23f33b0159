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
std::string Replicar(std::string_view s, int n);
// The rightmost n characters of text (all of it when shorter).
std::string DireitaN(std::string_view text, int n);
// `number` in fixed notation with `decimals` places, prefixed by `width` zeros and cut to
// the rightmost `width` characters: FormatarZeros(9, 0, 1234) is "000001234".
std::string FormatarZeros(int width, int decimals, Money number, const FormatSettings& fs = {});
std::string FormatarZeros(int width, int decimals, std::int64_t number, const FormatSettings& fs = {});
// `width` copies of fill followed by text, cut to the rightmost `width` characters.
std::string AlinharDireita(std::string_view text, int width, char fill);
// Only the digits '0'..'9' of text.
std::string SoNumeros(std::string_view text);
// Every occurrence of ch replaced by replacement.
std::string TrocarCaractere(std::string_view text, char ch, std::string_view replacement);
// The amount formatted "###0.00" with a '.' as decimal separator, for SQL text.
std::string ValorSQL(Money amount);

// Blanks and control characters removed from both ends.
std::string_view Trim(std::string_view text);
// ASCII upper case (accented letters unchanged).
std::string UpperAscii(std::string_view text);

} // namespace quiral
