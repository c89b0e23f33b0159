#pragma once

#include <concepts>
#include <span>
#include <string_view>

namespace quiral::nfe {

// Enumerations of the NF-e layout. Each value has the code text the layout uses; the
// conversions are table-driven (see EnumTable). Where an enumeration has a "no value"
// marker it is the last enumerator, `None`: it has no code and is written as "".

enum class PaymentTerm { Cash, Credit, Other, None };
enum class InvoiceDirection { Inbound, Outbound };
enum class OperationDestination { WithinState, Interstate, Abroad };
enum class DanfeFormat { None, Portrait, Landscape, Simplified, NFCe, ElectronicMessage };
enum class IssueMode { Normal, Contingency, SCAN, DPEC, FSDA, SVCAN, SVCRS, SVCSP, Offline };
enum class Environment { Production, Testing };
// 5 and 6 (credit and debit notes) came with the tax reform.
enum class InvoicePurpose { Normal, Complementary, Adjustment, Return, CreditNote, DebitNote };
enum class FinalConsumer { No, Yes };
enum class BuyerPresence {
    NotApplicable, InPerson, Internet, Telephone, HomeDelivery, InPersonOffPremises, Other
};
enum class IntermediaryIndicator { NotGiven, WithoutIntermediary, WithIntermediary };
enum class IssuingProcess {
    TaxpayerApplication, SingleByTaxAuthority, SingleByTaxpayerOnAuthoritySite,
    TaxpayerWithAuthorityApplication
};
enum class EcfModel { None, Model2B, Model2C, Model2D };
enum class TaxRegime { Normal, SimplesNacional, SimplesNacionalExcessRevenue };
enum class RecipientTaxpayer { Taxpayer, Exempt, NonTaxpayer };
enum class ScaleIndicator { Relevant, NotRelevant, None };
enum class TotalIndicator { NotInTotal, InTotal };
enum class TransportRoute {
    Sea, River, Lake, Air, Postal, Rail, Road, Pipeline, OwnMeans, FictitiousEntryExit, Courier,
    ByHand, ByTrailer
};
enum class ImportIntermediation { OwnAccount, OnBehalf, ToOrder };
enum class VehicleSaleType { DealerSale, DirectBilling, DirectSale, Other };
enum class VehicleCondition { Finished, Unfinished, SemiFinished };
enum class WeaponType { PermittedUse, RestrictedUse };
enum class ImportIndicator { Domestic, Imported };
enum class GoodsOrigin {
    Domestic, ForeignDirectImport, ForeignBoughtInBrazil, DomesticImportContentOver40,
    DomesticBasicProcesses, DomesticImportContentUpTo40, ForeignDirectImportNoSimilar,
    ForeignBoughtInBrazilNoSimilar, DomesticImportContentOver70, Reserved, None
};
enum class IcmsCst {
    None, Code00, Code10, Code20, Code30, Code40, Code41, Code45, Code50, Code51, Code60, Code70,
    Code80, Code81, Code90, OtherState, SimplesNacional, Code10Shared, Code90Shared, Code41PassedOn,
    Code60PassedOn, Code02, Code15, Code53, Code61
};
enum class Csosn {
    None, Code101, Code102, Code103, Code201, Code202, Code203, Code300, Code400, Code500, Code900
};
enum class IcmsBaseMethod {
    ValueAddedMargin, ReferencePrice, CappedPrice, OperationValue, None
};
enum class IcmsStBaseMethod {
    CappedPrice, NegativeList, PositiveList, NeutralList, ValueAddedMargin, ReferencePrice,
    OperationValue, None
};
enum class IcmsReliefReason {
    Taxi, PhysicallyDisabled, FarmProducer, FleetOrRental, DiplomaticConsular, AmazonFreeTradeArea,
    Suframa, SaleToPublicBodies, Other, DisabledDriver, DisabledNonDriver, DevelopmentAgency,
    Olympics2016, AskedByTaxAuthority, None
};
enum class AdRemReductionReason { PublicTransport, Other };
enum class IpiCst {
    Code00, Code49, Code50, Code99, Code01, Code02, Code03, Code04, Code05, Code51, Code52, Code53,
    Code54, Code55
};
enum class PisCst {
    Code01, Code02, Code03, Code04, Code05, Code06, Code07, Code08, Code09, Code49, Code50, Code51,
    Code52, Code53, Code54, Code55, Code56, Code60, Code61, Code62, Code63, Code64, Code65, Code66,
    Code67, Code70, Code71, Code72, Code73, Code74, Code75, Code98, Code99
};
enum class CofinsCst {
    Code01, Code02, Code03, Code04, Code05, Code06, Code07, Code08, Code09, Code49, Code50, Code51,
    Code52, Code53, Code54, Code55, Code56, Code60, Code61, Code62, Code63, Code64, Code65, Code66,
    Code67, Code70, Code71, Code72, Code73, Code74, Code75, Code98, Code99
};
enum class PisStInTotal { None, NotInTotal, InTotal };
enum class CofinsStInTotal { None, NotInTotal, InTotal };
enum class IssqnTaxSituation { None, Normal, Withheld, Substitute, Exempt };
enum class IssWithheld { Yes, No };
enum class IssDue {
    Due, NotLevied, Exempt, Export, Immune, SuspendedByCourt, SuspendedByAdministrativeProcess
};
enum class TaxIncentive { Yes, No };
enum class IssqnRegime {
    None, MunicipalMicroenterprise, Estimate, ProfessionalsSociety, Cooperative, MEI, MEEPP
};
enum class FreightMode {
    BySender, ByRecipient, ByThirdParty, OwnBySender, OwnByRecipient, NoFreight
};
enum class PaymentMethod {
    Cash, Cheque, CreditCard, DebitCard, StoreCredit, FoodVoucher, MealVoucher, GiftVoucher,
    FuelVoucher, TradeBill, BankSlip, BankDeposit, InstantPayment, BankTransfer, LoyaltyProgram,
    NoPayment, SpecialRegime, Other
};
enum class PaymentIntegration { NotGiven, Integrated, NotIntegrated };
enum class CardBrand {
    Visa, MasterCard, AmericanExpress, Sorocred, DinersClub, Elo, Hipercard, Aura, Cabal, Alelo,
    BanesCard, CalCard, Credz, Discover, GoodCard, GreenCard, Hiper, JcB, Mais, MaxVan, Policard,
    RedeCompras, Sodexo, ValeCard, Verocheque, VR, Ticket, Other, None
};
enum class ProcessOrigin { SEFAZ, FederalCourt, StateCourt, SecexRFB, Other };
enum class ConcessionAct { None, Agreement, SpecialRegime, SpecificAuthorisation };

// One entry of an enumeration row: a code text and the value it stands for. `writtenAs`,
// when set, is the text the value is written out as instead of `text` (several CST codes
// read as distinct values but are written with the plain code).
struct EnumEntry {
    std::string_view text;
    int value;
    const char* writtenAs = nullptr;
};

// The row of one enumeration: its entries in table order and the names of its values by
// ordinal.
struct EnumTable {
    std::string_view name;
    std::span<const EnumEntry> entries;
    std::span<const std::string_view> valueNames;

    // The value whose text equals `text` ignoring ASCII letter case; when none does, the
    // value of the first entry and found = false.
    int fromText(std::string_view text, bool& found) const;
    // The text of the last entry holding `value`; "" when no entry does.
    std::string_view toText(int value) const;
    // The enumerator name of `value` ("" when out of range).
    std::string_view valueName(int value) const;
};

const EnumTable& enumTableOf(PaymentTerm);
const EnumTable& enumTableOf(InvoiceDirection);
const EnumTable& enumTableOf(OperationDestination);
const EnumTable& enumTableOf(DanfeFormat);
const EnumTable& enumTableOf(IssueMode);
const EnumTable& enumTableOf(Environment);
const EnumTable& enumTableOf(InvoicePurpose);
const EnumTable& enumTableOf(FinalConsumer);
const EnumTable& enumTableOf(BuyerPresence);
const EnumTable& enumTableOf(IntermediaryIndicator);
const EnumTable& enumTableOf(IssuingProcess);
const EnumTable& enumTableOf(EcfModel);
const EnumTable& enumTableOf(TaxRegime);
const EnumTable& enumTableOf(RecipientTaxpayer);
const EnumTable& enumTableOf(ScaleIndicator);
const EnumTable& enumTableOf(TotalIndicator);
const EnumTable& enumTableOf(TransportRoute);
const EnumTable& enumTableOf(ImportIntermediation);
const EnumTable& enumTableOf(VehicleSaleType);
const EnumTable& enumTableOf(VehicleCondition);
const EnumTable& enumTableOf(WeaponType);
const EnumTable& enumTableOf(ImportIndicator);
const EnumTable& enumTableOf(GoodsOrigin);
const EnumTable& enumTableOf(IcmsCst);
const EnumTable& enumTableOf(Csosn);
const EnumTable& enumTableOf(IcmsBaseMethod);
const EnumTable& enumTableOf(IcmsStBaseMethod);
const EnumTable& enumTableOf(IcmsReliefReason);
const EnumTable& enumTableOf(AdRemReductionReason);
const EnumTable& enumTableOf(IpiCst);
const EnumTable& enumTableOf(PisCst);
const EnumTable& enumTableOf(CofinsCst);
const EnumTable& enumTableOf(PisStInTotal);
const EnumTable& enumTableOf(CofinsStInTotal);
const EnumTable& enumTableOf(IssqnTaxSituation);
const EnumTable& enumTableOf(IssWithheld);
const EnumTable& enumTableOf(IssDue);
const EnumTable& enumTableOf(TaxIncentive);
const EnumTable& enumTableOf(IssqnRegime);
const EnumTable& enumTableOf(FreightMode);
const EnumTable& enumTableOf(PaymentMethod);
const EnumTable& enumTableOf(PaymentIntegration);
const EnumTable& enumTableOf(CardBrand);
const EnumTable& enumTableOf(ProcessOrigin);
const EnumTable& enumTableOf(ConcessionAct);

template <typename E>
concept NFeEnum = std::is_enum_v<E> && requires(E e) {
    { enumTableOf(e) } -> std::same_as<const EnumTable&>;
};

// Text to value: ignores letter case; an unknown text gives the first value of the row and
// found = false.
template <NFeEnum E>
E textToEnum(std::string_view text, bool& found) {
    return static_cast<E>(enumTableOf(E{}).fromText(text, found));
}

template <NFeEnum E>
E textToEnum(std::string_view text) {
    bool found = false;
    return textToEnum<E>(text, found);
}

// Value to its code text ("" for a value without one, such as None).
template <NFeEnum E>
std::string_view enumToText(E value) {
    return enumTableOf(value).toText(static_cast<int>(value));
}

} // namespace quiral::nfe
