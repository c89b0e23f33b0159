/*
 * Buckets the XML documents and the ledger sales by authorisation day over the period, and flags
 * each day whose two totals disagree to the cent. computeDailyTotals builds one DayTotals per day
 * and maps each date to its slot through indexOf. Rows without a date or outside the period go to
 * the outside counters instead.
 */
#include "reconcile/daily_totals.h"

#include <algorithm>
#include <vector>

namespace quiral::reconcile {

bool DailyTotals::anyDifference() const {
    return std::any_of(days.begin(), days.end(), [](const DayTotals& d) { return d.differs; });
}

int DailyTotals::differingDays() const {
    return static_cast<int>(std::count_if(days.begin(), days.end(), [](const DayTotals& d) { return d.differs; }));
}

std::optional<std::size_t> DailyTotals::indexOf(const Date& day) const {
    // With from > to, days is empty, so every date is outside. Example: from 1 March, day 3 March
    // gives index 2.
    if (days.empty() || day < from || day > to) return std::nullopt;
    return static_cast<std::size_t>(daysBetween(from, day));
}

DailyTotals computeDailyTotals(const Date& from, const Date& to, std::span<const SummaryRow> summary,
                               std::span<const LedgerRow> ledger, std::span<const std::size_t> cancelledDocuments) {
    DailyTotals out;
    out.from = from;
    out.to = to;
    if (from <= to) {
        // Both ends are included: 1 to 31 March gives 31 days.
        out.days.resize(static_cast<std::size_t>(daysBetween(from, to) + 1));
        for (std::size_t d = 0; d < out.days.size(); ++d)
            out.days[d].day = addDays(from, static_cast<long long>(d));
    }

    // Indices past the summary's end are ignored; a duplicate index marks the same row again.
    std::vector<bool> cancelled(summary.size(), false);
    for (std::size_t index : cancelledDocuments)
        if (index < cancelled.size()) cancelled[index] = true;

    for (std::size_t i = 0; i < summary.size(); ++i) {
        const SummaryRow& row = summary[i];
        const auto index = row.dhRecbto.empty() ? std::nullopt : out.indexOf(row.dhRecbto.date());
        if (!index) {
            ++out.documentsOutside;
            // Each XML value is rounded to the cent before it is summed; ledger totals are summed
            // unrounded and are rounded only in the day comparison.
            out.xmlOutside += row.vNF.roundedTo(2);
            continue;
        }
        DayTotals& day = out.days[*index];
        ++day.documents;
        day.xml += row.vNF.roundedTo(2);
        if (cancelled[i]) {
            ++day.cancelled;
            day.xmlCancelled += row.vNF.roundedTo(2);
        }
    }
    for (const LedgerRow& row : ledger) {
        const auto index = row.sale.authorised.empty() ? std::nullopt : out.indexOf(row.sale.authorised.date());
        if (!index) {
            ++out.salesOutside;
            out.ledgerOutside += row.total();
            continue;
        }
        DayTotals& day = out.days[*index];
        ++day.sales;
        day.ledger += row.total();
    }
    // Cancelled documents stay in the day's XML total but are taken out before the comparison.
    for (DayTotals& day : out.days) day.differs = day.ledger.roundedTo(2) != day.xmlWithoutCancelled().roundedTo(2);
    return out;
}

} // namespace quiral::reconcile
