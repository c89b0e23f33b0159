#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "core/date_time.h"

// Conversions of the raw text of a TXT-layout field into the values the reader returns.
namespace quiral::nfe::txt {

// The text without its leading blanks (every character up to the space counts as blank).
std::string_view withoutLeadingBlanks(std::string_view s);

// Entity references ("&amp;", "&lt;", "&gt;", "&quot;", "&#39;", "&#x..;") decoded; a value
// wrapped in CDATA loses only the wrapper.
std::string decodeEntities(std::string s);

// Digits only, no sign or blank; nullopt otherwise or beyond the integer range.
std::optional<int> parseInteger(std::string_view s);

// An optional sign and digits, within the integer range.
std::optional<int> parseSignedInteger(std::string_view s);

// "0" + the value; "." and "," are both the decimal separator and only the last one counts.
std::optional<double> parseDecimal(std::string_view value);

// YYYY-MM-DD, or YYYY-MM-DDThh:mm:ss when withTime; nullopt when not a valid date.
std::optional<DateTime> parseDateTime(std::string_view s, bool withTime);

// hh:mm:ss; nullopt when not a valid time.
std::optional<DateTime> parseTime(std::string_view s);

// Raises the std::runtime_error for a field whose content cannot be converted.
[[noreturn]] void throwInvalidContent(std::string_view tag, std::string_view value);

} // namespace quiral::nfe::txt
