/*
 * Builds a Reconciliation in steps that all write into the same value. fileNoteLines turns load
 * notes into log lines. lookUpDocuments checks each summary row's vNF against the first-sale total
 * of its number. walkLedger pairs each sale with its item groups and with the first summary row of
 * its number. addPeriodTotal records the terminal total. Amounts are compared only after rounding
 * to cents, and the log's order follows the order in which these functions are called.
 */
#include "reconcile/reconciliation.h"

#include <algorithm>
#include <stdexcept>
#include <utility>
#include <vector>

namespace quiral::reconcile {
namespace {

// Rounds to two decimals with Money::roundedTo; every comparison below goes through it, so
// sub-cent parts never make two amounts differ.
Money cents(Money value) { return value.roundedTo(2); }

std::optional<Money> shownValue(bool hasGroup, Money value) {
    // A missing group and a value that rounds to zero both show as empty: a group of 0.004 gives
    // nullopt, not 0.00.
    if (!hasGroup || cents(value).isZero()) return std::nullopt;
    return cents(value);
}

// The XML side's CFOP value as the ledger shows it: absent unless above zero.
std::optional<Money> shownXmlValue(Money value) {
    // Tests the unrounded value, so zero and negative values are absent; the XML row's has flag is
    // not consulted here.
    if (value <= Money()) return std::nullopt;
    return cents(value);
}

// Orders item groups by number, and a group and a number.
struct ByNumber {
    // The two mixed overloads let std::equal_range compare stored rows with a bare number, with no
    // ItemGroupRow built for the search.
    bool operator()(const ItemGroupRow* a, const ItemGroupRow* b) const { return a->number < b->number; }
    bool operator()(const ItemGroupRow* a, std::int64_t n) const { return a->number < n; }
    bool operator()(std::int64_t n, const ItemGroupRow* a) const { return n < a->number; }
};

// Prefixes nine zeros and keeps the last nine characters: 1234 gives "0000000001234" and then
// "000001234"; a number longer than nine digits keeps only its last nine.
std::string nineDigits(std::int32_t number) {
    std::string text = std::to_string(number);
    text.insert(0, 9, '0');
    return text.substr(text.size() - 9);
}

} // namespace

std::optional<Money> LedgerRow::shown5102() const { return shownValue(has5102, group5102); }
std::optional<Money> LedgerRow::shown5405() const { return shownValue(has5405, group5405); }
// Each flagged group is rounded before adding: 10.004 and 2.004 give 10.00 + 2.00 = 12.00, where
// rounding the sum 12.008 would give 12.01.
Money LedgerRow::total() const {
    return (has5102 ? cents(group5102) : Money()) + (has5405 ? cents(group5405) : Money());
}

// One line per note, in input order; a kind outside the four cases keeps LogLine's default kind,
// Blank.
std::vector<LogLine> fileNoteLines(const std::vector<FileNote>& notes) {
    std::vector<LogLine> lines;
    lines.reserve(notes.size());
    for (const auto& note : notes) {
        LogLine line;
        switch (note.kind) {
        case FileNote::Kind::Rejected: line.kind = LogLine::Kind::FileRejected; break;
        case FileNote::Kind::Failed: line.kind = LogLine::Kind::FileFailed; break;
        case FileNote::Kind::NoDocument: line.kind = LogLine::Kind::FileWithoutDocument; break;
        case FileNote::Kind::NotAuthentic: line.kind = LogLine::Kind::DocumentNotAuthentic; break;
        }
        line.fileName = note.fileName;
        line.text = note.error;
        lines.push_back(std::move(line));
    }
    return lines;
}

// Rows without a lookup number are skipped, so the range covers only numbers the lookup can ask
// for.
NumberRange summaryNumbers(const std::vector<SummaryRow>& rows) {
    NumberRange range;
    for (const auto& row : rows)
        if (const auto number = row.lookupNumber()) range.add(*number);
    return range;
}

NumberRange saleNumbers(const std::vector<SaleRow>& sales) {
    NumberRange range;
    for (const auto& sale : sales)
        if (sale.number) range.add(*sale.number);
    return range;
}

void lookUpDocuments(Reconciliation& out, const std::unordered_map<std::int64_t, Money>& firstSaleTotals) {
    // Reassigning clears results from an earlier run and keeps lookups index-aligned with summary.
    out.lookups.assign(out.summary.size(), LookupResult{});
    for (std::size_t i = 0; i < out.summary.size(); ++i) {
        const SummaryRow& row = out.summary[i];
        const auto number = row.lookupNumber();
        // The exception leaves the rows before it already looked up, totalled and logged in `out`.
        if (!number) throw std::runtime_error("Número de NFC-e inválido: " + nineDigits(row.nNF));
        const auto found = firstSaleTotals.find(*number);
        LookupResult& result = out.lookups[i];
        // A number with no sale counts as a total of 0, so its row disagrees unless vNF rounds to
        // zero. For example, vNF 25.00 against a sale total of 24.50 gives a difference of 0.50
        // and a logged line.
        result.saleTotal = found == firstSaleTotals.end() ? Money() : cents(found->second);
        out.totals.lookupTotal += result.saleTotal;
        result.agrees = cents(row.vNF) == result.saleTotal;
        if (result.agrees) continue;
        result.difference = cents(row.vNF) - result.saleTotal;
        out.totals.lookupDifference = true;
        LogLine line;
        line.kind = LogLine::Kind::LookupDifference;
        line.summaryIndex = static_cast<int>(i);
        line.nNF = row.nNF;
        line.xml = row.vNF;
        line.db = result.saleTotal;
        line.difference = result.difference;
        out.log.push_back(std::move(line));
    }
    // The separator is written once, after all difference lines, and only when some row disagreed.
    if (out.totals.lookupDifference) out.log.push_back(LogLine::of(LogLine::Kind::LookupSeparator));
}

void walkLedger(Reconciliation& out, const std::vector<SaleRow>& sales, const std::vector<ItemGroupRow>& groups) {
    // The heading comes first so the SaleWithoutXml lines of this walk follow it.
    out.log.push_back(LogLine::of(LogLine::Kind::LedgerHeading));

    // The first summary row of each number, and the item groups of each number, in number
    // order: sorted arrays, not hash maps of one node per row.
    std::vector<std::pair<std::int64_t, int>> rowOfNumber;
    rowOfNumber.reserve(out.summary.size());
    for (std::size_t i = 0; i < out.summary.size(); ++i)
        if (const auto number = out.summary[i].lookupNumber()) rowOfNumber.emplace_back(*number, static_cast<int>(i));
    // Sorting pairs puts a repeated number's lowest summary index first, and lower_bound with
    // index -1 lands on it.
    std::sort(rowOfNumber.begin(), rowOfNumber.end());  // a number's first row first
    std::vector<const ItemGroupRow*> groupsOfNumber;
    groupsOfNumber.reserve(groups.size());
    for (const auto& group : groups) groupsOfNumber.push_back(&group);
    // The stable sort keeps input order within a number, so when a sale has two groups of the same
    // CFOP, the later one's value is the one kept.
    std::stable_sort(groupsOfNumber.begin(), groupsOfNumber.end(), ByNumber{});
    // The first summary row of a number; -1 when there is none.
    const auto firstRowOf = [&](std::int64_t number) {
        const auto it = std::lower_bound(rowOfNumber.begin(), rowOfNumber.end(), std::pair<std::int64_t, int>{number, -1});
        return it != rowOfNumber.end() && it->first == number ? it->second : -1;
    };

    ReconciliationTotals& totals = out.totals;
    // Only the sale count is reset; every other total below is added to what `out` already holds.
    totals.sales = 0;
    out.ledger.reserve(sales.size());
    for (const SaleRow& sale : sales) {
        LedgerRow row;
        row.sale = sale;
        if (sale.number) {
            const auto [first, last] =
                std::equal_range(groupsOfNumber.begin(), groupsOfNumber.end(), *sale.number, ByNumber{});
            for (auto it = first; it != last; ++it) {
                const ItemGroupRow& group = **it;
                if (group.cfop == "5102") {
                    row.has5102 = true;
                    // The value is replaced rather than summed, while the discounts below sum over
                    // every group of the number.
                    row.group5102 = group.vTotal;
                }
                if (group.cfop == "5405") {
                    row.has5405 = true;
                    row.group5405 = group.vTotal;
                }
                row.discount += group.discount;
                row.discountShare += group.discountShare;
            }
        }
        totals.discountTotal += row.discount;
        totals.discountShareTotal += row.discountShare;
        ++totals.sales;

        const int found = sale.number ? firstRowOf(*sale.number) : -1;
        if (found >= 0) {
            row.summaryIndex = found;
            const SummaryRow& xml = out.summary[static_cast<std::size_t>(found)];
            // Only matched sales feed both ledgerTotal and matchedXmlTotal, so the closing
            // comparison sets like against like.
            totals.ledgerTotal += row.total();
            totals.matchedXmlTotal += cents(xml.vNF);
            // A row differs when either shown CFOP value, the rounded discount or the total
            // disagrees with the document; discountDifference is filled only then. For example, a
            // discount of 1.00 against a vDesc of 0.50 gives 0.50.
            row.differs = row.shown5102() != shownXmlValue(xml.value5102) ||
                          row.shown5405() != shownXmlValue(xml.value5405) ||
                          cents(row.discount) != cents(xml.vDesc) || row.total() != cents(xml.vNF);
            if (row.differs) row.discountDifference = cents(row.discount) - cents(xml.vDesc);
        } else {
            LogLine line;
            line.kind = LogLine::Kind::SaleWithoutXml;
            line.text = sale.numberText;
            line.db = sale.vTotal;
            out.log.push_back(std::move(line));
        }
        out.ledger.push_back(std::move(row));
    }
    // The blank line is always written; the difference line follows only when the matched totals
    // disagree.
    out.log.push_back(LogLine::of(LogLine::Kind::Blank));
    if (totals.ledgerTotal != totals.matchedXmlTotal) {
        LogLine line;
        line.kind = LogLine::Kind::LedgerDifference;
        line.xml = totals.matchedXmlTotal;
        line.db = totals.ledgerTotal;
        line.difference = totals.ledgerDifference();
        out.log.push_back(std::move(line));
    }
}

void addPeriodTotal(Reconciliation& out, Money periodTotal) {
    // The count is set to 1 rather than added to, but each call appends both log lines again.
    out.totals.terminals = 1;
    out.totals.terminalTotal = periodTotal;
    LogLine count;
    count.kind = LogLine::Kind::TerminalCount;
    count.count = out.totals.terminals;
    out.log.push_back(std::move(count));
    LogLine total;
    total.kind = LogLine::Kind::TerminalTotal;
    total.db = periodTotal;
    out.log.push_back(std::move(total));
}

} // namespace quiral::reconcile
