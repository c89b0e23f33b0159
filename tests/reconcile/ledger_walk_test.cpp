// The ledger walk pairs each sale with the first summary row of its number and with every item
// group of its number, whatever order the rows and the groups come in.

#include <gtest/gtest.h>

#include <vector>

#include "reconcile/reconciliation.h"

namespace quiral::reconcile {
namespace {

SummaryRow document(std::int32_t nNF, Money vNF) {
    SummaryRow row;
    row.nNF = nNF;
    row.vNF = vNF;
    row.vProd = vNF;
    return row;
}

SaleRow sale(std::int64_t number) { return SaleRow{std::to_string(number), number, {}, "", Money(), ""}; }

TEST(LedgerWalk, SalesTakeTheFirstDocumentAndEveryGroupOfTheirNumber) {
    Reconciliation r;
    r.summary = {document(30, Money::fromCents(700)), document(10, Money::fromCents(500)),
                 document(20, Money::fromCents(100)), document(10, Money::fromCents(999)),
                 document(-1, Money::fromCents(1))};
    // Groups of several numbers, interleaved.
    const std::vector<ItemGroupRow> groups = {
        {20, "5405", Money::fromCents(100), Money(), Money()},
        {10, "5102", Money::fromCents(300), Money::fromCents(10), Money::fromCents(1)},
        {30, "5102", Money::fromCents(700), Money(), Money()},
        {10, "5405", Money::fromCents(200), Money::fromCents(20), Money::fromCents(2)},
        {40, "5102", Money::fromCents(50), Money(), Money()},
    };
    walkLedger(r, {sale(10), sale(20), sale(40), sale(50)}, groups);
    ASSERT_EQ(r.ledger.size(), 4u);

    const LedgerRow& ten = r.ledger[0];
    EXPECT_EQ(ten.summaryIndex, 1);  // the first row of number 10, not the one at index 3
    EXPECT_TRUE(ten.has5102 && ten.has5405);
    EXPECT_EQ(ten.group5102, Money::fromCents(300));
    EXPECT_EQ(ten.group5405, Money::fromCents(200));
    EXPECT_EQ(ten.discount, Money::fromCents(30));
    EXPECT_EQ(ten.discountShare, Money::fromCents(3));

    EXPECT_EQ(r.ledger[1].summaryIndex, 2);
    EXPECT_TRUE(r.ledger[1].has5405 && !r.ledger[1].has5102);
    // A sale without a document, with and without groups.
    EXPECT_EQ(r.ledger[2].summaryIndex, -1);
    EXPECT_TRUE(r.ledger[2].has5102);
    EXPECT_EQ(r.ledger[3].summaryIndex, -1);
    EXPECT_FALSE(r.ledger[3].has5102 || r.ledger[3].has5405);
    EXPECT_EQ(r.totals.sales, 4);
    EXPECT_EQ(r.totals.discountTotal, Money::fromCents(30));
}

} // namespace
} // namespace quiral::reconcile
