// The period day by day: documents by authorisation day, sales by theirs, cancelled documents
// apart, and the days whose totals disagree.

#include <gtest/gtest.h>

#include <vector>

#include "reconcile/daily_totals.h"

namespace quiral::reconcile {
namespace {

// Reads a Money from a plain decimal text such as "25.50"; every text used here parses.
Money m(const char* text) { return *Money::parsePlain(text); }

// A document authorised at 14:30 on the given day, with vNF as its total.
SummaryRow document(int nNF, Date authorised, const char* vNF) {
    SummaryRow row;
    row.nNF = nNF;
    row.dhRecbto = DateTime::encode(authorised, TimeOfDay{14, 30});
    row.vNF = m(vNF);
    return row;
}

// A sale authorised at 14:31 on the given day; each group amount is set, with its flag, only when
// its text is given, and a sale's ledger amount is the sum of the groups it has.
LedgerRow sale(int number, Date authorised, const char* v5102, const char* v5405 = nullptr) {
    LedgerRow row;
    row.sale.number = number;
    row.sale.numberText = std::to_string(number);
    row.sale.authorised = DateTime::encode(authorised, TimeOfDay{14, 31});
    if (v5102) row.has5102 = true, row.group5102 = m(v5102);
    if (v5405) row.has5405 = true, row.group5405 = m(v5405);
    return row;
}

const Date kFrom{2024, 2, 1};
const Date kTo{2024, 2, 29};

TEST(DailyTotals, EveryDayOfThePeriodInOrderAlsoEmptyOnes) {
    const DailyTotals totals = computeDailyTotals(kFrom, kTo, {}, {});
    // February 2024 has 29 days, so index 14 is the 15th and a day outside the period has no
    // index.
    ASSERT_EQ(totals.days.size(), 29u);  // leap February
    EXPECT_EQ(totals.days.front().day, kFrom);
    EXPECT_EQ(totals.days.back().day, kTo);
    EXPECT_EQ(totals.days[14].day, (Date{2024, 2, 15}));
    EXPECT_FALSE(totals.anyDifference());
    EXPECT_EQ(totals.indexOf(Date{2024, 2, 15}), 14u);
    EXPECT_EQ(totals.indexOf(Date{2024, 3, 1}), std::nullopt);
    EXPECT_EQ(totals.indexOf(Date{2024, 1, 31}), std::nullopt);
}

TEST(DailyTotals, APeriodAcrossTheYearEnd) {
    // 30 and 31 December and 1 and 2 January give four days, with 1 January at index 2.
    const DailyTotals totals = computeDailyTotals(Date{2024, 12, 30}, Date{2025, 1, 2}, {}, {});
    ASSERT_EQ(totals.days.size(), 4u);
    EXPECT_EQ(totals.days[2].day, (Date{2025, 1, 1}));
}

TEST(DailyTotals, AReversedPeriodHasNoDaysAndEverythingIsOutside) {
    const std::vector<SummaryRow> docs = {document(1, Date{2024, 2, 10}, "10.00")};
    const std::vector<LedgerRow> sales = {sale(1, Date{2024, 2, 10}, "10.00")};
    // With from after to there is no day, so each document and each sale is counted outside.
    const DailyTotals totals = computeDailyTotals(kTo, kFrom, docs, sales);
    EXPECT_TRUE(totals.days.empty());
    EXPECT_EQ(totals.documentsOutside, 1);
    EXPECT_EQ(totals.salesOutside, 1);
    EXPECT_EQ(totals.indexOf(Date{2024, 2, 10}), std::nullopt);
}

TEST(DailyTotals, SumsEachSideOnItsAuthorisationDay) {
    const std::vector<SummaryRow> docs = {
        document(1, Date{2024, 2, 5}, "10.00"),
        document(2, Date{2024, 2, 5}, "15.50"),
        document(3, Date{2024, 2, 6}, "7.25"),
    };
    const std::vector<LedgerRow> sales = {
        sale(1, Date{2024, 2, 5}, "10.00"),
        sale(2, Date{2024, 2, 5}, "5.50", "10.00"),
        sale(3, Date{2024, 2, 6}, "7.00"),
    };
    const DailyTotals totals = computeDailyTotals(kFrom, kTo, docs, sales);
    const DayTotals& fifth = totals.days[4];
    EXPECT_EQ(fifth.documents, 2);
    EXPECT_EQ(fifth.xml, m("25.50"));
    EXPECT_EQ(fifth.sales, 2);
    // Sale 2 has 5.50 in one group and 10.00 in the other, so the day's ledger is 10.00 + 15.50 =
    // 25.50, equal to the documents' 10.00 + 15.50.
    EXPECT_EQ(fifth.ledger, m("25.50"));
    EXPECT_FALSE(fifth.differs);
    const DayTotals& sixth = totals.days[5];
    EXPECT_EQ(sixth.xml, m("7.25"));
    EXPECT_EQ(sixth.ledger, m("7.00"));
    EXPECT_TRUE(sixth.differs);
    // The difference is ledger minus XML: 7.00 - 7.25 = -0.25.
    EXPECT_EQ(sixth.difference(), m("-0.25"));
    EXPECT_EQ(totals.differingDays(), 1);
    EXPECT_EQ(totals.documentsOutside, 0);
}

TEST(DailyTotals, DaysWithOnlyOneSideDiffer) {
    struct Case {
        const char* name;
        std::vector<SummaryRow> docs;
        std::vector<LedgerRow> sales;
    };
    const Case cases[] = {
        {"document without sale", {document(1, Date{2024, 2, 9}, "3.00")}, {}},
        {"sale without document", {}, {sale(1, Date{2024, 2, 9}, "3.00")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const DailyTotals totals = computeDailyTotals(kFrom, kTo, c.docs, c.sales);
        // 9 February is index 8; a day with a total on one side only differs.
        EXPECT_TRUE(totals.days[8].differs);
        EXPECT_EQ(totals.differingDays(), 1);
    }
}

TEST(DailyTotals, CancelledDocumentsCountApartAndTheDayIsComparedWithoutThem) {
    const std::vector<SummaryRow> docs = {
        document(1, Date{2024, 2, 12}, "20.00"),
        document(2, Date{2024, 2, 12}, "99.90"),  // cancelled: its sale is not in the ledger
    };
    const std::vector<LedgerRow> sales = {sale(1, Date{2024, 2, 12}, "20.00")};
    // Cancelled entries are indexes into docs: 1 is the 99.90 document, and 7 matches no document.
    const std::vector<std::size_t> cancelled = {1, 7 /* out of range: ignored */};
    const DailyTotals totals = computeDailyTotals(kFrom, kTo, docs, sales, cancelled);
    const DayTotals& day = totals.days[11];
    EXPECT_EQ(day.documents, 2);
    EXPECT_EQ(day.xml, m("119.90"));
    EXPECT_EQ(day.cancelled, 1);
    EXPECT_EQ(day.xmlCancelled, m("99.90"));
    // The day keeps the full 119.90 but compares 119.90 - 99.90 = 20.00 with the ledger's 20.00.
    EXPECT_EQ(day.xmlWithoutCancelled(), m("20.00"));
    EXPECT_FALSE(day.differs);

    const DailyTotals counted = computeDailyTotals(kFrom, kTo, docs, sales);
    // Without the cancelled list the day's 119.90 meets 20.00 and differs.
    EXPECT_TRUE(counted.days[11].differs);
}

TEST(DailyTotals, DocumentsOutsideThePeriodOrWithoutDateAreCountedApart) {
    SummaryRow undated = document(4, kFrom, "1.00");
    // A default DateTime has no day in the period, so this document is counted outside although it
    // was built on kFrom.
    undated.dhRecbto = DateTime();
    const std::vector<SummaryRow> docs = {
        document(1, Date{2024, 3, 1}, "50.00"),  // authorised the day after the period
        document(2, Date{2024, 1, 31}, "5.00"),
        undated,
        document(3, kTo, "2.00"),
    };
    const DailyTotals totals = computeDailyTotals(kFrom, kTo, docs, {});
    EXPECT_EQ(totals.documentsOutside, 3);
    // The three outside documents add up to 50.00 + 5.00 + 1.00 = 56.00; the one on kTo stays in
    // the last day.
    EXPECT_EQ(totals.xmlOutside, m("56.00"));
    EXPECT_EQ(totals.days.back().xml, m("2.00"));
}

TEST(DailyTotals, ComparedToTheCent) {
    const std::vector<SummaryRow> docs = {document(1, Date{2024, 2, 2}, "10.004")};
    const std::vector<LedgerRow> sales = {sale(1, Date{2024, 2, 2}, "10.00")};
    // 10.004 and 10.00 are equal to the cent, so the day does not differ.
    EXPECT_FALSE(computeDailyTotals(kFrom, kTo, docs, sales).days[1].differs);
}

} // namespace
} // namespace quiral::reconcile
