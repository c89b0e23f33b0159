// The typed reconciliation gives what the rules written over formatted text give: rounding
// through "0.00", "0,00" cells emptied, and "<- DIF" from comparing two-decimal texts. Each
// named case runs the text rules on the cells and the typed code on the values.

#include <gtest/gtest.h>

#include <array>
#include <optional>

#include "core/text_helpers.h"
#include "reconcile/reconciliation.h"
#include "reconcile/result_text.h"

namespace quiral::reconcile {
namespace {

// Brazilian formats write a comma before the decimals, which is why the text rules below look for
// "0,00".
const FormatSettings fs = FormatSettings::brazilian();

// Reads the cases' literals written with a dot; the result is dereferenced, so every literal in
// the tables must parse.
Money m(const char* text) { return *Money::parsePlain(text); }
std::string amount(Money value) { return formatFloat("####0.00", value, fs); }
// An empty or unreadable cell reads as the default Money, so cleared cells add nothing to the sums
// below.
Money amountOf(std::string_view text) { return parseAmount(trimText(text), fs).value_or(Money()); }

// --- the rules over text -----------------------------------------------------------------

Money itemValueByText(Money vProd, Money vDesc) { return *parseAmount(formatFloat("###0.00", vProd - vDesc, fs), fs); }

// One sale's item groups: an empty optional means the sale has no group of that code, and discount
// and share travel with the 5102 group in LedgerRule.
struct Groups {
    std::optional<Money> v5102, v5405;
    Money discount, share;
};

// The comparison row of a sale as the cells gave it, with the summary row's cells.
LedgerCells ledgerByText(const Groups& g, const SummaryCells* xml) {
    // Columns 1 to 4 hold each group's code and amount, 5 the discount, 6 the share and 7 the
    // total.
    LedgerCells row;
    if (g.v5102) row[1] = "5102", row[2] = amount(*g.v5102);
    if (g.v5405) row[3] = "5405", row[4] = amount(*g.v5405);
    // Column 5 is overwritten on the next line; column 14 keeps its "0" only when there is no
    // summary row.
    for (int c : {2, 4, 5, 14})
        if (row[static_cast<std::size_t>(c)].empty()) row[static_cast<std::size_t>(c)] = "0";
    row[5] = amount(g.discount);
    row[6] = amount(g.share);
    // The total adds the two amounts as read back from their two-decimal texts, so sub-cent parts
    // drop before summing. For example, groups of 0.004 and 9 give "0,00" and "9,00", and a total
    // of "9,00".
    row[7] = amount(amountOf(row[2]) + amountOf(row[4]));
    // Clearing comes after the total is taken, so an emptied group was still counted in column 7.
    for (int c : {2, 4})
        if (row[static_cast<std::size_t>(c)] == "0,00" || row[static_cast<std::size_t>(c)] == "0")
            row[static_cast<std::size_t>(c)].clear();
    if (!xml) return row;
    // A blank cell stays blank, a readable amount is rounded to two decimals and reformatted, and
    // anything else is copied as it is.
    auto amountColumn = [&](int column) {
        const std::string& text = (*xml)[static_cast<std::size_t>(column)];
        if (trimText(text).empty()) return std::string();
        const auto value = parseAmount(trimText(text), fs);
        return value ? amount(value->roundedTo(2)) : text;
    };
    // The summary's cells fill columns 9 to 15; the comparison below pairs 11 with 2, 13 with 4,
    // 14 with 5 and 15 with 7.
    row[9] = (*xml)[1];
    row[10] = (*xml)[9];
    row[11] = amountColumn(10);
    row[12] = (*xml)[11];
    row[13] = amountColumn(12);
    row[14] = (*xml)[3];
    row[15] = (*xml)[4];
    // Trimmed texts are compared, not amounts, so 150.004 and 150 agree only because both format
    // as "150,00".
    const bool differs = trimText(row[2]) != trimText(row[11]) || trimText(row[4]) != trimText(row[13]) ||
                         trimText(row[5]) != trimText(row[14]) || trimText(row[7]) != trimText(row[15]);
    if (differs) {
        row[17] = "<- DIF";
        // The discount difference is computed from the two cells read back. When it formats as
        // "0,00", column 16 stays blank although the row is marked, as in
        // discount_difference_rounds_to_zero_is_empty, where the 5102 amounts "149,99" and
        // "150,00" differ.
        const std::string d = amount(amountOf(row[5]) - amountOf(row[14]));
        row[16] = d == "0,00" ? "" : d;
    }
    return row;
}

// --- cases ----------------------------------------------------------------------------------

struct ItemCase {
    const char* name;
    const char* vProd;
    const char* vDesc;
};

const ItemCase kItemCases[] = {
    {"whole_cents", "10.50", "0.25"},       {"half_cent_up", "0.005", "0"},
    {"half_cent_down_negative", "0", "0.005"}, {"below_half", "1.2349", "0"},
    {"four_decimals_half", "1.2350", "0"},  {"discount_above_value", "1.00", "1.0051"},
    {"large", "99999999.9950", "0"},
};

class ItemValueRule : public ::testing::TestWithParam<ItemCase> {};

TEST_P(ItemValueRule, RoundsAsTheTwoDecimalTextReadBack) {
    const ItemCase& c = GetParam();
    // Both sides get the same parsed operands; the text side formats the difference with two
    // decimals and reads it back.
    EXPECT_EQ(itemValue(m(c.vProd), m(c.vDesc)), itemValueByText(m(c.vProd), m(c.vDesc)));
}

// The case names become test names, so each must be unique and hold only letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(Cases, ItemValueRule, ::testing::ValuesIn(kItemCases),
                         [](const auto& info) { return std::string(info.param.name); });

struct LedgerCase {
    const char* name;
    Groups sale;
    // When false, the summary stays empty and the sale matches no document.
    bool withXml;
    // The document: its 5102 and 5405 values (after the summary's rule), vDesc and vNF.
    bool has5102, has5405;
    const char* value5102;
    const char* value5405;
    const char* vDesc;
    const char* vNF;
};

const LedgerCase kLedgerCases[] = {
    {"agreeing", {m("150"), std::nullopt, m("0"), m("0")}, true, true, false, "150", "0", "0", "150"},
    {"cent_apart_total", {m("150"), std::nullopt, m("0"), m("0")}, true, true, false, "150", "0", "0", "150.01"},
    {"sub_cent_total_rounds_equal", {m("150.004"), std::nullopt, m("0"), m("0")}, true, true, false, "150", "0", "0",
     "150"},
    {"half_cent_rounds_away", {m("150.005"), std::nullopt, m("0"), m("0")}, true, true, false, "150.01", "0", "0",
     "150.01"},
    {"group_rounding_to_zero_is_empty", {m("0.004"), m("9"), m("0"), m("0")}, true, false, true, "0", "9", "0", "9"},
    {"negative_group_rounding_to_zero", {m("-0.004"), m("9"), m("0"), m("0")}, true, false, true, "0", "9", "0", "9"},
    {"negative_group", {m("-5"), m("9"), m("0"), m("0")}, true, false, true, "0", "9", "0", "4"},
    {"zero_group_against_zero_document_value", {m("0"), std::nullopt, m("0"), m("0")}, true, true, false, "0", "0",
     "0", "0"},
    {"split_differs_total_agrees", {m("150"), std::nullopt, m("0"), m("0")}, true, false, true, "0", "150", "0", "150"},
    {"discount_differs", {m("150"), std::nullopt, m("0"), m("0")}, true, true, false, "150", "0", "1", "150"},
    {"sub_cent_discount_agrees", {m("150"), std::nullopt, m("1.004"), m("0.0049")}, true, true, false, "150", "0",
     "1", "150"},
    {"discount_difference_rounds_to_zero_is_empty", {m("149.99"), std::nullopt, m("1.001"), m("0")}, true, true,
     false, "150", "0", "1", "150"},
    {"grouped_document_value", {m("1234.5"), m("9"), m("1"), m("0.5")}, true, true, true, "1234.5", "9", "1",
     "1243.5"},
    {"sale_without_xml", {m("150"), std::nullopt, m("0.5"), m("0")}, false, false, false, "0", "0", "0", "0"},
    {"sale_without_groups", {std::nullopt, std::nullopt, m("0"), m("0")}, true, true, false, "10", "0", "0", "10"},
};

class LedgerRule : public ::testing::TestWithParam<LedgerCase> {};

TEST_P(LedgerRule, CellsMarkAndTotalsEqualTheTextRules) {
    const LedgerCase& c = GetParam();
    SummaryRow xml;
    xml.nNF = 1001;
    xml.has5102 = c.has5102;
    xml.has5405 = c.has5405;
    xml.value5102 = m(c.value5102);
    xml.value5405 = m(c.value5405);
    xml.vDesc = m(c.vDesc);
    xml.vNF = m(c.vNF);
    // vProd is derived so that vNF equals vProd less vDesc for the document.
    xml.vProd = xml.vNF + xml.vDesc;

    Reconciliation r;
    if (c.withXml) r.summary.push_back(xml);
    // Sale number 1001 equals nNF and the groups' first field, which ties sale, groups and
    // document together.
    SaleRow sale{"1001", 1001, {}, "", m("1"), ""};
    std::vector<ItemGroupRow> groups;
    if (c.sale.v5102) groups.push_back({1001, "5102", *c.sale.v5102, c.sale.discount, c.sale.share});
    // The 5405 group carries no discount or share, so these come only from the 5102 group or from
    // the 5929 group below.
    if (c.sale.v5405) groups.push_back({1001, "5405", *c.sale.v5405, Money(), Money()});
    // A sale with neither group still gets a 5929 group of 3 so that walkLedger has an item row.
    // ledgerByText gives no cell to that code, so columns 1 to 4 stay empty.
    if (groups.empty()) groups.push_back({1001, "5929", m("3"), c.sale.discount, c.sale.share});
    walkLedger(r, {sale}, groups);
    ASSERT_EQ(r.ledger.size(), 1u);

    // The summary's cells are taken without a lookup; ledgerByText reads these same cells.
    const SummaryCells xmlCells = summaryCells(xml, nullptr, fs);
    const LedgerCells expected = ledgerByText(c.sale, c.withXml ? &xmlCells : nullptr);
    LedgerCells got = ledgerCells(r.ledger[0], r.summary, fs);
    got[0].clear();  // the number, outside the text rules above
    EXPECT_EQ(got, expected);
    // Without a summary row the totals stay default. Otherwise the ledger total is column 7 read
    // back, and the matched document total is column 15.
    EXPECT_EQ(r.totals.ledgerTotal, c.withXml ? amountOf(expected[7]) : Money());
    EXPECT_EQ(r.totals.matchedXmlTotal, c.withXml ? amountOf(expected[15]) : Money());
}

INSTANTIATE_TEST_SUITE_P(Cases, LedgerRule, ::testing::ValuesIn(kLedgerCases),
                         [](const auto& info) { return std::string(info.param.name); });

struct LookupCase {
    const char* name;
    std::optional<const char*> saleTotal;  // nullopt: no sale
    const char* vNF;
};

const LookupCase kLookupCases[] = {
    {"agreeing", "150", "150"},
    {"cent_above", "150", "150.01"},
    {"sub_cent_apart_agrees", "150.004", "149.996"},
    {"half_cents_round_away", "0.005", "0.01"},
    {"without_sale", std::nullopt, "150"},
    {"negative_total", "-1", "-1.004"},
};

class LookupRule : public ::testing::TestWithParam<LookupCase> {};

TEST_P(LookupRule, MarkAndValuesEqualTheTextRules) {
    const LookupCase& c = GetParam();
    SummaryRow xml;
    xml.nNF = 7;
    xml.vNF = m(c.vNF);
    Reconciliation r;
    r.summary.push_back(xml);
    std::unordered_map<std::int64_t, Money> totals;
    // The sale total is keyed by 7, the same number as nNF.
    if (c.saleTotal) totals[7] = m(*c.saleTotal);
    lookUpDocuments(r, totals);
    const SummaryCells cells = summaryCells(xml, &r.lookups[0], fs);

    // A missing sale shows as the default Money formatted.
    const std::string dbText = amount(c.saleTotal ? m(*c.saleTotal) : Money());
    const std::string xmlText = std::string(trimText(summaryAmount(xml.vNF, fs)));
    // Equality compares amounts read back from two-decimal texts. 150.004 and 149.996 both show
    // "150,00", so sub_cent_apart_agrees gets "OK" though the values differ by 0.008.
    const bool equal = amountOf(xmlText) == amountOf(dbText);
    EXPECT_EQ(cells[6], equal ? "OK" : "DIF");
    EXPECT_EQ(cells[7], dbText);
    // The difference is the document less the sale: 150.01 against 150 gives "0,01".
    EXPECT_EQ(cells[8], equal ? "" : amount(amountOf(xmlText) - amountOf(dbText)));
    EXPECT_EQ(r.totals.lookupTotal, amountOf(dbText));
    if (!equal) {
        // A differing document leaves two log entries, of which only the first is checked. It
        // carries the number padded to nine digits, with the difference cell appended after "Dif".
        ASSERT_EQ(r.log.size(), 2u);
        EXPECT_EQ(logLineText(r.log[0], fs),
                  "NFC-e com diferença: 000000007  XML: " + xmlText + "  BD: " + dbText + "  Dif" + cells[8]);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, LookupRule, ::testing::ValuesIn(kLookupCases),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace quiral::reconcile
