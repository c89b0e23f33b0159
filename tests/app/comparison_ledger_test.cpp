// The sales ledger of a comparison run against the summary rows, and the period total.

#include "comparison_fixture.h"

namespace quiral::app::testing {
namespace {

using Cells = std::vector<std::string>;

// The document of the sale, changed as a case says.
enum class DocumentChange { None, DiscountOfOne, AllTo5405, Absent };

// The expected cells hold columns 0–8 from the sale side: number, two CFOP/value pairs, the two
// discount columns, the total and a blank. Columns 9–17 come from the document side: the number
// padded to nine digits, two CFOP/value pairs, the discount and the total (both right-aligned to
// twelve characters), the difference, and the "<- DIF" mark.
struct LedgerCase {
    const char* name;
    std::vector<PlannedItem> items;
    DocumentChange change;
    Cells expected;  // the 18 cells of the sale's comparison row
};

// Document-side discount and total cells are right-aligned to a width of twelve; sale-side cells
// are not padded.
const std::string kXml150 = "      150,00";
const std::string kXmlZero = "        0,00";

// In grouped_5102_value, the 5405 item is 10,00 with 1,00 off, giving 9,00; the sale total is
// 1234,50 + 9,00 = 1243,50. The document side repeats both groups. In sale_without_document, only
// column 14 is filled on the document side, and it reads "0".
const LedgerCase kLedgerCases[] = {
    {"all_5102_agreeing", {{"5102", 10000}, {"5102", 5000}}, DocumentChange::None,
     {"1001", "5102", "150,00", "", "", "0,00", "0,00", "150,00", "", "000001001", "5102", "150,00", "", "", kXmlZero,
      kXml150, "", ""}},
    {"document_discount_of_one", {{"5102", 15000}}, DocumentChange::DiscountOfOne,
     {"1001", "5102", "150,00", "", "", "0,00", "0,00", "150,00", "", "000001001", "5102", "150,00", "", "",
      "        1,00", kXml150, "-1,00", "<- DIF"}},
    {"split_differs_total_agrees", {{"5102", 15000}}, DocumentChange::AllTo5405,
     {"1001", "5102", "150,00", "", "", "0,00", "0,00", "150,00", "", "000001001", "", "", "5405", "150,00", kXmlZero,
      kXml150, "", "<- DIF"}},
    {"grouped_5102_value", {{"5102", 123450}, {"5405", 1000, 100}}, DocumentChange::None,
     {"1001", "5102", "1234,50", "5405", "9,00", "1,00", "0,00", "1243,50", "", "000001001", "5102", "1234,50", "5405",
      "9,00", "        1,00", "     1243,50", "", ""}},
    {"sale_without_document", {{"5102", 15000}}, DocumentChange::Absent,
     {"1001", "5102", "150,00", "", "", "0,00", "0,00", "150,00", "", "", "", "", "", "", "0", "", "", ""}},
};

class LedgerTest : public ::testing::TestWithParam<LedgerCase> {};

TEST_P(LedgerTest, WritesBothSidesAndMarksDifferences) {
    const LedgerCase& c = GetParam();
    ComparisonWorld world;
    const auto sale = world.sale(1001, c.items);
    world.store(sale);
    // documentOf gives a document that agrees with the sale; the switch then changes it as the
    // case says.
    auto document = datagen::documentOf(sale);
    switch (c.change) {
    case DocumentChange::DiscountOfOne:
        // Value and discount rise together by one unit, so the document still totals 150,00, yet
        // the row shows a difference of -1,00 and is marked.
        document.items[0].value += Money::fromUnits(1);
        document.items[0].discount += Money::fromUnits(1);
        break;
    case DocumentChange::AllTo5405:
        // Moving every item to 5405 leaves the totals equal, so the difference cell stays blank;
        // the row is still marked because the split by CFOP differs.
        for (auto& item : document.items) item.cfop = "5405";
        break;
    default: break;
    }
    // An empty folder stops the run with "XML não carregado no GRID", so the Absent case writes a
    // document for an unrelated number 2001 instead.
    if (c.change != DocumentChange::Absent) world.write(document);
    else world.write(datagen::documentOf(world.sale(2001, {{"5102", 100}})));  // something to load

    world.run();

    ASSERT_TRUE(world.ui.messages.empty()) << world.ui.messages.front();
    EXPECT_EQ(world.comparisonRowCells(1001), c.expected);
    EXPECT_EQ(world.total("registros_bd"), "1");
    const bool found = c.change != DocumentChange::Absent;
    EXPECT_EQ(world.memoCount("XML não encontrado:  NFCe:1001     Valor: "), found ? 0 : 1);
    // The ledger total only adds up sales whose document was found, so it is 0,00 when the
    // document is absent; otherwise it equals the sale's total cell.
    EXPECT_EQ(world.total("total_livro"), found ? c.expected[7] : "0,00");
}

INSTANTIATE_TEST_SUITE_P(Cases, LedgerTest, ::testing::ValuesIn(kLedgerCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Sale 12 has no document, while 112 has one numbered 000000112, whose text contains "12". Pairing
// by number must leave 12 unmatched, with a blank document number, "0" in column 14, a not-found
// memo line, and a ledger total of just 112,00.
TEST(Ledger, PairsSalesWithDocumentsByNumberNotByText) {
    ComparisonWorld world;
    world.store(world.sale(12, {{"5102", 1200}}));
    world.storeWithDocument(world.sale(112, {{"5102", 11200}}));
    world.run();
    ASSERT_TRUE(world.ui.messages.empty()) << world.ui.messages.front();
    const Cells twelve = world.comparisonRowCells(12);
    ASSERT_EQ(twelve.size(), 18u);
    EXPECT_EQ(twelve[9], "");
    EXPECT_EQ(twelve[14], "0");
    EXPECT_EQ(world.comparisonRowCells(112)[9], "000000112");
    EXPECT_EQ(world.memoCount("XML não encontrado:  NFCe:12     Valor: 12,00"), 1);
    EXPECT_EQ(world.total("total_livro"), "112,00");
}

struct CountCase {
    int sales;
    int documents;
    const char* difference;
};

class CountTest : public ::testing::TestWithParam<CountCase> {};

TEST_P(CountTest, DifferenceOfRecordsIsSalesMinusDocuments) {
    const CountCase& c = GetParam();
    ComparisonWorld world;
    // Looping to the larger count numbers the sales and documents from 1001 together, so the first
    // min(sales, documents) numbers have both and the rest have only one side.
    for (int i = 0; i < std::max(c.sales, c.documents); ++i) {
        const auto sale = world.sale(1001 + i, {{"5102", 1000}});
        if (i < c.sales) world.store(sale);
        if (i < c.documents) world.write(datagen::documentOf(sale));
    }
    world.run();
    EXPECT_EQ(world.total("registros_bd"), std::to_string(c.sales));
    EXPECT_EQ(world.total("documentos_xml"), std::to_string(c.documents));
    // Sales minus documents: 10 − 8 gives "2" and 8 − 10 gives "-2".
    EXPECT_EQ(world.total("diferenca_registros"), c.difference);
}

INSTANTIATE_TEST_SUITE_P(Cases, CountTest, ::testing::Values(CountCase{10, 8, "2"}, CountCase{8, 10, "-2"}));

// The excluded sales each break one filter: a cancelled sale, a cancelled NFC-e, offline, no
// protocol, no access key, and dates one second either side of March 2024.
TEST(Ledger, LeavesOutSalesThatAreNotAuthorisedSalesOfThePeriod) {
    ComparisonWorld world;
    world.storeWithDocument(world.sale(1001, {{"5102", 10000}}));
    auto cancelled = world.sale(1002, {{"5102", 2000}});
    cancelled.cancelledSale = 1;
    auto nfceCancelled = world.sale(1003, {{"5102", 3000}});
    nfceCancelled.nfceCancelled = "S";
    auto offline = world.sale(1004, {{"5102", 4000}});
    offline.offline = 1;
    auto unauthorised = world.sale(1005, {{"5102", 5000}});
    unauthorised.protocol.reset();
    auto withoutKey = world.sale(1006, {{"5102", 6000}});
    withoutKey.accessKey.clear();
    // 29 February 23:59:59 and 1 April 00:00:01 fall outside the period because the statement
    // compares NFCE_DATA_AUT cast to a date.
    const auto before = world.sale(1007, {{"5102", 7000}}, DateTime::encode({2024, 2, 29}, {23, 59, 59, 0}));
    const auto after = world.sale(1008, {{"5102", 8000}}, DateTime::encode({2024, 4, 1}, {0, 0, 1, 0}));
    for (const auto& s : {cancelled, nfceCancelled, offline, unauthorised, withoutKey, before, after}) world.store(s);
    // The sale of the period's last second and one with a cancelled item count.
    world.storeWithDocument(world.sale(1009, {{"5102", 900}}, DateTime::encode({2024, 3, 31}, {23, 59, 59, 0})));
    // The 999,99 item is cancelled and left out by the item filter, so sale 1010 counts 10,00. The
    // period total is 100,00 + 9,00 + 10,00 = 119,00.
    auto withCancelledItem = world.sale(1010, {{"5405", 1000}, {"5102", 99999}});
    withCancelledItem.items[1].cancelled = true;
    world.storeWithDocument(withCancelledItem);

    world.run();

    ASSERT_TRUE(world.ui.messages.empty()) << world.ui.messages.front();
    // A title row plus sales 1001, 1009 and 1010.
    EXPECT_EQ(world.grid2.rowCount(), 4);
    EXPECT_GT(world.comparisonRow(1001), 0);
    EXPECT_GT(world.comparisonRow(1009), 0);
    EXPECT_EQ(world.comparisonRowCells(1010)[7], "10,00");
    EXPECT_EQ(world.comparisonRowCells(1010)[17], "");
    // The excluded sales have no documents, yet produce no not-found lines, because they never
    // reach the ledger.
    EXPECT_EQ(world.memoCount("XML não encontrado:"), 0);
    EXPECT_EQ(world.total("registros_bd"), "3");
    EXPECT_EQ(world.total("total_bd_geral"), "119,00");
    EXPECT_EQ(world.total("total_livro"), "119,00");
    // Every counted sale agrees with its document, so the difference strip stays hidden.
    EXPECT_FALSE(world.workspace.strip.differenceShown);
}

} // namespace
} // namespace quiral::app::testing
