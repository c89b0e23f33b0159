#pragma once

// Conversions between the client's wire forms and the program's value types.

#include <cstdint>
#include <string>

#include "core/date_time.h"
#include "core/money.h"

namespace quiral::db::fb {

// ISC_DATE counts days from 17/11/1858; ISC_TIME counts ten-thousandths of a second.

int toIscDate(const Date& date);
unsigned toIscTime(const TimeOfDay& time);
Date fromIscDate(int iscDate);
TimeOfDay fromIscTime(unsigned iscTime);

// A scaled integer (value * 10^scale, scale <= 0) as Money; more than four decimals round
// half away from zero.
Money scaledToMoney(std::int64_t value, int scale);
// The same value as plain text with exactly -scale decimals ("-12.50").
std::string scaledToString(std::int64_t value, int scale);
// Rounded to a whole number, halves away from zero.
std::int64_t scaledToInt(std::int64_t value, int scale);
double scaledToDouble(std::int64_t value, int scale);

std::string doubleToString(double value);
std::string dateToString(const Date& date);           // YYYY-MM-DD
std::string timeToString(const TimeOfDay& time);      // hh:mm:ss
std::string timestampToString(const Date& date, const TimeOfDay& time);  // YYYY-MM-DD hh:mm:ss

} // namespace quiral::db::fb
