#pragma once

// The program's texts for a reconciliation's values: the cells of the summary and ledger
// rows and the log lines, with the operator's number and date formats. The page, the
// command-line printer and the CSV writer show these texts.

#include <array>
#include <string>
#include <vector>

#include "core/format_settings.h"
#include "reconcile/reconciliation.h"

namespace quiral::reconcile {

inline constexpr int kSummaryColumns = 13;
inline constexpr int kLedgerColumns = 18;
using SummaryCells = std::array<std::string, kSummaryColumns>;
using LedgerCells = std::array<std::string, kLedgerColumns>;

extern const std::array<const char*, kSummaryColumns> kSummaryTitles;
extern const std::array<const char*, kLedgerColumns> kLedgerTitles;

// Date, nine-digit number, the three amounts blank-filled to 12 characters, key, the CFOP
// marks and values; with a lookup also "OK"/"DIF", the sale total and the difference.
SummaryCells summaryCells(const SummaryRow& row, const LookupResult* lookup, const FormatSettings& fs);
// One of those cells (empty for a column out of range).
std::string summaryCell(const SummaryRow& row, const LookupResult* lookup, int column, const FormatSettings& fs);

// The database half, and the XML half from the sale's summary row (`summary`).
LedgerCells ledgerCells(const LedgerRow& row, const std::vector<SummaryRow>& summary, const FormatSettings& fs);
std::string ledgerCell(const LedgerRow& row, const std::vector<SummaryRow>& summary, int column,
                       const FormatSettings& fs);

std::string logLineText(const LogLine& line, const FormatSettings& fs);

// zeroPadded(9, 0, number).
std::string nineDigitNumber(std::int32_t number, const FormatSettings& fs);
// An amount as the summary's amount columns show it: "###0.00" blank-filled to 12 characters.
std::string summaryAmount(Money value, const FormatSettings& fs);

// The totals of a folder load as the page shows them beside its summary grid.
struct XmlTotalsTexts {
    std::string documents;  // "####0"
    std::string invoice;    // "####0.00"
    std::string discount;   // "#,##0.00"
    std::string value5102;  // "#,##0.00"
    std::string value5405;  // "#,##0.00"
};
XmlTotalsTexts xmlTotalsTexts(const XmlTotals& totals, const FormatSettings& fs);

// The totals of a comparison as the page shows them: counts "####0", amounts "####0.00".
// `xmlDocuments`: the documents the sales are counted against.
struct ReconciliationTotalsTexts {
    std::string lookupTotal;
    std::string sales;
    std::string salesMinusDocuments;
    std::string ledgerTotal;
    std::string ledgerDifference;
    std::string discountTotal;
    std::string discountShareTotal;
    std::string matchedXmlTotal;
    std::string terminals;
    std::string terminalTotal;
};
ReconciliationTotalsTexts reconciliationTotalsTexts(const ReconciliationTotals& totals, int xmlDocuments,
                                                    const FormatSettings& fs);

// A count as "####0" and an amount as "####0.00".
std::string countText(std::int64_t count, const FormatSettings& fs);
std::string amountText(Money value, const FormatSettings& fs);

// A date and time of day: the short date, a blank, hh:nn:ss.
std::string dateTimeText(const DateTime& value, const FormatSettings& fs);

inline constexpr const char* kCancelledText = "Comparação cancelada";
// The message shown for each file the XML reader rejects during a load.
inline constexpr const char* kInvalidFileText = "Arquivo NFe Inválido";
inline constexpr const char* kExplainedByContingency = "Diferença explicada por contingência";
inline constexpr const char* kXmlWithoutCancelledCaption = "XML sem canceladas";
inline constexpr const char* kContingencyMark = "Contingência";

} // namespace quiral::reconcile
