#pragma once

// One value of a column or a parameter, whatever its type: the currency of the database
// utility layer and of its in-memory datasets.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "core/date_time.h"
#include "core/money.h"

namespace quiral::db {

using Value = std::variant<std::monostate, std::int64_t, double, bool, std::string, DateTime, Money>;

inline bool isNull(const Value& value) { return std::holds_alternative<std::monostate>(value); }

// Conversions used by the typed reads. Null gives the empty value of each type ("", 0, 0.0,
// false, the zero date). A conversion that makes no sense throws std::invalid_argument.
std::string toText(const Value& value);  // dates "YYYY-MM-DD hh:mm:ss", booleans "True"/"False"
std::int64_t toInteger(const Value& value);
double toDouble(const Value& value);
bool toBoolean(const Value& value);
DateTime toDateTime(const Value& value);

// The integer whose plain decimal form the text is (an optional '-' and digits, no leading
// zero, no blank, within 32 bits), or nullopt. "42" and "-7" are integers; "042", "+42",
// " 42", "4.2" and "abc" are not, so a text that is not exactly a number's own spelling is
// never turned into one.
std::optional<std::int64_t> integerSpelling(std::string_view text);

} // namespace quiral::db
