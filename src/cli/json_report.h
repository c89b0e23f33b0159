#pragma once

// The command line's JSON documents: the same sections as the text output, as typed values.
// Keys are English snake_case; amounts are decimal strings with a point ("251.58"); dates and
// times are ISO 8601 ("2025-06-30", "2025-06-30T14:05:00"), null when not given; every
// document row carries its access key.

#include <iosfwd>
#include <string>

#include <nlohmann/json.hpp>

#include "core/date_time.h"
#include "core/format_settings.h"
#include "core/money.h"
#include "reconcile/all_terminals.h"
#include "reconcile/comparison_run.h"
#include "reconcile/folder_load.h"

namespace quiral::cli {

// "1234.5" as "1234.50"; four decimals only when the amount has them.
std::string decimalText(Money value);
std::string isoDate(const Date& date);

// {"summary": [...], "totals": {...}, "log": [...]}.
nlohmann::json folderSummaryJson(const reconcile::FolderLoad& load, const FormatSettings& fs);

// {"completed", "message", "terminal", "period", "summary", "ledger", "totals", "log", "findings"}.
nlohmann::json comparisonJson(const reconcile::ComparisonOutcome& outcome, const FormatSettings& fs);

// {"period", "terminals": [{"terminal", "error", "documents", "summary", "ledger", "totals",
// "log", "findings"}], "unclaimed": [...], "log": [...]}.
nlohmann::json allTerminalsJson(const reconcile::AllTerminalsReconciliation& all, const FormatSettings& fs);

// The document, indented, and a line break.
void printJson(const nlohmann::json& document, std::ostream& out);

} // namespace quiral::cli
