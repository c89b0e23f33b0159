#pragma once

// What the main window does when it opens, free of any window toolkit: the period defaults,
// the saved period, the terminal list, the import flags and the status bar texts.

#include <functional>
#include <string>
#include <string_view>

#include "db/erp_session.h"
#include "core/date_time.h"
#include "core/format_settings.h"
#include "core/ini_file.h"

namespace quiral::app {

// Today's date; the window takes one so that tests can pin the day.
using Clock = std::function<Date()>;
Date systemToday();

struct Period {
    Date start;
    Date end;
};

// The whole calendar month before `today`.
Period previousMonth(const Date& today);

// "NFE"/"DATA_INI" and "NFE"/"DATA_FIN" of the settings file override the start and the end
// when not empty. Throws std::runtime_error when a saved date cannot be read with the short
// date format; `period` then holds what was set before the failing key.
void applySavedPeriod(Period& period, const IniFile& settings, const FormatSettings& fs);

using db::kTerminalListSql;

// The import flags of the NF-e page, in the order of its check boxes.
inline constexpr const char* kImportFlags[3] = {"IMPXML_CAD_BARRA", "IMPXML_CAD_P", "IMPXML_CAD_TRIB"};

// Whether conftela's row `sigla` has status "SIM" exactly (no row: false).
bool readImportFlag(db::ErpSession& erp, std::string_view sigla);

// Column `nome` of empresa's first row; empty on any failure.
std::string companyName(db::ErpSession& erp);

} // namespace quiral::app
