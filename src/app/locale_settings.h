#pragma once

#include <QLocale>

#include "core/format_settings.h"

namespace quiral::app {

// The operator's regional settings for numbers and dates: decimal point, grouping and the
// short date format of `locale`, the day/month/year tokens mapped to d, dd, m, mm, yy, yyyy.
// The "C" locale (no regional settings configured) gives the Brazilian settings the program
// is made for.
FormatSettings formatSettingsFor(const QLocale& locale);

} // namespace quiral::app
