#pragma once

// The period day by day: the XML documents' totals beside the sales ledger's, for the daily
// chart and the accountant's report. Both sides count a sale on its authorisation day: the
// documents by procNFe.dhRecbto, the sales by NFCE_DATA_AUT.

#include <cstddef>
#include <optional>
#include <span>
#include <vector>

#include "core/date_time.h"
#include "core/money.h"
#include "reconcile/reconciliation.h"

namespace quiral::reconcile {

struct DayTotals {
    Date day;
    int documents = 0;    // documents authorised that day, cancelled ones included
    Money xml;            // their vNF
    int cancelled = 0;    // the cancelled ones among them
    Money xmlCancelled;   // their vNF
    int sales = 0;        // sales of the ledger authorised that day
    Money ledger;         // their ledger totals (5102 plus 5405 value)
    // The day's ledger total and its XML total without cancelled documents disagree to the cent.
    bool differs = false;

    Money xmlWithoutCancelled() const { return xml - xmlCancelled; }
    // Ledger minus XML without cancelled documents.
    Money difference() const { return ledger - xmlWithoutCancelled(); }
    bool operator==(const DayTotals&) const = default;
};

struct DailyTotals {
    Date from, to;
    std::vector<DayTotals> days;  // every day of the period, in order; empty when from > to
    // Documents authorised outside the period, or without an authorisation date.
    int documentsOutside = 0;
    Money xmlOutside;
    // Sales whose authorisation day is outside the period (the ledger's statement reads none).
    int salesOutside = 0;
    Money ledgerOutside;

    bool anyDifference() const;
    int differingDays() const;
    // The position of `day` in `days`; nullopt outside the period.
    std::optional<std::size_t> indexOf(const Date& day) const;
};

// `cancelledDocuments`: indices into `summary` of the cancelled documents; they count in the
// day's XML total and apart in its cancelled total, and the day is compared without them.
DailyTotals computeDailyTotals(const Date& from, const Date& to, std::span<const SummaryRow> summary,
                               std::span<const LedgerRow> ledger,
                               std::span<const std::size_t> cancelledDocuments = {});

} // namespace quiral::reconcile
