#include "app/nfce_total_texts.h"

#include "core/text_helpers.h"
#include "reconcile/result_text.h"

namespace quiral::app {
namespace {

struct TotalText {
    const char* role;
    std::string (*text)(const NfceWorkspace& w, const FormatSettings& fs);
};

std::string count(std::int64_t n, const FormatSettings& fs) { return reconcile::countText(n, fs); }
std::string amount(Money m, const FormatSettings& fs) { return reconcile::amountText(m, fs); }
std::string grouped(Money m, const FormatSettings& fs) { return formatFloat("#,##0.00", m, fs); }

const TotalText kTotalTexts[] = {
    {"xml_documents", [](const NfceWorkspace& w, const FormatSettings& fs) { return count(w.totals.xml.documents, fs); }},
    {"total_xml", [](const NfceWorkspace& w, const FormatSettings& fs) { return amount(w.totals.xml.invoice, fs); }},
    {"xml_discount", [](const NfceWorkspace& w, const FormatSettings& fs) { return grouped(w.totals.xml.discount, fs); }},
    {"xml_5102", [](const NfceWorkspace& w, const FormatSettings& fs) { return grouped(w.totals.xml.total5102, fs); }},
    {"xml_5405", [](const NfceWorkspace& w, const FormatSettings& fs) { return grouped(w.totals.xml.total5405, fs); }},
    {"sales", [](const NfceWorkspace& w, const FormatSettings& fs) { return count(w.totals.sales, fs); }},
    {"sales_minus_documents",
     [](const NfceWorkspace& w, const FormatSettings& fs) { return count(w.totals.salesMinusDocuments, fs); }},
    {"lookup_total", [](const NfceWorkspace& w, const FormatSettings& fs) { return amount(w.totals.lookupTotal, fs); }},
    {"ledger_total", [](const NfceWorkspace& w, const FormatSettings& fs) { return amount(w.totals.ledgerTotal, fs); }},
    {"ledger_difference",
     [](const NfceWorkspace& w, const FormatSettings& fs) { return amount(w.totals.ledgerDifference, fs); }},
    {"discount_total", [](const NfceWorkspace& w, const FormatSettings& fs) { return amount(w.totals.discountTotal, fs); }},
    {"discount_share_total",
     [](const NfceWorkspace& w, const FormatSettings& fs) { return amount(w.totals.discountShareTotal, fs); }},
    {"terminals", [](const NfceWorkspace& w, const FormatSettings& fs) { return count(w.totals.terminals, fs); }},
    {"terminal_total", [](const NfceWorkspace& w, const FormatSettings& fs) { return amount(w.totals.terminalTotal, fs); }},
    {"strip_terminal", [](const NfceWorkspace& w, const FormatSettings&) { return w.strip.terminal; }},
    {"strip_ledger_total", [](const NfceWorkspace& w, const FormatSettings& fs) { return amount(w.strip.ledgerTotal, fs); }},
    {"strip_xml_total", [](const NfceWorkspace& w, const FormatSettings& fs) { return amount(w.strip.xmlTotal, fs); }},
    {"strip_difference", [](const NfceWorkspace& w, const FormatSettings& fs) { return amount(w.strip.difference, fs); }},
};


} // namespace

std::optional<std::string> totalText(std::string_view role, const NfceWorkspace& workspace, const FormatSettings& fs) {
    for (const TotalText& t : kTotalTexts)
        if (role == t.role) return t.text(workspace, fs);
    return std::nullopt;
}

std::vector<std::string_view> totalRoles() {
    std::vector<std::string_view> roles;
    for (const TotalText& t : kTotalTexts) roles.emplace_back(t.role);
    return roles;
}

} // namespace quiral::app
