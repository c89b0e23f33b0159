/*
 * Builds the month-close findings of a reconciliation from its summary rows, the folder's events
 * and voidings, and the ledger's sale keys, then appends their log lines. addMonthCloseFindings
 * turns each summary row into a document total and a set of emission dates at the same position,
 * so the cancellation and contingency results point back into summary. seriesNumbers groups the
 * XML and ledger numbers by series for the gap search. The period difference uses
 * out.totals.terminalTotal as it stands when the function is called.
 */
#include "reconcile/month_close_check.h"

#include <map>

#include "nfe/access_key.h"

namespace quiral::reconcile {
namespace {

bool inPeriod(const Date& day, const Reconciliation& r) { return day >= r.from && day <= r.to; }

// The document counts in the period's numbering.
bool issuedInPeriod(const SummaryRow& row, const Reconciliation& r) {
    // The emission date decides first, then the authorisation date; a row with neither counts as
    // in the period.
    if (!row.dhEmi.empty()) return inPeriod(row.dhEmi.date(), r);
    if (!row.dhRecbto.empty()) return inPeriod(row.dhRecbto.date(), r);
    return true;
}

std::vector<month_close::SeriesNumbers> seriesNumbers(const Reconciliation& r,
                                                      const std::vector<SaleKeyRow>& ledgerKeys) {
    // std::map keeps the series ascending, which is the order out takes; of() creates a series
    // entry on first use and stamps its number.
    std::map<int, month_close::SeriesNumbers> bySeries;
    auto of = [&bySeries](int series) -> month_close::SeriesNumbers& {
        auto& s = bySeries[series];
        s.series = series;
        return s;
    };
    for (const SummaryRow& row : r.summary)
        if (issuedInPeriod(row, r)) of(row.serie).inXml.push_back(row.nNF);
    for (const SaleKeyRow& sale : ledgerKeys) {
        // Keys that do not split into fields are skipped. The ledger's own number is used when
        // present, but the series always comes from the key.
        const auto fields = nfe::splitAccessKey(sale.key);
        if (!fields) continue;
        of(fields->series).inLedger.push_back(sale.number.value_or(fields->number));
    }
    std::vector<month_close::SeriesNumbers> out;
    out.reserve(bySeries.size());
    for (auto& [series, numbers] : bySeries) out.push_back(std::move(numbers));
    return out;
}

// The first non-empty CNPJ among the rows; empty when no row has one.
std::string emitterCnpj(const std::vector<SummaryRow>& rows) {
    for (const SummaryRow& row : rows)
        if (!row.emitterCnpj.empty()) return row.emitterCnpj;
    return {};
}

} // namespace

void addMonthCloseFindings(Reconciliation& out, std::span<const nfe::FiscalEvent> events,
                           std::span<const nfe::NumberVoiding> voidings, const std::vector<SaleKeyRow>& ledgerKeys) {
    MonthCloseFindings& f = out.monthClose;

    std::vector<month_close::DocumentTotal> totals;
    std::vector<month_close::EmissionDates> dates;
    totals.reserve(out.summary.size());
    dates.reserve(out.summary.size());
    for (const SummaryRow& row : out.summary) {
        // Positions in totals and dates match summary indices, which the cancellation and
        // contingency results report back.
        totals.push_back({row.chNFe, row.nNF, row.vNF.roundedTo(2)});
        dates.push_back({row.chNFe, row.nNF, row.vNF.roundedTo(2), row.dhEmi, row.dhRecbto});
    }
    f.cancellations = month_close::findCancellations(totals, events);

    const auto numbers = seriesNumbers(out, ledgerKeys);
    month_close::GapOptions options;
    options.cnpj = emitterCnpj(out.summary);
    f.gaps = month_close::findNumberingGaps(numbers, voidings, options);

    f.contingency = month_close::findContingency(dates, out.to);
    // Only the terminal total is rounded here. Example: 1000.00 of XML without cancelled
    // documents, less a terminal total of 998.50, gives 1.50.
    f.periodDifference = f.cancellations.xmlTotalWithoutCancelled - out.totals.terminalTotal.roundedTo(2);
    f.differenceExplainedByContingency =
        month_close::differenceExplainedByContingency(f.periodDifference, f.contingency);

    for (const auto& c : f.cancellations.cancelled) {
        LogLine line;
        line.kind = LogLine::Kind::DocumentCancelled;
        // The document index and number are narrowed to the log line's integer types.
        line.summaryIndex = static_cast<int>(c.document);
        line.nNF = static_cast<std::int32_t>(c.number);
        line.xml = c.total;
        out.log.push_back(std::move(line));
    }
    for (const auto& note : f.contingency.notes) {
        LogLine line;
        line.kind = LogLine::Kind::Contingency;
        line.summaryIndex = static_cast<int>(note.document);
        line.nNF = static_cast<std::int32_t>(note.number);
        line.xml = note.total;
        line.dhEmi = note.dhEmi;
        line.dhRecbto = note.dhRecbto;
        line.crossesPeriodEnd = note.crossesPeriodEnd;
        out.log.push_back(std::move(line));
    }
    if (f.differenceExplainedByContingency) {
        LogLine line;
        line.kind = LogLine::Kind::ContingencyExplains;
        line.difference = f.periodDifference;
        out.log.push_back(std::move(line));
    }
}

} // namespace quiral::reconcile
