/*
 * Checks the table of reconciliation totals in four ways. It checks that every entry's key and
 * jsonKey are unique snake_case and that findTotalField returns that same entry. It checks each
 * field's text for one sample set of totals. It also checks how the difference and comparison
 * fields read when the totals agree, and when only a folder of XML was loaded. sampleTotals fills
 * every total with whole cents, so each derived field can be checked by hand.
 */
#include <gtest/gtest.h>

#include <regex>
#include <set>
#include <string>

#include "reconcile/total_fields.h"

namespace quiral::reconcile {
namespace {

// Sales outnumber documents by 2 and the ledger total falls 51,58 short of the matched document
// total, so every derived field comes out nonzero.
ReconciliationTotals sampleTotals() {
    ReconciliationTotals t;
    t.xml.documents = 3;
    t.xml.invoice = Money::fromCents(125158);
    t.xml.discount = Money::fromCents(150);
    t.xml.total5102 = Money::fromCents(100000);
    t.xml.total5405 = Money::fromCents(25158);
    t.sales = 5;
    t.ledgerTotal = Money::fromCents(120000);
    t.matchedXmlTotal = Money::fromCents(125158);
    t.lookupTotal = Money::fromCents(125000);
    t.terminals = 1;
    t.terminalTotal = Money::fromCents(130000);
    t.discountTotal = Money::fromCents(275);
    t.discountShareTotal = Money::fromCents(10);
    return t;
}

TEST(TotalFields, KeysAreUniqueAndSnakeCase) {
    const std::regex snake("[a-z][a-z0-9]*(_[a-z0-9]+)*");
    std::set<std::string_view> keys, jsonKeys;
    for (const auto& field : kTotalFields) {
        SCOPED_TRACE(std::string(field.key));
        EXPECT_TRUE(std::regex_match(std::string(field.key), snake));
        EXPECT_TRUE(std::regex_match(std::string(field.jsonKey), snake));
        EXPECT_TRUE(keys.insert(field.key).second);
        EXPECT_TRUE(jsonKeys.insert(field.jsonKey).second);
        EXPECT_EQ(findTotalField(field.key), &field);
    }
    EXPECT_EQ(findTotalField("nenhum"), nullptr);
}

// Each total's text, in its own format, for one set of totals (Brazilian formats).
TEST(TotalFields, TextsFollowEachFieldsFormat) {
    const FormatSettings fs = FormatSettings::brazilian();
    const ReconciliationTotals t = sampleTotals();
    // Some fields group thousands ("1.000,00") and others do not ("1251,58"), so the format
    // belongs to each field. The derived texts follow from the sample: 5 sales less 3 documents
    // gives "2", and 1200,00 less 1251,58 gives "-51,58".
    const std::pair<const char*, const char*> expected[] = {
        {"documentos_xml", "3"},         {"total_xml", "1251,58"},         {"desconto_xml", "1,50"},
        {"valor_5102_xml", "1.000,00"},  {"valor_5405_xml", "251,58"},     {"registros_bd", "5"},
        {"diferenca_registros", "2"},    {"total_livro", "1200,00"},       {"diferenca_xml_livro", "-51,58"},
        {"total_xml_bd", "1250,00"},     {"terminais", "1"},               {"total_bd_geral", "1300,00"},
        {"desconto_bd", "2,75"},         {"rateio_desconto_bd", "0,10"},   {"faixa_livro_saida", "1200,00"},
        {"faixa_total_xml", "1251,58"},  {"faixa_diferenca", "-51,58"},
    };
    // The sizes must match, so a field added to the table without an expected text fails here.
    ASSERT_EQ(std::size(expected), kTotalFields.size());
    for (const auto& [key, text] : expected) {
        SCOPED_TRACE(key);
        const TotalField* field = findTotalField(key);
        ASSERT_NE(field, nullptr);
        EXPECT_EQ(totalText(*field, t, fs), text);
    }
}

TEST(TotalFields, TheStripDifferenceShowsOnlyWhileTheTotalsDisagree) {
    const FormatSettings fs = FormatSettings::brazilian();
    ReconciliationTotals t = sampleTotals();
    // Making the matched document total equal the ledger total must zero the strip's difference,
    // both as text and as its Money value.
    t.matchedXmlTotal = t.ledgerTotal;
    const TotalField& difference = *findTotalField("faixa_diferenca");
    EXPECT_EQ(totalText(difference, t, fs), "0,00");
    EXPECT_EQ(std::get<Money>(totalValue(difference, t)), Money());
}

TEST(TotalFields, AFolderLoadAloneShowsZeroForTheComparison) {
    const FormatSettings fs = FormatSettings::brazilian();
    // folderTotals keeps only the XML side of the sample.
    const ReconciliationTotals t = folderTotals(sampleTotals().xml);
    for (const auto& field : kTotalFields) {
        SCOPED_TRACE(std::string(field.key));
        // The records difference is left out of this check; every other comparison field must show
        // the same text it shows before any load.
        if (field.source == TotalSource::Comparison && field.key != "diferenca_registros") {
            EXPECT_EQ(totalText(field, t, fs), initialTotalText(field, fs));
        }
    }
    // The initial text follows the field's kind: a count shows "0" and an amount "0,00".
    EXPECT_EQ(initialTotalText(*findTotalField("registros_bd"), fs), "0");
    EXPECT_EQ(initialTotalText(*findTotalField("desconto_xml"), fs), "0,00");
}

} // namespace
} // namespace quiral::reconcile
