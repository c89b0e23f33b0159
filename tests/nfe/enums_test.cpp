/*
 * Tests the enum text tables, reading with textToEnum and writing with enumToText. The cases cover
 * case-insensitive codes, several texts that read to values sharing one written code, the value
 * returned for unknown text, and what empty text reads as. A round trip reads every table entry's
 * own text back through EnumTable::fromText.
 */
#include <gtest/gtest.h>

#include <string>

#include "nfe/enums.h"

namespace quiral::nfe {
namespace {

struct TextCase {
    std::string text;
    bool found;
    std::string expectedName;   // enumerator name of the value read
    // This can differ from the text read, as with "91", which reads OtherState and is written
    // "90".
    std::string writtenAs;      // text the value is written out as
};

// Reading goes through the typed template; the names make failures readable.
template <NFeEnum E>
void checkCase(const TextCase& c) {
    // found starts as the opposite of the expected answer, so the check proves textToEnum sets it
    // either way.
    bool found = !c.found;
    E value = textToEnum<E>(c.text, found);
    const EnumTable& table = enumTableOf(value);
    EXPECT_EQ(found, c.found) << table.name << " <- \"" << c.text << "\"";
    EXPECT_EQ(table.valueName(static_cast<int>(value)), c.expectedName) << table.name << " <- \"" << c.text << "\"";
    EXPECT_EQ(enumToText(value), c.writtenAs) << table.name << " <- \"" << c.text << "\"";
}

TEST(Enums, IcmsCstCodesReadAndWrite) {
    // Reading ignores case ("sn", "90part"). Suffixed codes such as "10PART" read to their own
    // value but are written as the plain code. Empty text reads None and is found, while "0" is
    // not found and gives None.
    const TextCase cases[] = {
        {"91", true, "OtherState", "90"},
        {"sn", true, "SimplesNacional", "SN"},
        {"10PART", true, "Code10Shared", "10"},
        {"90part", true, "Code90Shared", "90"},
        {"41rep", true, "Code41PassedOn", "41"},
        {"60rep", true, "Code60PassedOn", "60"},
        {"00", true, "Code00", "00"},
        {"", true, "None", ""},
        {"0", false, "None", ""},
    };
    for (const auto& c : cases) checkCase<IcmsCst>(c);
}

TEST(Enums, EmptyTagsAndUnknownTexts) {
    // Each type has its own fallback for unknown text, such as Normal for TaxRegime or Cash for
    // PaymentTerm. Empty text differs too: TaxRegime reads it as found Normal, but for
    // VehicleSaleType empty text is not found.
    checkCase<TaxRegime>({"", true, "Normal", "3"});
    checkCase<TaxRegime>({"1", true, "SimplesNacional", "1"});
    checkCase<TaxRegime>({"x", false, "Normal", "3"});
    checkCase<PaymentTerm>({"", true, "None", ""});
    checkCase<PaymentTerm>({"7", false, "Cash", "0"});
    checkCase<PaymentTerm>({"2", true, "Other", "2"});
    checkCase<ScaleIndicator>({"n", true, "NotRelevant", "N"});
    checkCase<ScaleIndicator>({"X", false, "Relevant", "S"});
    checkCase<GoodsOrigin>({"", true, "None", ""});
    checkCase<GoodsOrigin>({"10", false, "Domestic", "0"});
    checkCase<VehicleSaleType>({"0", true, "Other", "0"});
    checkCase<VehicleSaleType>({"", false, "DealerSale", "1"});
    checkCase<Csosn>({"", true, "None", ""});
    checkCase<Csosn>({"900", true, "Code900", "900"});
    checkCase<EcfModel>({"2b", true, "Model2B", "2B"});
    checkCase<ConcessionAct>({"12", true, "SpecificAuthorisation", "12"});
    checkCase<IssqnTaxSituation>({"i", true, "Exempt", "I"});
    checkCase<IcmsReliefReason>({"16", true, "Olympics2016", "16"});
    checkCase<IcmsReliefReason>({"13", false, "Taxi", "1"});
    checkCase<PisCst>({"75", true, "Code75", "75"});
    checkCase<CofinsCst>({"98", true, "Code98", "98"});
    checkCase<IpiCst>({"55", true, "Code55", "55"});
    checkCase<CardBrand>({"27", true, "Ticket", "27"});
    checkCase<CardBrand>({"99", true, "Other", "99"});
    checkCase<TransportRoute>({"13", true, "ByTrailer", "13"});
}

TEST(Enums, NoValueMarkerReadsFromEmptyTextAndWritesEmpty) {
    checkCase<CardBrand>({"", true, "None", ""});
    checkCase<IcmsStBaseMethod>({"", true, "None", ""});
    checkCase<IcmsReliefReason>({"", true, "None", ""});
    // None writes as empty text for these types, so an empty tag reads back to None.
    EXPECT_EQ(enumToText(CardBrand::None), "");
    EXPECT_EQ(enumToText(IcmsStBaseMethod::None), "");
    EXPECT_EQ(enumToText(IcmsReliefReason::None), "");
}

// Every named value of every row reads back from its own code text (except those that
// share a written code with another value), so a typo in a table shows up here.
template <NFeEnum E>
void checkRoundTrip() {
    // E{} serves only to select the type's table.
    const EnumTable& table = enumTableOf(E{});
    for (const EnumEntry& entry : table.entries) {
        // Reset for each entry, so a match from an earlier entry cannot carry over.
        bool found = false;
        int value = table.fromText(entry.text, found);
        EXPECT_TRUE(found) << table.name << " \"" << entry.text << "\"";
        EXPECT_EQ(value, entry.value) << table.name << " \"" << entry.text << "\"";
    }
}

TEST(Enums, EveryEntryReadsItsOwnValue) {
    checkRoundTrip<PaymentTerm>();
    checkRoundTrip<DanfeFormat>();
    checkRoundTrip<IssueMode>();
    checkRoundTrip<BuyerPresence>();
    checkRoundTrip<IcmsCst>();
    checkRoundTrip<Csosn>();
    checkRoundTrip<IcmsStBaseMethod>();
    checkRoundTrip<IcmsReliefReason>();
    checkRoundTrip<IpiCst>();
    checkRoundTrip<PisCst>();
    checkRoundTrip<PaymentMethod>();
    checkRoundTrip<CardBrand>();
    checkRoundTrip<IssqnRegime>();
    checkRoundTrip<FreightMode>();
}

} // namespace
} // namespace quiral::nfe
