/*
 * Holds the table of the seventeen totals a reconciliation shows, and the functions that find one
 * by key, read its value and turn it into text. Each entry pairs its keys, caption, group, source,
 * format and visibility with a reader function that takes one number out of ReconciliationTotals.
 * totalValue applies the visibility rule before it calls the reader, and totalText then formats
 * the value by the field's format. initialTotalText and folderTotals feed the same path with
 * zeroed totals, or with totals that hold only the folder's XML figures.
 */
#include "reconcile/total_fields.h"

namespace quiral::reconcile {
namespace {

using Group = TotalGroup;
using Source = TotalSource;
using Format = TotalFormat;
using Shown = TotalShown;
using T = ReconciliationTotals;

// Takes the counter as std::int64_t first, so the variant always holds the int64 alternative that
// totalText's Count branch reads with std::get.
TotalValue count(std::int64_t n) { return n; }

} // namespace

// Each reader must return the alternative its format expects: an int64 for Count and Money for
// Amount and GroupedAmount. A mismatch makes std::get in totalText throw std::bad_variant_access.
// Keys must be unique because findTotalField returns the first match. total_livro and
// faixa_livro_saida read the same ledgerTotal for two different groups.
const std::array<TotalField, kTotalFieldCount> kTotalFields = {{
    {"documentos_xml", "xml_documents", "Total Registro XML:", Group::Xml, Source::FolderLoad, Format::Count,
     Shown::Always, [](const T& t) { return count(t.xml.documents); }},
    {"total_xml", "xml_total", "Total NFCe xml:", Group::Xml, Source::FolderLoad, Format::Amount, Shown::Always,
     [](const T& t) { return TotalValue{t.xml.invoice}; }},
    {"desconto_xml", "xml_discount", "Desconto:", Group::Xml, Source::FolderLoad, Format::GroupedAmount,
     Shown::Always, [](const T& t) { return TotalValue{t.xml.discount}; }},
    {"valor_5102_xml", "xml_value_5102", "Vr. 5102:", Group::Xml, Source::FolderLoad, Format::GroupedAmount,
     Shown::Always, [](const T& t) { return TotalValue{t.xml.total5102}; }},
    {"valor_5405_xml", "xml_value_5405", "Vr. 5405:", Group::Xml, Source::FolderLoad, Format::GroupedAmount,
     Shown::Always, [](const T& t) { return TotalValue{t.xml.total5405}; }},
    {"registros_bd", "ledger_sales", "Total Registro BD.:", Group::Counters, Source::Comparison, Format::Count,
     Shown::Always, [](const T& t) { return count(t.sales); }},
    {"diferenca_registros", "sales_minus_documents", "Diferença de Reg..:", Group::Counters, Source::Comparison,
     Format::Count, Shown::Always, [](const T& t) { return count(t.salesMinusDocuments()); }},
    {"total_livro", "ledger_total", "Total Livro Saída:", Group::Counters, Source::Comparison, Format::Amount,
     Shown::Always, [](const T& t) { return TotalValue{t.ledgerTotal}; }},
    {"diferenca_xml_livro", "ledger_difference", "Dif. XML x Livro", Group::Counters, Source::Comparison,
     Format::Amount, Shown::Always, [](const T& t) { return TotalValue{t.ledgerDifference()}; }},
    {"total_xml_bd", "lookup_total", "Total NFCe XML X DB:", Group::Counters, Source::Comparison, Format::Amount,
     Shown::Always, [](const T& t) { return TotalValue{t.lookupTotal}; }},
    {"terminais", "terminals", "Qtde NFCe:", Group::Counters, Source::Comparison, Format::Count, Shown::Always,
     [](const T& t) { return count(t.terminals); }},
    {"total_bd_geral", "terminal_period_total", "Total BD Geral NFCe:", Group::Counters, Source::Comparison,
     Format::Amount, Shown::Always, [](const T& t) { return TotalValue{t.terminalTotal}; }},
    {"desconto_bd", "ledger_discount", "", Group::LedgerGrid, Source::Comparison, Format::Amount, Shown::Always,
     [](const T& t) { return TotalValue{t.discountTotal}; }},
    {"rateio_desconto_bd", "ledger_discount_share", "", Group::LedgerGrid, Source::Comparison, Format::Amount,
     Shown::Always, [](const T& t) { return TotalValue{t.discountShareTotal}; }},
    {"faixa_livro_saida", "strip_ledger_total", "LIVRO SAÍDA:", Group::Strip, Source::Comparison, Format::Amount,
     Shown::Always, [](const T& t) { return TotalValue{t.ledgerTotal}; }},
    {"faixa_total_xml", "strip_matched_xml_total", "TOTAL  XML:", Group::Strip, Source::Comparison, Format::Amount,
     Shown::Always, [](const T& t) { return TotalValue{t.matchedXmlTotal}; }},
    {"faixa_diferenca", "strip_difference", "DIFERENÇA:", Group::Strip, Source::Comparison, Format::Amount,
     Shown::WhenLedgerDiffers, [](const T& t) { return TotalValue{t.ledgerDifference()}; }},
}};

// A linear scan over the entries, matching `key` only and never jsonKey. The pointer it returns
// points into the static table, so it stays valid for the whole run.
const TotalField* findTotalField(std::string_view key) {
    for (const auto& field : kTotalFields)
        if (field.key == key) return &field;
    return nullptr;
}

TotalValue totalValue(const TotalField& field, const ReconciliationTotals& totals) {
    // The strip difference is hidden when the two strip totals are equal, and its reader is not
    // called. For example, 100.00 against 100.00 reads as zero, while 100.00 against 98.50 returns
    // ledgerDifference(). The zero is built in the alternative that matches the format, so
    // totalText's std::get still finds it.
    if (field.shown == TotalShown::WhenLedgerDiffers && totals.ledgerTotal == totals.matchedXmlTotal) {
        if (field.format == TotalFormat::Count) return std::int64_t{0};
        return Money();
    }
    return field.read(totals);
}

std::string totalText(const TotalField& field, const ReconciliationTotals& totals, const FormatSettings& fs) {
    const TotalValue value = totalValue(field, totals);
    // The three cases cover every TotalFormat. The empty string after the switch is reached only
    // for a value outside the enum.
    switch (field.format) {
    case TotalFormat::Count:
        return formatFloat("####0", std::get<std::int64_t>(value), fs);
    case TotalFormat::Amount:
        return formatFloat("####0.00", std::get<Money>(value), fs);
    case TotalFormat::GroupedAmount:
        // Only GroupedAmount uses the thousands-grouping mask, which the XML discount and the
        // 5102/5405 values use.
        return formatFloat("#,##0.00", std::get<Money>(value), fs);
    }
    return {};
}

std::string initialTotalText(const TotalField& field, const FormatSettings& fs) {
    // With default-constructed totals, both strip totals compare equal, so faixa_diferenca takes
    // totalValue's hidden branch just like every other field reads its default.
    return totalText(field, ReconciliationTotals{}, fs);
}

// Only the XML part is filled. The fields whose source is Comparison keep their default values
// until a comparison supplies them.
ReconciliationTotals folderTotals(const XmlTotals& xml) {
    ReconciliationTotals totals;
    totals.xml = xml;
    return totals;
}

} // namespace quiral::reconcile
