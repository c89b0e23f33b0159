/*
 * makeMonthCloseSample fills a Reconciliation and the three month-close results by hand so that
 * they agree with each other. doc builds series-1 summary rows, and sale builds ledger rows whose
 * summaryIndex is a position in summary, with -1 meaning no document. The totals are set directly
 * rather than computed, so any change to the rows needs the totals changed with them. findings()
 * hands out pointers to the sample's own members, so the view is valid only while that sample
 * lives.
 */
#pragma once

// A small completed comparison with one of each month-close case, built by hand: a sale that
// differs, a sale without XML, a document whose sale total disagrees, a cancelled document, a
// missing and a voided number, and a document authorised after the period's end.

#include <string>
#include <vector>

#include "month_close/cancellations.h"
#include "month_close/contingency.h"
#include "month_close/numbering_gaps.h"
#include "reconcile/reconciliation.h"
#include "report/month_report.h"

namespace quiral::test {

struct MonthCloseSample {
    reconcile::Reconciliation result;
    month_close::CancellationResult cancellations;
    std::vector<month_close::SeriesGaps> gaps;
    month_close::ContingencyResult contingency;

    report::MonthCloseView findings() const {
        return {&cancellations, gaps, &contingency, true};
    }
};

inline Money sampleMoney(const char* text) { return *Money::parsePlain(text); }

// Pads the number to nine digits between a fixed prefix and suffix, so each number gives its own
// key.
inline std::string sampleKey(int number) {
    std::string n = std::to_string(number);
    return "3124111234567800019065001" + std::string(9 - n.size(), '0') + n + "1" + "12345678";
}

inline MonthCloseSample makeMonthCloseSample() {
    using namespace reconcile;
    MonthCloseSample s;
    Reconciliation& r = s.result;
    r.terminal = {"CAIXA 01", "/pdv/caixa01.fdb"};
    r.from = {2026, 11, 1};
    r.to = {2026, 11, 30};
    // Each document is authorised one minute after issue and carries its whole value in the 5102
    // group.
    auto doc = [](int n, Date day, const char* vNF) {
        SummaryRow row;
        row.nNF = n;
        row.serie = 1;
        row.chNFe = sampleKey(n);
        row.dhEmi = DateTime::encode(day, TimeOfDay{10, 0});
        row.dhRecbto = DateTime::encode(day, TimeOfDay{10, 1});
        row.vProd = row.vNF = sampleMoney(vNF);
        row.has5102 = true;
        row.value5102 = row.vNF;
        row.emitterName = "MERCADO EXEMPLO LTDA";
        row.emitterCnpj = "12345678000190";
        return row;
    };
    r.summary = {doc(101, {2026, 11, 3}, "50.00"), doc(102, {2026, 11, 3}, "20.00"),
                 doc(103, {2026, 11, 4}, "35.00"), doc(106, {2026, 11, 5}, "80.00"),
                 doc(107, {2026, 11, 30}, "12.00")};
    // 103 was cancelled; 107 was issued on the 30th offline and authorised on 1 December.
    r.summary[4].dhRecbto = DateTime::encode(Date{2026, 12, 1}, TimeOfDay{8, 15});
    // There is one lookup slot per document, and only 102's is filled. Its sale total of 25.00
    // stands against the document's 20.00, a difference of -5.00.
    r.lookups.resize(r.summary.size());
    r.lookups[1] = {sampleMoney("25.00"), false, sampleMoney("-5.00")};
    auto sale = [&](int n, Date day, const char* value, int summaryIndex) {
        LedgerRow row;
        row.sale.number = n;
        row.sale.numberText = std::to_string(n);
        row.sale.authorised = DateTime::encode(day, TimeOfDay{10, 1});
        row.sale.customer = "CONSUMIDOR";
        row.sale.vTotal = sampleMoney(value);
        row.has5102 = true;
        row.group5102 = sampleMoney(value);
        row.summaryIndex = summaryIndex;
        return row;
    };
    // Sale 104 has no document (-1), while documents 103 and 107 have no sale.
    r.ledger = {sale(101, {2026, 11, 3}, "50.00", 0), sale(102, {2026, 11, 3}, "25.00", 1),
                sale(104, {2026, 11, 4}, "9.90", -1), sale(106, {2026, 11, 5}, "80.00", 3)};
    // Sale 102 at 25.00 disagrees with its document's 20.00.
    r.ledger[1].differs = true;
    r.totals.xml.documents = 5;
    // 197.00 is 50 + 20 + 35 + 80 + 12, every document.
    r.totals.xml.invoice = sampleMoney("197.00");
    r.totals.sales = 4;
    // The ledger's 155.00 is 50 + 25 + 80, leaving out 104. The matched 150.00 is those sales'
    // documents: 50 + 20 + 80.
    r.totals.ledgerTotal = sampleMoney("155.00");
    r.totals.matchedXmlTotal = sampleMoney("150.00");
    r.totals.terminals = 1;
    // 164.90 covers all four sales, including 104's 9.90.
    r.totals.terminalTotal = sampleMoney("164.90");

    month_close::CancelledDocument cancelled;
    // Index 2 is 103's position in summary.
    cancelled.document = 2;
    cancelled.key = sampleKey(103);
    cancelled.number = 103;
    cancelled.total = sampleMoney("35.00");
    cancelled.tpEvento = 110111;
    cancelled.cStat = 135;
    cancelled.dhEvento = DateTime::encode(Date{2026, 11, 4}, TimeOfDay{11, 0});
    cancelled.nProt = "131260000000103";
    s.cancellations.cancelled = {cancelled};
    s.cancellations.xmlTotal = sampleMoney("197.00");
    // 162.00 is 197.00 less the cancelled 35.00.
    s.cancellations.xmlTotalWithoutCancelled = sampleMoney("162.00");

    month_close::SeriesGaps series;
    series.series = 1;
    series.lowest = 101;
    series.highest = 107;
    // Series 1 runs from 101 to 107 with 105 voided; series 2 has a missing run from 3 to 5.
    series.gaps = {{105, 105, month_close::GapKind::Voided}};
    s.gaps = {series};
    month_close::SeriesGaps second;
    second.series = 2;
    second.lowest = 1;
    second.highest = 9;
    second.gaps = {{3, 5, month_close::GapKind::Missing}};
    s.gaps.push_back(second);

    month_close::ContingencyNote note;
    // Index 4 is 107, whose authorisation time was moved into December above.
    note.document = 4;
    note.key = sampleKey(107);
    note.number = 107;
    note.total = sampleMoney("12.00");
    note.dhEmi = r.summary[4].dhEmi;
    note.dhRecbto = r.summary[4].dhRecbto;
    note.crossesPeriodEnd = true;
    s.contingency.notes = {note};
    s.contingency.crossings = 1;
    // The crossing total equals the one note's 12.00.
    s.contingency.crossingTotal = sampleMoney("12.00");
    return s;
}

} // namespace quiral::test
