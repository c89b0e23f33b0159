#pragma once

// Texts made from document values for the ledger and the tree.

#include <cstdint>
#include <string>
#include <string_view>

#include "core/date_time.h"
#include "core/format_settings.h"
#include "core/money.h"

namespace quiral::purchase_import {

// The first n characters (code points) of a UTF-8 text.
std::string leftChars(std::string_view text, int n);
// Upper case of a UTF-8 text: ASCII letters and the accented letters of Latin-1.
std::string upperText(std::string_view text);
// Blanks removed from the end only.
std::string_view trimRight(std::string_view text);

// A real value (unit prices) rounded to four decimals.
Money realToMoney(double value);
// The operator's time format ("hh:nn:ss").
std::string formatTime(const TimeOfDay& time, const FormatSettings& fs);
// Date, then the time when the value has one.
std::string formatDateTime(const DateTime& value, const FormatSettings& fs);

} // namespace quiral::purchase_import
