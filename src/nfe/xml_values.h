#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

#include "core/date_time.h"
#include "core/money.h"

namespace quiral::nfe {

// A field text that must be a number (an item number, a date or time part, a municipality
// code) and is not.
class FieldConversionError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

} // namespace quiral::nfe

// The conversions of a raw field value of the XML text (Windows-1252 bytes) into the values
// of the model, by the rules of the tag scanner's field kinds.
namespace quiral::nfe::field_value {

// Windows-1252 bytes to UTF-8 (ASCII text is copied as it is).
std::string ansiToUtf8(std::string_view ansi);

// A text value: CDATA unwrapped, or the entity references decoded; trimmed. Windows-1252.
std::string text(std::string_view raw);
// Only the digits count; empty or beyond the integer range gives 0.
std::int32_t integer(std::string_view raw);
// "." and "," are both the decimal separator and only the last one counts; false when the
// text is not a number (the value is then 0).
bool decimal(std::string_view raw, double& value);
// The decimal rule rounded to the nearest ten-thousandth, ties to even; 0 when the text is
// not a number or beyond the range of the money type.
Money decimalMoney(std::string_view raw);
// YYYY-MM-DD.
DateTime date(std::string_view raw);
// YYYY-MM-DDThh:mm:ss or DD/MM/YYYY hh:mm:ss; anything after the seconds is ignored.
DateTime dateTime(std::string_view raw);
// hh:mm:ss.
DateTime timeOfDay(std::string_view raw);
// Integer text as the system's string-to-integer conversion reads it (leading blanks,
// sign, decimal or $-hexadecimal digits, nothing after); FieldConversionError otherwise.
std::int32_t strToInt(std::string_view text);
// The text form of a number as the system writes it ("1" for 1.0, "2,5" for 2.5), for
// enumerations read as decimals.
std::string numberText(double v);

} // namespace quiral::nfe::field_value
