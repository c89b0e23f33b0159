// The month-close checks of a reconciliation: what the folder's events cancel, the numbering
// of each series against the ledger and the voidings, the contingency notes and their log
// lines, and which terminal each document of a folder belongs to.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/format_settings.h"
#include "reconcile/all_terminals.h"
#include "reconcile/month_close_check.h"
#include "reconcile/result_text.h"

namespace quiral::reconcile {
namespace {

const std::string kCnpj = "12345678000190";

// Builds a 44-digit access key: the literal prefix as it stands, the CNPJ, model 65, a 3-digit
// series, a 9-digit number, tpEmis, eight zeros and a final 0. For example, key(1, 11) places 001
// and 000000011 after the 65. Left-padding with zeros assumes the value fits in its width.
std::string key(int series, std::int64_t number, int tpEmis = 1) {
    auto digits = [](std::int64_t value, std::size_t width) {
        std::string text = std::to_string(value);
        return std::string(width - text.size(), '0') + text;
    };
    return "312403" + kCnpj + "65" + digits(series, 3) + digits(number, 9) + std::to_string(tpEmis) + "00000000" + "0";
}

// March documents default to 10:00 and April ones to 08:00, which lets the log lines below show
// the exact times.
DateTime march(int day, int hour = 10) { return DateTime::encode({2024, 3, day}, {hour, 0, 0, 0}); }
DateTime april(int day, int hour = 8) { return DateTime::encode({2024, 4, day}, {hour, 0, 0, 0}); }

// The key is built from the same series, number and tpEmis, so the row and its key always agree.
// tpEmis 9 marks the contingency rows.
SummaryRow row(int series, std::int32_t number, std::int64_t cents, DateTime emitted, DateTime authorised,
               int tpEmis = 1) {
    SummaryRow r;
    r.nNF = number;
    r.serie = series;
    r.chNFe = key(series, number, tpEmis);
    r.dhEmi = emitted;
    r.dhRecbto = authorised;
    r.vNF = Money::fromCents(cents);
    r.emitterCnpj = kCnpj;
    return r;
}

// Defaults to an answered cancellation with cStat 135 dated 20 March. Passing another type, such
// as a correction letter, must cancel nothing.
nfe::FiscalEvent cancellation(const std::string& chNFe, int type = nfe::kTpEventoCancelamento) {
    nfe::FiscalEvent ev;
    ev.tpEvento = type;
    ev.chNFe = chNFe;
    ev.nSeqEvento = 1;
    ev.dhEvento = march(20);
    ev.answered = true;
    ev.cStat = 135;
    return ev;
}

// Voids the numbers first to last of one series as an answered voiding with cStat 102.
nfe::NumberVoiding voiding(int series, std::int64_t first, std::int64_t last) {
    nfe::NumberVoiding v;
    v.CNPJ = kCnpj;
    v.mod = 65;
    v.serie = series;
    v.nNFIni = first;
    v.nNFFin = last;
    v.answered = true;
    v.cStat = 102;
    return v;
}

// A sale carries the same key as a summary row of that series and number, which is how the sale
// and the row match.
SaleKeyRow sale(int series, std::int64_t number) { return {number, key(series, number)}; }

// The period runs from 1 to 31 March, so the April authorisation falls after its end.
Reconciliation marchRun(std::vector<SummaryRow> summary) {
    Reconciliation r;
    r.from = {2024, 3, 1};
    r.to = {2024, 3, 31};
    r.summary = std::move(summary);
    return r;
}

std::vector<std::string> texts(const std::vector<LogLine>& log) {
    const FormatSettings fs;
    std::vector<std::string> out;
    for (const auto& line : log) out.push_back(logLineText(line, fs));
    return out;
}

// Worked totals: the XML total is 1000 + 2000 + 450 + 300 + 700 = 4450. Removing the cancelled
// 2000 gives 2450. The terminals hold 2150, so the difference is 300, which equals the one
// contingency document authorised in April.
TEST(MonthCloseFindings, CancelledDocumentsGapsAndContingencyComeAfterTheOtherLines) {
    Reconciliation r = marchRun({
        row(1, 10, 1000, march(5), march(5)),
        row(1, 11, 2000, march(6), march(6)),                      // cancelled by its event
        row(1, 14, 450, march(30, 22), march(31, 7), 9),           // authorised the next day
        row(1, 17, 300, march(31, 23), april(1), 9),               // across the period's end
        row(2, 3, 700, march(7), march(7)),                        // another series
    });
    // A line already in the log shows that the findings are appended after it rather than placed
    // before it.
    r.log.push_back(LogLine::of(LogLine::Kind::TerminalCount));
    r.totals.terminalTotal = Money::fromCents(1000 + 450 + 700);
    const std::vector<nfe::FiscalEvent> events = {
        cancellation(key(1, 11)),
        cancellation(key(1, 10), nfe::kTpEventoCartaCorrecao),  // a correction letter cancels nothing
    };
    const std::vector<nfe::NumberVoiding> voidings = {voiding(1, 12, 12), voiding(2, 5, 5)};
    // Ledger sales 1/13 and 2/6 have no summary row, yet they count as used numbers. Number 13 is
    // therefore no gap, and series 2 reaches 6.
    const std::vector<SaleKeyRow> ledger = {sale(1, 10), sale(1, 13), sale(1, 14), sale(2, 3), sale(2, 6)};

    addMonthCloseFindings(r, events, voidings, ledger);
    const MonthCloseFindings& f = r.monthClose;

    ASSERT_EQ(f.cancellations.cancelled.size(), 1u);
    // Indices point into r.summary: 1 is number 11, the only one cancelled, since the correction
    // letter on 10 does not count.
    EXPECT_EQ(f.cancellations.cancelled[0].document, 1u);
    EXPECT_EQ(f.cancellations.xmlTotal, Money::fromCents(4450));
    EXPECT_EQ(f.cancellations.xmlTotalWithoutCancelled, Money::fromCents(2450));

    ASSERT_EQ(f.gaps.size(), 2u);
    EXPECT_EQ(f.gaps[0].series, 1);
    EXPECT_EQ(f.gaps[0].lowest, 10);
    EXPECT_EQ(f.gaps[0].highest, 17);
    ASSERT_EQ(f.gaps[0].gaps.size(), 2u);
    EXPECT_EQ(f.gaps[0].gaps[0].first, 12);
    // In series 1, from 10 to 17: 12 is voided, 13 is covered by a sale, and 15 to 16 are missing.
    EXPECT_EQ(f.gaps[0].gaps[0].kind, month_close::GapKind::Voided);
    EXPECT_EQ(f.gaps[0].gaps[1].first, 15);
    EXPECT_EQ(f.gaps[0].gaps[1].last, 16);
    EXPECT_EQ(f.gaps[0].gaps[1].kind, month_close::GapKind::Missing);
    EXPECT_EQ(f.gaps[1].series, 2);
    ASSERT_EQ(f.gaps[1].gaps.size(), 2u);
    // In series 2, from 3 to the sale at 6: 4 is missing and 5 is voided.
    EXPECT_EQ(f.gaps[1].gaps[0].first, 4);
    EXPECT_EQ(f.gaps[1].gaps[0].kind, month_close::GapKind::Missing);
    EXPECT_EQ(f.gaps[1].gaps[1].first, 5);
    EXPECT_EQ(f.gaps[1].gaps[1].kind, month_close::GapKind::Voided);

    ASSERT_EQ(f.contingency.notes.size(), 2u);
    // Only the tpEmis 9 rows, at indices 2 and 3, are contingency notes. The first is authorised
    // on 31 March, inside the period.
    EXPECT_EQ(f.contingency.notes[0].document, 2u);
    EXPECT_FALSE(f.contingency.notes[0].crossesPeriodEnd);
    EXPECT_TRUE(f.contingency.notes[1].crossesPeriodEnd);
    EXPECT_EQ(f.contingency.crossingTotal, Money::fromCents(300));
    EXPECT_EQ(f.periodDifference, Money::fromCents(300));
    EXPECT_TRUE(f.differenceExplainedByContingency);

    EXPECT_EQ(texts(r.log), (std::vector<std::string>{
                                "Encontrado..........: 0 terminal NFC-e",
                                "NFC-e cancelada: 000000011",
                                "NFC-e em contingência: 000000014  Emissão: 30/03/2024 22:00:00  Autorização: "
                                "31/03/2024 07:00:00",
                                "NFC-e em contingência: 000000017  Emissão: 31/03/2024 23:00:00  Autorização: "
                                "01/04/2024 08:00:00  (autorizada após o fim do período)",
                                "Diferença explicada por contingência: 3,00",
                            }));
}

// With no events, voidings or contingency rows, no line is logged. Series 1 still gets a numbering
// entry, with no gaps.
TEST(MonthCloseFindings, AFolderWithoutSuchCasesAddsNoLine) {
    Reconciliation r = marchRun({row(1, 10, 1000, march(5), march(5)), row(1, 11, 2000, march(6), march(6))});
    r.totals.terminalTotal = Money::fromCents(2500);
    addMonthCloseFindings(r, {}, {}, {sale(1, 10), sale(1, 11)});
    EXPECT_TRUE(r.log.empty());
    EXPECT_TRUE(r.monthClose.cancellations.cancelled.empty());
    ASSERT_EQ(r.monthClose.gaps.size(), 1u);
    EXPECT_TRUE(r.monthClose.gaps[0].gaps.empty());
    EXPECT_TRUE(r.monthClose.contingency.notes.empty());
    // 1000 + 2000 - 2500 = 500, and with no contingency notes there is nothing to explain it.
    EXPECT_EQ(r.monthClose.periodDifference, Money::fromCents(500));
    EXPECT_FALSE(r.monthClose.differenceExplainedByContingency);
}

// Only documents issued inside the period set the lowest and highest numbers. Numbers 2 and 40 lie
// outside March, leaving 10 to 12 with 11 missing.
TEST(MonthCloseFindings, NumberingTakesTheDocumentsIssuedInThePeriod) {
    // February's and April's documents of the folder do not widen March's numbering.
    Reconciliation r = marchRun({
        row(1, 2, 100, DateTime::encode({2024, 2, 28}, {}), DateTime::encode({2024, 2, 28}, {})),
        row(1, 10, 100, march(2), march(2)),
        row(1, 12, 100, march(3), march(3)),
        row(1, 40, 100, april(3), april(3)),
    });
    addMonthCloseFindings(r, {}, {}, {});
    ASSERT_EQ(r.monthClose.gaps.size(), 1u);
    EXPECT_EQ(r.monthClose.gaps[0].lowest, 10);
    EXPECT_EQ(r.monthClose.gaps[0].highest, 12);
    ASSERT_EQ(r.monthClose.gaps[0].gaps.size(), 1u);
    EXPECT_EQ(r.monthClose.gaps[0].gaps[0].first, 11);
}

// Each inner vector is one terminal's sales. A document goes to the terminal whose sales hold its
// key. Failing that, it goes to the terminal whose sales use its series, and to -1 when no
// terminal does. A key can be matched without a sale number, as with the nullopt entry.
TEST(AllTerminals, DocumentsGoByKeyThenBySeries) {
    std::vector<SummaryRow> summary = {
        row(1, 10, 100, march(2), march(2)),  // key in terminal 0
        row(2, 10, 100, march(2), march(2)),  // key in terminal 1
        row(2, 11, 100, march(2), march(2)),  // no sale: series 2, terminal 1
        row(3, 5, 100, march(2), march(2)),   // key in terminal 0 although its series is terminal 1's
        row(7, 1, 100, march(2), march(2)),   // no terminal uses series 7
    };
    SummaryRow noKey = row(1, 99, 100, march(2), march(2));
    noKey.chNFe.clear();                      // without a key: its ide.serie
    summary.push_back(noKey);
    const std::vector<std::vector<SaleKeyRow>> keys = {
        {sale(1, 10), sale(1, 12), {std::nullopt, key(3, 5)}},
        {sale(2, 10), sale(3, 6)},
        {},
    };
    EXPECT_EQ(assignDocuments(summary, keys), (std::vector<int>{0, 1, 1, 0, -1, 0}));
    // With no terminals, every document is left unassigned.
    EXPECT_EQ(assignDocuments(summary, {}), (std::vector<int>(summary.size(), -1)));
}

} // namespace
} // namespace quiral::reconcile
