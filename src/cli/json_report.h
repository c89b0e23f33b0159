#pragma once

// The command line's JSON documents: the same sections as the text output, as typed values.
// Keys are English snake_case; amounts are decimal strings with a point ("251.58"); dates and
// times are ISO 8601 ("2025-06-30", "2025-06-30T14:05:00"), null when not given; every
// document row carries its access key.

#include <iosfwd>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/date_time.h"
#include "core/format_settings.h"
#include "core/money.h"
#include "nfe/authenticity.h"
#include "reconcile/all_terminals.h"
#include "reconcile/comparison_run.h"
#include "reconcile/folder_load.h"

namespace quiral::cli {

// "1234.5" as "1234.50"; four decimals only when the amount has them.
std::string decimalText(Money value);
std::string isoDate(const Date& date);

// {"summary": [...], "totals": {...}, "log": [...], "authenticity": [...]}: one authenticityJson
// per document checked.
nlohmann::json folderSummaryJson(const reconcile::FolderLoad& load, const FormatSettings& fs);

// {"completed", "message", "terminal", "period", "summary", "ledger", "totals", "log", "findings",
// "authenticity"}.
nlohmann::json comparisonJson(const reconcile::ComparisonOutcome& outcome, const FormatSettings& fs);

// {"period", "terminals": [{"terminal", "error", "documents", "summary", "ledger", "totals",
// "log", "findings"}], "unclaimed": [...], "log": [...]}.
nlohmann::json allTerminalsJson(const reconcile::AllTerminalsReconciliation& all, const FormatSettings& fs);

// The documents of one file and their authenticity, in file order.
struct FileAuthenticity {
    std::string name;
    std::vector<nfe::DocumentAuthenticity> documents;
};

// One entry of a document's authenticity: {"access_key", "verdict" (valid, altered,
// invalid_signature, protocol_mismatch, access_key_mismatch, unsigned), "verdict_text",
// "detail" (null when there is none), "certificate_outside_validity"}.
nlohmann::json authenticityJson(const nfe::DocumentAuthenticity& document);

// {"authenticity": [{"file", ...authenticityJson}], "documents", "valid", "scope"}.
nlohmann::json verifyJson(const std::vector<FileAuthenticity>& files);

// The document, indented, and a line break.
void printJson(const nlohmann::json& document, std::ostream& out);

} // namespace quiral::cli
