#pragma once

// The totals a reconciliation shows beside its grids, described once: where each value comes
// from, its number format, the key it is known by and the caption the operator reads beside
// it. The window binds its value labels to these keys; the command line prints its totals
// section (key=text) and the JSON document's "totals" object from the same table.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <variant>

#include "core/format_settings.h"
#include "core/money.h"
#include "reconcile/reconciliation.h"

namespace quiral::reconcile {

// A count ("####0") or an amount.
using TotalValue = std::variant<std::int64_t, Money>;

enum class TotalFormat {
    Count,          // "####0"
    Amount,         // "####0.00"
    GroupedAmount,  // "#,##0.00"
};

// What must have run for the total to have a value: a folder load, or a whole comparison.
// Before that the total shows zero.
enum class TotalSource { FolderLoad, Comparison };

// When the value is shown: always, or only while the ledger total and the matched XML total
// disagree (the summary strip's difference). A total that is not shown reads as zero.
enum class TotalShown { Always, WhenLedgerDiffers };

// Where a total is shown, so that a screen can lay them out by group.
enum class TotalGroup {
    Xml,          // beside the XML summary grid
    Counters,     // the counters of the right-hand column
    LedgerGrid,   // under the ledger grid (no caption)
    Strip,        // the summary strip of the terminal
};

struct TotalField {
    std::string_view key;      // role key, in the operator's language: "total_xml"
    std::string_view jsonKey;  // English snake_case key of the JSON document: "xml_total"
    std::string_view caption;  // the caption beside the value ("Total NFCe xml:"); empty when none
    TotalGroup group;
    TotalSource source;
    TotalFormat format;
    TotalShown shown;
    TotalValue (*read)(const ReconciliationTotals& totals);
};

inline constexpr std::size_t kTotalFieldCount = 17;
extern const std::array<TotalField, kTotalFieldCount> kTotalFields;

// The field of `key`; nullptr when no total has that key.
const TotalField* findTotalField(std::string_view key);

// The value the field shows for `totals`: zero when it is not shown.
TotalValue totalValue(const TotalField& field, const ReconciliationTotals& totals);

// The value as the window shows it, in the field's format.
std::string totalText(const TotalField& field, const ReconciliationTotals& totals, const FormatSettings& fs);

// The text the window starts with: zero in the field's format.
std::string initialTotalText(const TotalField& field, const FormatSettings& fs);

// The totals of a folder load alone (the comparison's totals zero).
ReconciliationTotals folderTotals(const XmlTotals& xml);

} // namespace quiral::reconcile
