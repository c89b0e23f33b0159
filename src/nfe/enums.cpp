/*
 * Holds one constant table per coded NF-e enum, plus the three lookups that run over any table.
 * Each row pairs the text an XML field carries with the enumerator's integer value and,
 * optionally, a different text to write. fromText reads a field into a value, toText writes a
 * value back as text, and valueName gives the enumerator's name by indexing a parallel name array
 * with the integer value. The tables are static constexpr locals, so they are built at compile
 * time, need no setup on first use, and each enumTableOf call returns the same shared object.
 */
#include "nfe/enums.h"

#include "core/text_helpers.h"

namespace quiral::nfe {
namespace {

// Builds one row from an enumerator, storing its underlying value as int so every enum shares the
// EnumEntry type. writtenAs stays null unless the code written out differs from the text read, as
// in the IcmsCst rows.
template <typename E>
constexpr EnumEntry e(std::string_view text, E value, const char* writtenAs = nullptr) {
    return EnumEntry{text, static_cast<int>(value), writtenAs};
}

} // namespace

// Linear scan over the rows, matching with ASCII case ignored. found reports whether any row
// matched. Callers must check it, because a miss still returns a value.
int EnumTable::fromText(std::string_view text, bool& found) const {
    // The texts of a row are distinct, so at most one entry matches.
    for (const EnumEntry& entry : entries) {
        if (equalsIgnoringAsciiCase(entry.text, text)) {
            found = true;
            return entry.value;
        }
    }
    // On a miss the first row's value comes back. Unknown text reads as PaymentTerm Cash, not
    // None, and as GoodsOrigin Domestic, while tables that list "" first, such as IcmsCst, fall
    // back to their empty-text value. Every table here has at least one row, so front() has an
    // element.
    found = false;
    return entries.front().value;
}

// A value with no row gives an empty view.
std::string_view EnumTable::toText(int value) const {
    std::string_view text;
    for (const EnumEntry& entry : entries) {
        // There is no break, so when several rows share a value the last one wins. TaxRegime lists
        // Normal under "" and "3", so Normal is written as "3". writtenAs takes precedence over
        // the text read, so IcmsCst OtherState, read from "91", is written as "90".
        if (entry.value == value) text = entry.writtenAs ? std::string_view(entry.writtenAs) : entry.text;
    }
    return text;
}

// Works by position: names[value] must name the enumerator whose integer value is value, so each
// name array follows the enum's numeric order with one name per distinct value. Values out of
// range, including negatives, give an empty view.
std::string_view EnumTable::valueName(int value) const {
    if (value < 0 || static_cast<std::size_t>(value) >= valueNames.size()) return {};
    return valueNames[static_cast<std::size_t>(value)];
}

// Empty text reads as None. Any other unlisted text, for example "3", reads as Cash with found
// false.
const EnumTable& enumTableOf(PaymentTerm) {
    using enum PaymentTerm;
    static constexpr EnumEntry entries[] = {
        e("0", Cash), e("1", Credit), e("2", Other), e("", None)};
    static constexpr std::string_view names[] = {
        "Cash", "Credit", "Other", "None"};
    static constexpr EnumTable table{"PaymentTerm", entries, names};
    return table;
}

// Only two codes exist. Any other text falls back to Inbound, so a missing direction can be told
// apart only through found.
const EnumTable& enumTableOf(InvoiceDirection) {
    using enum InvoiceDirection;
    static constexpr EnumEntry entries[] = {
        e("0", Inbound), e("1", Outbound)};
    static constexpr std::string_view names[] = {
        "Inbound", "Outbound"};
    static constexpr EnumTable table{"InvoiceDirection", entries, names};
    return table;
}

// There is no empty row, so an empty field reads as WithinState with found false.
const EnumTable& enumTableOf(OperationDestination) {
    using enum OperationDestination;
    static constexpr EnumEntry entries[] = {
        e("1", WithinState), e("2", Interstate), e("3", Abroad)};
    static constexpr std::string_view names[] = {
        "WithinState", "Interstate", "Abroad"};
    static constexpr EnumTable table{"OperationDestination", entries, names};
    return table;
}

// None is the code "0" here, not the empty text. An empty field therefore reaches None only
// through the fallback, with found false.
const EnumTable& enumTableOf(DanfeFormat) {
    using enum DanfeFormat;
    static constexpr EnumEntry entries[] = {
        e("0", None), e("1", Portrait), e("2", Landscape), e("3", Simplified),
        e("4", NFCe), e("5", ElectronicMessage)};
    static constexpr std::string_view names[] = {
        "None", "Portrait", "Landscape", "Simplified", "NFCe", "ElectronicMessage"};
    static constexpr EnumTable table{"DanfeFormat", entries, names};
    return table;
}

// Nine codes, "1" to "9". An empty or unknown field reads as Normal with found false.
const EnumTable& enumTableOf(IssueMode) {
    using enum IssueMode;
    static constexpr EnumEntry entries[] = {
        e("1", Normal), e("2", Contingency), e("3", SCAN), e("4", DPEC), e("5", FSDA),
        e("6", SVCAN), e("7", SVCRS), e("8", SVCSP), e("9", Offline)};
    static constexpr std::string_view names[] = {
        "Normal", "Contingency", "SCAN", "DPEC", "FSDA", "SVCAN", "SVCRS", "SVCSP", "Offline"};
    static constexpr EnumTable table{"IssueMode", entries, names};
    return table;
}

// Only "1" and "2" are listed; unknown text falls back to Production.
const EnumTable& enumTableOf(Environment) {
    using enum Environment;
    static constexpr EnumEntry entries[] = {
        e("1", Production), e("2", Testing)};
    static constexpr std::string_view names[] = {
        "Production", "Testing"};
    static constexpr EnumTable table{"Environment", entries, names};
    return table;
}

// Six purposes, "1" to "6". An empty or unknown field reads as Normal with found false.
const EnumTable& enumTableOf(InvoicePurpose) {
    using enum InvoicePurpose;
    static constexpr EnumEntry entries[] = {
        e("1", Normal), e("2", Complementary), e("3", Adjustment), e("4", Return),
        e("5", CreditNote), e("6", DebitNote)};
    static constexpr std::string_view names[] = {
        "Normal", "Complementary", "Adjustment", "Return", "CreditNote", "DebitNote"};
    static constexpr EnumTable table{"InvoicePurpose", entries, names};
    return table;
}

// Two-valued flag; unknown text reads as No.
const EnumTable& enumTableOf(FinalConsumer) {
    using enum FinalConsumer;
    static constexpr EnumEntry entries[] = {
        e("0", No), e("1", Yes)};
    static constexpr std::string_view names[] = {
        "No", "Yes"};
    static constexpr EnumTable table{"FinalConsumer", entries, names};
    return table;
}

// Codes skip from "5" to "9", so "6" to "8" are not found and read as NotApplicable.
const EnumTable& enumTableOf(BuyerPresence) {
    using enum BuyerPresence;
    static constexpr EnumEntry entries[] = {
        e("0", NotApplicable), e("1", InPerson), e("2", Internet), e("3", Telephone),
        e("4", HomeDelivery), e("5", InPersonOffPremises), e("9", Other)};
    static constexpr std::string_view names[] = {
        "NotApplicable", "InPerson", "Internet", "Telephone", "HomeDelivery",
        "InPersonOffPremises", "Other"};
    static constexpr EnumTable table{"BuyerPresence", entries, names};
    return table;
}

// Empty text is a listed code, so an absent indicator reads as NotGiven with found true. Because
// that row comes first, NotGiven is also the fallback.
const EnumTable& enumTableOf(IntermediaryIndicator) {
    using enum IntermediaryIndicator;
    static constexpr EnumEntry entries[] = {
        e("", NotGiven), e("0", WithoutIntermediary),
        e("1", WithIntermediary)};
    static constexpr std::string_view names[] = {
        "NotGiven", "WithoutIntermediary", "WithIntermediary"};
    static constexpr EnumTable table{"IntermediaryIndicator", entries, names};
    return table;
}

// Unknown text reads as TaxpayerApplication, the "0" code.
const EnumTable& enumTableOf(IssuingProcess) {
    using enum IssuingProcess;
    static constexpr EnumEntry entries[] = {
        e("0", TaxpayerApplication), e("1", SingleByTaxAuthority), e("2", SingleByTaxpayerOnAuthoritySite),
        e("3", TaxpayerWithAuthorityApplication)};
    static constexpr std::string_view names[] = {
        "TaxpayerApplication", "SingleByTaxAuthority", "SingleByTaxpayerOnAuthoritySite",
        "TaxpayerWithAuthorityApplication"};
    static constexpr EnumTable table{"IssuingProcess", entries, names};
    return table;
}

// The codes are alphanumeric. The empty row comes first, so None is both the reading of an empty
// field and the fallback.
const EnumTable& enumTableOf(EcfModel) {
    using enum EcfModel;
    static constexpr EnumEntry entries[] = {
        e("", None), e("2B", Model2B), e("2C", Model2C), e("2D", Model2D)};
    static constexpr std::string_view names[] = {
        "None", "Model2B", "Model2C", "Model2D"};
    static constexpr EnumTable table{"EcfModel", entries, names};
    return table;
}

// Normal appears in two rows, so names has three entries for four rows. An empty field and "3"
// both read as Normal with found true. toText writes Normal as "3", the later of its two rows.
const EnumTable& enumTableOf(TaxRegime) {
    using enum TaxRegime;
    static constexpr EnumEntry entries[] = {
        e("", Normal), e("1", SimplesNacional), e("2", SimplesNacionalExcessRevenue),
        e("3", Normal)};
    static constexpr std::string_view names[] = {
        "Normal", "SimplesNacional", "SimplesNacionalExcessRevenue"};
    static constexpr EnumTable table{"TaxRegime", entries, names};
    return table;
}

// Codes "1", "2" and "9"; other text reads as Taxpayer.
const EnumTable& enumTableOf(RecipientTaxpayer) {
    using enum RecipientTaxpayer;
    static constexpr EnumEntry entries[] = {
        e("1", Taxpayer), e("2", Exempt), e("9", NonTaxpayer)};
    static constexpr std::string_view names[] = {
        "Taxpayer", "Exempt", "NonTaxpayer"};
    static constexpr EnumTable table{"RecipientTaxpayer", entries, names};
    return table;
}

// Letter codes. The empty row is last, so an empty field reads as None but an unknown letter reads
// as Relevant.
const EnumTable& enumTableOf(ScaleIndicator) {
    using enum ScaleIndicator;
    static constexpr EnumEntry entries[] = {
        e("S", Relevant), e("N", NotRelevant), e("", None)};
    static constexpr std::string_view names[] = {
        "Relevant", "NotRelevant", "None"};
    static constexpr EnumTable table{"ScaleIndicator", entries, names};
    return table;
}

// Unknown text falls back to NotInTotal.
const EnumTable& enumTableOf(TotalIndicator) {
    using enum TotalIndicator;
    static constexpr EnumEntry entries[] = {
        e("0", NotInTotal), e("1", InTotal)};
    static constexpr std::string_view names[] = {
        "NotInTotal", "InTotal"};
    static constexpr EnumTable table{"TotalIndicator", entries, names};
    return table;
}

// Thirteen routes, "1" to "13"; unknown text reads as Sea.
const EnumTable& enumTableOf(TransportRoute) {
    using enum TransportRoute;
    static constexpr EnumEntry entries[] = {
        e("1", Sea), e("2", River), e("3", Lake), e("4", Air),
        e("5", Postal), e("6", Rail), e("7", Road), e("8", Pipeline),
        e("9", OwnMeans), e("10", FictitiousEntryExit), e("11", Courier),
        e("12", ByHand), e("13", ByTrailer)};
    static constexpr std::string_view names[] = {
        "Sea", "River", "Lake", "Air", "Postal", "Rail", "Road", "Pipeline", "OwnMeans",
        "FictitiousEntryExit", "Courier", "ByHand", "ByTrailer"};
    static constexpr EnumTable table{"TransportRoute", entries, names};
    return table;
}

// Unknown text reads as OwnAccount.
const EnumTable& enumTableOf(ImportIntermediation) {
    using enum ImportIntermediation;
    static constexpr EnumEntry entries[] = {
        e("1", OwnAccount), e("2", OnBehalf), e("3", ToOrder)};
    static constexpr std::string_view names[] = {
        "OwnAccount", "OnBehalf", "ToOrder"};
    static constexpr EnumTable table{"ImportIntermediation", entries, names};
    return table;
}

// Other has code "0" but is listed last, so unknown text reads as DealerSale rather than Other.
// names keeps the same order as the rows.
const EnumTable& enumTableOf(VehicleSaleType) {
    using enum VehicleSaleType;
    static constexpr EnumEntry entries[] = {
        e("1", DealerSale), e("2", DirectBilling), e("3", DirectSale),
        e("0", Other)};
    static constexpr std::string_view names[] = {
        "DealerSale", "DirectBilling", "DirectSale", "Other"};
    static constexpr EnumTable table{"VehicleSaleType", entries, names};
    return table;
}

// Unknown text reads as Finished.
const EnumTable& enumTableOf(VehicleCondition) {
    using enum VehicleCondition;
    static constexpr EnumEntry entries[] = {
        e("1", Finished), e("2", Unfinished), e("3", SemiFinished)};
    static constexpr std::string_view names[] = {
        "Finished", "Unfinished", "SemiFinished"};
    static constexpr EnumTable table{"VehicleCondition", entries, names};
    return table;
}

// Unknown text reads as PermittedUse.
const EnumTable& enumTableOf(WeaponType) {
    using enum WeaponType;
    static constexpr EnumEntry entries[] = {
        e("0", PermittedUse), e("1", RestrictedUse)};
    static constexpr std::string_view names[] = {
        "PermittedUse", "RestrictedUse"};
    static constexpr EnumTable table{"WeaponType", entries, names};
    return table;
}

// Same shape as InvoiceDirection: unknown text reads as Domestic.
const EnumTable& enumTableOf(ImportIndicator) {
    using enum ImportIndicator;
    static constexpr EnumEntry entries[] = {
        e("0", Domestic), e("1", Imported)};
    static constexpr std::string_view names[] = {
        "Domestic", "Imported"};
    static constexpr EnumTable table{"ImportIndicator", entries, names};
    return table;
}

// Codes "0" to "9" plus an empty None row at the end. An empty field reads as None; any other
// unknown text reads as Domestic.
const EnumTable& enumTableOf(GoodsOrigin) {
    using enum GoodsOrigin;
    static constexpr EnumEntry entries[] = {
        e("0", Domestic), e("1", ForeignDirectImport),
        e("2", ForeignBoughtInBrazil), e("3", DomesticImportContentOver40),
        e("4", DomesticBasicProcesses), e("5", DomesticImportContentUpTo40),
        e("6", ForeignDirectImportNoSimilar),
        e("7", ForeignBoughtInBrazilNoSimilar),
        e("8", DomesticImportContentOver70), e("9", Reserved),
        e("", None)};
    static constexpr std::string_view names[] = {
        "Domestic", "ForeignDirectImport", "ForeignBoughtInBrazil", "DomesticImportContentOver40",
        "DomesticBasicProcesses", "DomesticImportContentUpTo40", "ForeignDirectImportNoSimilar",
        "ForeignBoughtInBrazilNoSimilar", "DomesticImportContentOver70", "Reserved", "None"};
    static constexpr EnumTable table{"GoodsOrigin", entries, names};
    return table;
}

// Several rows are read from text that is not a plain code ("91", "10part", "90part", "41rep",
// "60rep") and carry writtenAs, so toText gives the plain code: Code10Shared is written as "10".
// Reading that "10" back finds Code10, the first row with text "10", so these values do not
// survive a write followed by a read. "SN" has no writtenAs and is written as it is read.
const EnumTable& enumTableOf(IcmsCst) {
    using enum IcmsCst;
    static constexpr EnumEntry entries[] = {
        e("", None), e("00", Code00), e("10", Code10), e("20", Code20), e("30", Code30),
        e("40", Code40), e("41", Code41), e("45", Code45), e("50", Code50), e("51", Code51),
        e("60", Code60), e("70", Code70), e("80", Code80), e("81", Code81), e("90", Code90),
        e("91", OtherState, "90"), e("SN", SimplesNacional), e("10part", Code10Shared, "10"),
        e("90part", Code90Shared, "90"), e("41rep", Code41PassedOn, "41"), e("60rep", Code60PassedOn, "60"),
        e("02", Code02), e("15", Code15), e("53", Code53), e("61", Code61)};
    static constexpr std::string_view names[] = {
        "None", "Code00", "Code10", "Code20", "Code30", "Code40", "Code41", "Code45", "Code50",
        "Code51", "Code60", "Code70", "Code80", "Code81", "Code90", "OtherState",
        "SimplesNacional", "Code10Shared", "Code90Shared", "Code41PassedOn", "Code60PassedOn",
        "Code02", "Code15", "Code53", "Code61"};
    static constexpr EnumTable table{"IcmsCst", entries, names};
    return table;
}

// The empty row comes first, so both an empty field and an unknown code read as None.
const EnumTable& enumTableOf(Csosn) {
    using enum Csosn;
    static constexpr EnumEntry entries[] = {
        e("", None), e("101", Code101), e("102", Code102), e("103", Code103),
        e("201", Code201), e("202", Code202), e("203", Code203), e("300", Code300),
        e("400", Code400), e("500", Code500), e("900", Code900)};
    static constexpr std::string_view names[] = {
        "None", "Code101", "Code102", "Code103", "Code201", "Code202", "Code203", "Code300",
        "Code400", "Code500", "Code900"};
    static constexpr EnumTable table{"Csosn", entries, names};
    return table;
}

// Codes "0" to "3", with an empty None row last; unknown text reads as ValueAddedMargin.
const EnumTable& enumTableOf(IcmsBaseMethod) {
    using enum IcmsBaseMethod;
    static constexpr EnumEntry entries[] = {
        e("0", ValueAddedMargin), e("1", ReferencePrice), e("2", CappedPrice),
        e("3", OperationValue), e("", None)};
    static constexpr std::string_view names[] = {
        "ValueAddedMargin", "ReferencePrice", "CappedPrice", "OperationValue", "None"};
    static constexpr EnumTable table{"IcmsBaseMethod", entries, names};
    return table;
}

// The layout matches IcmsBaseMethod, but the same code names a different method: "0" is
// CappedPrice here and ValueAddedMargin there, so the two tables cannot stand in for each other.
const EnumTable& enumTableOf(IcmsStBaseMethod) {
    using enum IcmsStBaseMethod;
    static constexpr EnumEntry entries[] = {
        e("0", CappedPrice), e("1", NegativeList), e("2", PositiveList),
        e("3", NeutralList), e("4", ValueAddedMargin), e("5", ReferencePrice),
        e("6", OperationValue), e("", None)};
    static constexpr std::string_view names[] = {
        "CappedPrice", "NegativeList", "PositiveList", "NeutralList", "ValueAddedMargin",
        "ReferencePrice", "OperationValue", "None"};
    static constexpr EnumTable table{"IcmsStBaseMethod", entries, names};
    return table;
}

// Codes jump from "12" to "16" and then to "90", so "13" to "15" read as Taxi with found false.
// The empty None row is last.
const EnumTable& enumTableOf(IcmsReliefReason) {
    using enum IcmsReliefReason;
    static constexpr EnumEntry entries[] = {
        e("1", Taxi), e("2", PhysicallyDisabled), e("3", FarmProducer),
        e("4", FleetOrRental), e("5", DiplomaticConsular),
        e("6", AmazonFreeTradeArea), e("7", Suframa), e("8", SaleToPublicBodies),
        e("9", Other), e("10", DisabledDriver), e("11", DisabledNonDriver),
        e("12", DevelopmentAgency), e("16", Olympics2016), e("90", AskedByTaxAuthority),
        e("", None)};
    static constexpr std::string_view names[] = {
        "Taxi", "PhysicallyDisabled", "FarmProducer", "FleetOrRental", "DiplomaticConsular",
        "AmazonFreeTradeArea", "Suframa", "SaleToPublicBodies", "Other", "DisabledDriver",
        "DisabledNonDriver", "DevelopmentAgency", "Olympics2016", "AskedByTaxAuthority", "None"};
    static constexpr EnumTable table{"IcmsReliefReason", entries, names};
    return table;
}

// Two codes, "1" and "9"; unknown text reads as PublicTransport.
const EnumTable& enumTableOf(AdRemReductionReason) {
    using enum AdRemReductionReason;
    static constexpr EnumEntry entries[] = {
        e("1", PublicTransport), e("9", Other)};
    static constexpr std::string_view names[] = {
        "PublicTransport", "Other"};
    static constexpr EnumTable table{"AdRemReductionReason", entries, names};
    return table;
}

// Rows are not in numeric code order: "00", "49", "50" and "99" come before "01" to "05". names
// repeats that same order, which valueName reads by integer value.
const EnumTable& enumTableOf(IpiCst) {
    using enum IpiCst;
    static constexpr EnumEntry entries[] = {
        e("00", Code00), e("49", Code49), e("50", Code50), e("99", Code99), e("01", Code01),
        e("02", Code02), e("03", Code03), e("04", Code04), e("05", Code05), e("51", Code51),
        e("52", Code52), e("53", Code53), e("54", Code54), e("55", Code55)};
    static constexpr std::string_view names[] = {
        "Code00", "Code49", "Code50", "Code99", "Code01", "Code02", "Code03", "Code04", "Code05",
        "Code51", "Code52", "Code53", "Code54", "Code55"};
    static constexpr EnumTable table{"IpiCst", entries, names};
    return table;
}

// PIS and COFINS share one list of CST codes, in the same order.
constexpr EnumEntry kPisCofinsCstEntries[] = {
    e("01", PisCst::Code01), e("02", PisCst::Code02), e("03", PisCst::Code03), e("04", PisCst::Code04),
    e("05", PisCst::Code05), e("06", PisCst::Code06), e("07", PisCst::Code07), e("08", PisCst::Code08),
    e("09", PisCst::Code09), e("49", PisCst::Code49), e("50", PisCst::Code50), e("51", PisCst::Code51),
    e("52", PisCst::Code52), e("53", PisCst::Code53), e("54", PisCst::Code54), e("55", PisCst::Code55),
    e("56", PisCst::Code56), e("60", PisCst::Code60), e("61", PisCst::Code61), e("62", PisCst::Code62),
    e("63", PisCst::Code63), e("64", PisCst::Code64), e("65", PisCst::Code65), e("66", PisCst::Code66),
    e("67", PisCst::Code67), e("70", PisCst::Code70), e("71", PisCst::Code71), e("72", PisCst::Code72),
    e("73", PisCst::Code73), e("74", PisCst::Code74), e("75", PisCst::Code75), e("98", PisCst::Code98),
    e("99", PisCst::Code99)};
// Shared the same way as the rows: 33 names for the 33 rows, in row order.
constexpr std::string_view kPisCofinsCstNames[] = {
    "Code01", "Code02", "Code03", "Code04", "Code05", "Code06", "Code07", "Code08", "Code09",
    "Code49", "Code50", "Code51", "Code52", "Code53", "Code54", "Code55", "Code56", "Code60",
    "Code61", "Code62", "Code63", "Code64", "Code65", "Code66", "Code67", "Code70", "Code71",
    "Code72", "Code73", "Code74", "Code75", "Code98", "Code99"};
// The shared rows store PisCst values, so CofinsCst must number every code the same way PisCst
// does. This check covers only Code99, the last row.
static_assert(static_cast<int>(PisCst::Code99) == static_cast<int>(CofinsCst::Code99));

// Both tables view the same arrays and differ only in the table name. Unknown text reads as
// Code01.
const EnumTable& enumTableOf(PisCst) {
    static constexpr EnumTable table{"PisCst", kPisCofinsCstEntries, kPisCofinsCstNames};
    return table;
}

const EnumTable& enumTableOf(CofinsCst) {
    static constexpr EnumTable table{"CofinsCst", kPisCofinsCstEntries, kPisCofinsCstNames};
    return table;
}

// PisStInTotal and CofinsStInTotal keep separate but equal arrays. The empty None row comes first,
// so an empty or unknown field reads as None.
const EnumTable& enumTableOf(PisStInTotal) {
    using enum PisStInTotal;
    static constexpr EnumEntry entries[] = {
        e("", None), e("0", NotInTotal), e("1", InTotal)};
    static constexpr std::string_view names[] = {
        "None", "NotInTotal", "InTotal"};
    static constexpr EnumTable table{"PisStInTotal", entries, names};
    return table;
}

const EnumTable& enumTableOf(CofinsStInTotal) {
    using enum CofinsStInTotal;
    static constexpr EnumEntry entries[] = {
        e("", None), e("0", NotInTotal), e("1", InTotal)};
    static constexpr std::string_view names[] = {
        "None", "NotInTotal", "InTotal"};
    static constexpr EnumTable table{"CofinsStInTotal", entries, names};
    return table;
}

// Letter codes with an empty None row first, so an absent or unknown situation reads as None.
const EnumTable& enumTableOf(IssqnTaxSituation) {
    using enum IssqnTaxSituation;
    static constexpr EnumEntry entries[] = {
        e("", None), e("N", Normal), e("R", Withheld),
        e("S", Substitute), e("I", Exempt)};
    static constexpr std::string_view names[] = {
        "None", "Normal", "Withheld", "Substitute", "Exempt"};
    static constexpr EnumTable table{"IssqnTaxSituation", entries, names};
    return table;
}

// "1" is Yes and "2" is No. "0" is not listed and reads as Yes with found false, so callers must
// check found.
const EnumTable& enumTableOf(IssWithheld) {
    using enum IssWithheld;
    static constexpr EnumEntry entries[] = {
        e("1", Yes), e("2", No)};
    static constexpr std::string_view names[] = {
        "Yes", "No"};
    static constexpr EnumTable table{"IssWithheld", entries, names};
    return table;
}

// Seven codes; unknown text reads as Due.
const EnumTable& enumTableOf(IssDue) {
    using enum IssDue;
    static constexpr EnumEntry entries[] = {
        e("1", Due), e("2", NotLevied), e("3", Exempt), e("4", Export),
        e("5", Immune), e("6", SuspendedByCourt), e("7", SuspendedByAdministrativeProcess)};
    static constexpr std::string_view names[] = {
        "Due", "NotLevied", "Exempt", "Export", "Immune", "SuspendedByCourt",
        "SuspendedByAdministrativeProcess"};
    static constexpr EnumTable table{"IssDue", entries, names};
    return table;
}

// Same codes as IssWithheld, with the same fallback to Yes.
const EnumTable& enumTableOf(TaxIncentive) {
    using enum TaxIncentive;
    static constexpr EnumEntry entries[] = {
        e("1", Yes), e("2", No)};
    static constexpr std::string_view names[] = {
        "Yes", "No"};
    static constexpr EnumTable table{"TaxIncentive", entries, names};
    return table;
}

// "0" is a listed code for None, so an empty field reaches None only by fallback, with found
// false.
const EnumTable& enumTableOf(IssqnRegime) {
    using enum IssqnRegime;
    static constexpr EnumEntry entries[] = {
        e("0", None), e("1", MunicipalMicroenterprise), e("2", Estimate),
        e("3", ProfessionalsSociety), e("4", Cooperative), e("5", MEI),
        e("6", MEEPP)};
    static constexpr std::string_view names[] = {
        "None", "MunicipalMicroenterprise", "Estimate", "ProfessionalsSociety", "Cooperative",
        "MEI", "MEEPP"};
    static constexpr EnumTable table{"IssqnRegime", entries, names};
    return table;
}

// Codes "0" to "4" and "9"; unknown text reads as BySender.
const EnumTable& enumTableOf(FreightMode) {
    using enum FreightMode;
    static constexpr EnumEntry entries[] = {
        e("0", BySender), e("1", ByRecipient), e("2", ByThirdParty),
        e("3", OwnBySender), e("4", OwnByRecipient), e("9", NoFreight)};
    static constexpr std::string_view names[] = {
        "BySender", "ByRecipient", "ByThirdParty", "OwnBySender", "OwnByRecipient", "NoFreight"};
    static constexpr EnumTable table{"FreightMode", entries, names};
    return table;
}

// Two-digit codes only: "01" to "05", "10" to "19", then "90", "98" and "99". Unknown text reads
// as Cash.
const EnumTable& enumTableOf(PaymentMethod) {
    using enum PaymentMethod;
    static constexpr EnumEntry entries[] = {
        e("01", Cash), e("02", Cheque), e("03", CreditCard), e("04", DebitCard),
        e("05", StoreCredit), e("10", FoodVoucher), e("11", MealVoucher),
        e("12", GiftVoucher), e("13", FuelVoucher), e("14", TradeBill),
        e("15", BankSlip), e("16", BankDeposit), e("17", InstantPayment),
        e("18", BankTransfer), e("19", LoyaltyProgram), e("90", NoPayment),
        e("98", SpecialRegime), e("99", Other)};
    static constexpr std::string_view names[] = {
        "Cash", "Cheque", "CreditCard", "DebitCard", "StoreCredit", "FoodVoucher", "MealVoucher",
        "GiftVoucher", "FuelVoucher", "TradeBill", "BankSlip", "BankDeposit", "InstantPayment",
        "BankTransfer", "LoyaltyProgram", "NoPayment", "SpecialRegime", "Other"};
    static constexpr EnumTable table{"PaymentMethod", entries, names};
    return table;
}

// An absent integration matches the listed empty code NotGiven, which is also the fallback.
const EnumTable& enumTableOf(PaymentIntegration) {
    using enum PaymentIntegration;
    static constexpr EnumEntry entries[] = {
        e("", NotGiven), e("1", Integrated), e("2", NotIntegrated)};
    static constexpr std::string_view names[] = {
        "NotGiven", "Integrated", "NotIntegrated"};
    static constexpr EnumTable table{"PaymentIntegration", entries, names};
    return table;
}

// Brands "01" to "27" and "99", with the empty None row last. Unknown text reads as Visa; an empty
// field reads as None.
const EnumTable& enumTableOf(CardBrand) {
    using enum CardBrand;
    static constexpr EnumEntry entries[] = {
        e("01", Visa), e("02", MasterCard), e("03", AmericanExpress), e("04", Sorocred),
        e("05", DinersClub), e("06", Elo), e("07", Hipercard), e("08", Aura),
        e("09", Cabal), e("10", Alelo), e("11", BanesCard), e("12", CalCard),
        e("13", Credz), e("14", Discover), e("15", GoodCard), e("16", GreenCard),
        e("17", Hiper), e("18", JcB), e("19", Mais), e("20", MaxVan), e("21", Policard),
        e("22", RedeCompras), e("23", Sodexo), e("24", ValeCard), e("25", Verocheque),
        e("26", VR), e("27", Ticket), e("99", Other), e("", None)};
    static constexpr std::string_view names[] = {
        "Visa", "MasterCard", "AmericanExpress", "Sorocred", "DinersClub", "Elo", "Hipercard",
        "Aura", "Cabal", "Alelo", "BanesCard", "CalCard", "Credz", "Discover", "GoodCard",
        "GreenCard", "Hiper", "JcB", "Mais", "MaxVan", "Policard", "RedeCompras", "Sodexo",
        "ValeCard", "Verocheque", "VR", "Ticket", "Other", "None"};
    static constexpr EnumTable table{"CardBrand", entries, names};
    return table;
}

// Codes "0" to "3" and "9"; unknown text reads as SEFAZ.
const EnumTable& enumTableOf(ProcessOrigin) {
    using enum ProcessOrigin;
    static constexpr EnumEntry entries[] = {
        e("0", SEFAZ), e("1", FederalCourt), e("2", StateCourt), e("3", SecexRFB),
        e("9", Other)};
    static constexpr std::string_view names[] = {
        "SEFAZ", "FederalCourt", "StateCourt", "SecexRFB", "Other"};
    static constexpr EnumTable table{"ProcessOrigin", entries, names};
    return table;
}

// Codes are two digits with a leading zero. An empty field or unknown code reads as None, the
// first row.
const EnumTable& enumTableOf(ConcessionAct) {
    using enum ConcessionAct;
    static constexpr EnumEntry entries[] = {
        e("", None), e("08", Agreement), e("10", SpecialRegime),
        e("12", SpecificAuthorisation)};
    static constexpr std::string_view names[] = {
        "None", "Agreement", "SpecialRegime", "SpecificAuthorisation"};
    static constexpr EnumTable table{"ConcessionAct", entries, names};
    return table;
}

} // namespace quiral::nfe
