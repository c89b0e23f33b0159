/*
 * Models and renders NF-e documents that carry the IBS, CBS and selective-tax groups, both as
 * nfeProc XML and as the pipe-separated TXT layout. ReformItem and ReformInvoice compute every tax
 * value from item values and rates held as Money, rounding each item amount to two decimals. Both
 * renderers call the same methods, so the XML and TXT of one invoice carry the same numbers.
 * accessKeyOf derives the key from supplier, date, series and number. makeReformInvoices builds a
 * seeded, repeatable set of invoices whose index cycles through the TXT forms and item tax cases.
 */
#include "datagen/reform_nfe.h"

#include <cstdio>
#include <initializer_list>

#include "datagen/access_key.h"
#include "datagen/catalogue.h"
#include "datagen/random.h"
#include "datagen/xml_text.h"

namespace quiral::datagen {
namespace {

// Money's raw scale is 10000 per unit, as kPercent shows: fromRaw(100) is 0.01, so fromRaw(1000)
// is 0.1000.
const Money kZero{};
const Money kHundred = Money::fromUnits(100);
const Money kPercent = Money::fromRaw(100);  // 0.01

// Adds f(item) over all items; an invoice without items sums to zero.
template <typename F>
Money sum(const ReformInvoice& inv, F f) {
    Money total;
    for (const auto& item : inv.items) total += f(item);
    return total;
}

Money percentOf(Money base, Money rate) { return (base * rate * kPercent).roundedTo(2); }

// Rates are always written with four decimals.
std::string rate(Money v) { return amount(v, 4); }

// Formats a date as zero-padded year-month-day, such as 2026-03-05.
std::string dateText(const Date& d) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02d", d.year, d.month, d.day);
    return buf;
}

// An element only when its value is not empty: an empty TXT field has no XML element.
void optional(XmlText& x, const char* name, const std::string& value) {
    if (!value.empty()) x.tag(name, value);
}

// The single-phase values of an item: previously withheld, zero, as the documents carry them.
struct SinglePhase {
    Money qBCMonoRet, adRemIBSRet, vIBSMonoRet, adRemCBSRet, vCBSMonoRet;
};

// The quantity is the base and the two per-unit amounts are fixed; each value is quantity times
// amount, rounded to two decimals, so 7 units give 0.84 and 2.38.
SinglePhase singlePhaseOf(const ReformItem& it) {
    SinglePhase s;
    s.qBCMonoRet = it.quantity;
    s.adRemIBSRet = Money::fromRaw(1200);  // 0.12 per unit
    s.adRemCBSRet = Money::fromRaw(3400);
    s.vIBSMonoRet = (it.quantity * s.adRemIBSRet).roundedTo(2);
    s.vCBSMonoRet = (it.quantity * s.adRemCBSRet).roundedTo(2);
    return s;
}

// A presumed credit: 1% of the item value, on both taxes.
Money presumedCredit(const ReformItem& it) { return percentOf(it.value(), Money::fromUnits(1)); }

// The reversed credit of P8's kind.
Money reversedIBS(const ReformItem& it) { return percentOf(it.value(), Money::fromRaw(200)); }
Money reversedCBS(const ReformItem& it) { return percentOf(it.value(), Money::fromRaw(1780)); }

// Doubles the given rate: 0.9000 becomes 1.8000.
Money regularRate(Money r) { return r * Money::fromUnits(2); }

} // namespace

// Without a reduction the rate is returned unchanged; otherwise it keeps (100 - pRedAliq) percent
// of itself, rounded to four decimals, so 0.9000 with a reduction of 60 gives 0.3600.
Money ReformItem::effective(Money r) const {
    if (pRedAliq == kZero) return r;
    return (r * (kHundred - pRedAliq) * kPercent).roundedTo(4);
}

// Single-phase items carry no rate-based IBS or CBS of their own, so these values are zero for
// them; the others apply the effective, possibly reduced, rate to the item value.
Money ReformItem::ibsUF() const { return singlePhase ? kZero : percentOf(value(), effective(pIBSUF)); }
// The deferred part is a percentage of the already rounded UF amount: with pDif 50, a UF amount of
// 0.40 defers 0.20.
Money ReformItem::ibsUFDeferred() const { return singlePhase ? kZero : percentOf(ibsUF(), pDif); }
Money ReformItem::ibsMun() const { return singlePhase ? kZero : percentOf(value(), effective(pIBSMun)); }
Money ReformItem::cbs() const { return singlePhase ? kZero : percentOf(value(), effective(pCBS)); }
// The selective tax is a flat 10 percent of the item value when flagged, whether or not the item
// is single phase.
Money ReformItem::selectiveTaxValue() const { return selectiveTax ? percentOf(value(), Money::fromUnits(10)) : kZero; }

Money ReformInvoice::productTotal() const { return sum(*this, [](const auto& i) { return i.value(); }); }
Money ReformInvoice::icmsTotal() const { return sum(*this, [](const auto& i) { return i.icmsValue(); }); }
// The IBS/CBS base leaves single-phase items out.
Money ReformInvoice::baseTotal() const {
    return sum(*this, [](const auto& i) { return i.singlePhase ? kZero : i.value(); });
}
// The UF total is net of deferral, matching the per-item vIBSUF that the renderers write as amount
// minus deferred.
Money ReformInvoice::ibsUFTotal() const {
    return sum(*this, [](const auto& i) { return i.ibsUF() - i.ibsUFDeferred(); });
}
Money ReformInvoice::ibsUFDeferredTotal() const { return sum(*this, [](const auto& i) { return i.ibsUFDeferred(); }); }
Money ReformInvoice::ibsMunTotal() const { return sum(*this, [](const auto& i) { return i.ibsMun(); }); }
Money ReformInvoice::ibsTotal() const { return ibsUFTotal() + ibsMunTotal(); }
Money ReformInvoice::cbsTotal() const { return sum(*this, [](const auto& i) { return i.cbs(); }); }
Money ReformInvoice::selectiveTaxTotal() const {
    return sum(*this, [](const auto& i) { return i.selectiveTaxValue(); });
}
// vNF adds only the selective tax to the products; totalWithTaxes adds IBS and CBS on top and is
// also used as the payment amount.
Money ReformInvoice::invoiceTotal() const { return productTotal() + selectiveTaxTotal(); }
Money ReformInvoice::totalWithTaxes() const { return invoiceTotal() + ibsTotal() + cbsTotal(); }

std::string accessKeyOf(const ReformInvoice& inv) {
    AccessKeyParts parts;
    parts.stateCode = stateCode(inv.supplier.uf);
    parts.emitted = inv.emitted.date();
    parts.cnpj = inv.supplier.cnpj;
    parts.model = 55;
    parts.series = inv.series;
    parts.number = inv.number;
    // The random code is a fixed function of the number, so a key is repeatable: number 5000 gives
    // 30755000.
    parts.randomCode = (inv.number * 6151) % 100000000;
    return accessKey(parts);
}

std::string renderReformNfeXml(const ReformInvoice& inv) {
    // The key is computed once and reused for Id, cNF (characters 35 to 42), cDV (character 43)
    // and chNFe.
    const std::string key = accessKeyOf(inv);
    const auto& s = inv.supplier;
    const auto& r = inv.recipient;
    XmlText x;
    x.raw("<?xml version=\"1.0\" encoding=\"UTF-8\"?>");
    x.open("nfeProc xmlns=\"http://www.portalfiscal.inf.br/nfe\" versao=\"4.00\"");
    x.open("NFe xmlns=\"http://www.portalfiscal.inf.br/nfe\"");
    x.open("infNFe Id=\"NFe" + key + "\" versao=\"4.00\"");
    x.open("ide")
        .tag("cUF", std::to_string(stateCode(s.uf)))
        .tag("cNF", key.substr(35, 8))
        .tag("natOp", "VENDA DE MERCADORIA")
        .tag("mod", "55")
        .tag("serie", std::to_string(inv.series))
        .tag("nNF", std::to_string(inv.number))
        .tag("dhEmi", stamp(inv.emitted))
        .tag("dhSaiEnt", stamp(inv.emitted));
    if (inv.plannedDelivery) x.tag("dPrevEntrega", dateText(*inv.plannedDelivery));
    // idDest is 1 when supplier and recipient share a UF and 2 otherwise; makeReformInvoices picks
    // the item CFOP on the same test.
    x.tag("tpNF", "1")
        .tag("idDest", s.uf == r.uf ? "1" : "2")
        .tag("cMunFG", s.cityCode);
    // Empty reform fields are left out of the XML, while the TXT keeps them as empty positions.
    optional(x, "cMunFGIBS", inv.cMunFGIBS);
    x.tag("tpImp", "1").tag("tpEmis", "1").tag("cDV", key.substr(43, 1)).tag("tpAmb", "2").tag("finNFe", inv.finNFe);
    optional(x, "tpNFDebito", inv.tpNFDebito);
    optional(x, "tpNFCredito", inv.tpNFCredito);
    x.tag("indFinal", "0").tag("indPres", "9");
    // indIntermed is left out only for form 22, the same field the TXT B record drops for that
    // form.
    if (inv.bForm != 22) x.tag("indIntermed", "0");
    x.tag("procEmi", "0").tag("verProc", "ERP FORNECEDOR 2026.1");
    if (inv.governmentPurchase)
        x.open("gCompraGov").tag("tpEnteGov", "1").tag("pRedutor", "10.0000").tag("tpOperGov", "1").close("gCompraGov");
    // Each advance-payment key becomes one refNFe; an empty list writes no group.
    if (!inv.advancePaymentKeys.empty()) {
        x.open("gPagAntecipado");
        for (const auto& k : inv.advancePaymentKeys) x.tag("refNFe", k);
        x.close("gPagAntecipado");
    }
    x.close("ide");
    x.open("emit").tag("CNPJ", s.cnpj).tag("xNome", s.name).tag("xFant", s.tradeName);
    x.open("enderEmit")
        .tag("xLgr", s.street).tag("nro", s.number).tag("xBairro", s.district).tag("cMun", s.cityCode)
        .tag("xMun", s.city).tag("UF", s.uf).tag("CEP", s.cep).tag("cPais", "1058").tag("xPais", "BRASIL")
        .tag("fone", s.phone)
        .close("enderEmit");
    // The supplier's IE is optional here, while the recipient's IE is always written.
    optional(x, "IE", s.stateRegistration);
    x.tag("CRT", "3").close("emit");
    x.open("dest").tag("CNPJ", r.cnpj).tag("xNome", r.name);
    x.open("enderDest")
        .tag("xLgr", r.street).tag("nro", r.number).tag("xBairro", r.district).tag("cMun", r.cityCode)
        .tag("xMun", r.city).tag("UF", r.uf).tag("CEP", r.cep).tag("cPais", "1058").tag("xPais", "BRASIL")
        .tag("fone", r.phone)
        .close("enderDest");
    x.tag("indIEDest", "1").tag("IE", r.stateRegistration).close("dest");

    for (std::size_t n = 0; n < inv.items.size(); ++n) {
        const auto& it = inv.items[n];
        // nItem is the 1-based position of the item in inv.items.
        x.open("det nItem=\"" + std::to_string(n + 1) + "\"");
        x.open("prod")
            .tag("cProd", it.code).tag("cEAN", it.ean).tag("xProd", it.description).tag("NCM", it.ncm)
            .tag("CFOP", it.cfop).tag("uCom", it.unit).tag("qCom", amount(it.quantity, 4))
            .tag("vUnCom", amount(it.unitPrice, 4)).tag("vProd", amount(it.value())).tag("cEANTrib", it.ean)
            .tag("uTrib", it.unit).tag("qTrib", amount(it.quantity, 4)).tag("vUnTrib", amount(it.unitPrice, 4))
            .tag("indTot", "1");
        if (it.usedGood) x.tag("indBemMovelUsado", "1");
        x.close("prod");
        // The per-item vTotTrib carries only the ICMS value.
        x.open("imposto").tag("vTotTrib", amount(it.icmsValue()));
        x.open("ICMS").open("ICMS00").tag("orig", "0").tag("CST", "00").tag("modBC", "3")
            .tag("vBC", amount(it.value())).tag("pICMS", amount(it.icmsRate)).tag("vICMS", amount(it.icmsValue()))
            .close("ICMS00").close("ICMS");
        x.open("PIS").open("PISNT").tag("CST", "07").close("PISNT").close("PIS");
        x.open("COFINS").open("COFINSNT").tag("CST", "07").close("COFINSNT").close("COFINS");
        if (it.selectiveTax)
            x.open("IS").tag("CSTIS", "000").tag("cClassTribIS", "000001").tag("vBCIS", amount(it.value()))
                .tag("pIS", "10.0000").tag("uTrib", it.unit).tag("qTrib", amount(it.quantity, 4))
                .tag("vIS", amount(it.selectiveTaxValue())).close("IS");
        // Single-phase items get gIBSCBSMono instead of gIBSCBS, with both item totals fixed at
        // zero.
        x.open("IBSCBS").tag("CST", it.cst).tag("cClassTrib", it.cClassTrib);
        if (it.singlePhase) {
            const SinglePhase m = singlePhaseOf(it);
            x.open("gIBSCBSMono").open("gMonoRet")
                .tag("qBCMonoRet", amount(m.qBCMonoRet, 4)).tag("adRemIBSRet", rate(m.adRemIBSRet))
                .tag("vIBSMonoRet", amount(m.vIBSMonoRet)).tag("adRemCBSRet", rate(m.adRemCBSRet))
                .tag("vCBSMonoRet", amount(m.vCBSMonoRet)).close("gMonoRet")
                .tag("vTotIBSMonoItem", "0.00").tag("vTotCBSMonoItem", "0.00").close("gIBSCBSMono");
        } else {
            // gRed only with a reduction, gDif only with a deferral.
            auto part = [&](const char* group, const char* p, const char* v, Money r, Money value, Money deferred) {
                // The rate written first is the nominal one; the effective rate appears only
                // inside gRed. The closing value is net of deferral, so a UF amount of 0.40 with
                // 0.20 deferred writes 0.20. Only gIBSUF is ever called with a nonzero deferral.
                x.open(group).tag(p, rate(r));
                if (deferred != kZero) x.open("gDif").tag("pDif", rate(it.pDif)).tag("vDif", amount(deferred)).close("gDif");
                if (it.pRedAliq != kZero)
                    x.open("gRed").tag("pRedAliq", rate(it.pRedAliq)).tag("pAliqEfet", rate(it.effective(r))).close("gRed");
                x.tag(v, amount(value - deferred)).close(group);
            };
            x.open("gIBSCBS").tag("vBC", amount(it.value()));
            part("gIBSUF", "pIBSUF", "vIBSUF", it.pIBSUF, it.ibsUF(), it.ibsUFDeferred());
            part("gIBSMun", "pIBSMun", "vIBSMun", it.pIBSMun, it.ibsMun(), kZero);
            // vIBS is written after both IBS groups and before gCBS.
            x.tag("vIBS", amount(it.ibs()));
            part("gCBS", "pCBS", "vCBS", it.pCBS, it.cbs(), kZero);
            // The regular-taxation group applies twice each nominal rate to the full item value.
            if (it.regular)
                x.open("gTribRegular").tag("CSTReg", "000").tag("cClassTribReg", "000001")
                    .tag("pAliqEfetRegIBSUF", rate(regularRate(it.pIBSUF)))
                    .tag("vTribRegIBSUF", amount(percentOf(it.value(), regularRate(it.pIBSUF))))
                    .tag("pAliqEfetRegIBSMun", rate(regularRate(it.pIBSMun)))
                    .tag("vTribRegIBSMun", amount(percentOf(it.value(), regularRate(it.pIBSMun))))
                    .tag("pAliqEfetRegCBS", rate(regularRate(it.pCBS)))
                    .tag("vTribRegCBS", amount(percentOf(it.value(), regularRate(it.pCBS)))).close("gTribRegular");
            // In a government purchase each item repeats its nominal rates and computed amounts in
            // gTribCompraGov.
            if (inv.governmentPurchase)
                x.open("gTribCompraGov").tag("pAliqIBSUF", rate(it.pIBSUF)).tag("vTribIBSUF", amount(it.ibsUF()))
                    .tag("pAliqIBSMun", rate(it.pIBSMun)).tag("vTribIBSMun", amount(it.ibsMun()))
                    .tag("pAliqCBS", rate(it.pCBS)).tag("vTribCBS", amount(it.cbs())).close("gTribCompraGov");
            x.close("gIBSCBS");
        }
        // The reversed credits are two fixed percentages of the item value, computed by the same
        // helpers the totals below sum.
        if (it.reversedCredit)
            x.open("gEstornoCred").tag("vIBSEstCred", amount(reversedIBS(it)))
                .tag("vCBSEstCred", amount(reversedCBS(it))).close("gEstornoCred");
        // A presumed credit writes the same 1 percent amount for IBS and for CBS, and the totals
        // below repeat that one sum in both groups.
        if (it.presumedCredit)
            x.open("gCredPresOper").tag("vBCCredPres", amount(it.value())).tag("cCredPres", "01")
                .open("gIBSCredPres").tag("pCredPres", "1.0000").tag("vCredPres", amount(presumedCredit(it))).close("gIBSCredPres")
                .open("gCBSCredPres").tag("pCredPres", "1.0000").tag("vCredPres", amount(presumedCredit(it))).close("gCBSCredPres")
                .close("gCredPresOper");
        x.close("IBSCBS").close("imposto");
        x.tag("vItem", amount(it.itemTotal()));
        // A referenced document key adds DFeReferenciado pointing at item 1 of that document.
        if (!it.referencedKey.empty())
            x.open("DFeReferenciado").tag("chaveAcesso", it.referencedKey).tag("nItem", "1").close("DFeReferenciado");
        x.close("det");
    }

    x.open("total").open("ICMSTot")
        .tag("vBC", amount(inv.productTotal())).tag("vICMS", amount(inv.icmsTotal())).tag("vICMSDeson", "0.00")
        .tag("vFCP", "0.00").tag("vBCST", "0.00").tag("vST", "0.00").tag("vFCPST", "0.00").tag("vFCPSTRet", "0.00")
        .tag("vProd", amount(inv.productTotal())).tag("vFrete", "0.00").tag("vSeg", "0.00").tag("vDesc", "0.00")
        .tag("vII", "0.00").tag("vIPI", "0.00").tag("vIPIDevol", "0.00").tag("vPIS", "0.00").tag("vCOFINS", "0.00")
        .tag("vOutro", "0.00").tag("vNF", amount(inv.invoiceTotal())).tag("vTotTrib", amount(inv.icmsTotal()))
        .close("ICMSTot");
    // ISTot is written only for a nonzero selective-tax total.
    if (inv.selectiveTaxTotal() != kZero) x.open("ISTot").tag("vIS", amount(inv.selectiveTaxTotal())).close("ISTot");
    // These totals are summed here rather than through ReformInvoice, using the same per-item
    // helpers the det groups used, so the totals equal the sum of the item groups.
    Money vIBSMonoRet, vCBSMonoRet, vIBSEst, vCBSEst, credPres;
    for (const auto& it : inv.items) {
        if (it.singlePhase) {
            vIBSMonoRet += singlePhaseOf(it).vIBSMonoRet;
            vCBSMonoRet += singlePhaseOf(it).vCBSMonoRet;
        }
        if (it.reversedCredit) {
            vIBSEst += reversedIBS(it);
            vCBSEst += reversedCBS(it);
        }
        if (it.presumedCredit) credPres += presumedCredit(it);
    }
    x.open("IBSCBSTot").tag("vBCIBSCBS", amount(inv.baseTotal()));
    x.open("gIBS")
        .open("gIBSUF").tag("vDif", amount(inv.ibsUFDeferredTotal())).tag("vDevTrib", "0.00")
        .tag("vIBSUF", amount(inv.ibsUFTotal())).close("gIBSUF")
        .open("gIBSMun").tag("vDif", "0.00").tag("vDevTrib", "0.00").tag("vIBSMun", amount(inv.ibsMunTotal())).close("gIBSMun")
        .tag("vIBS", amount(inv.ibsTotal())).tag("vCredPres", amount(credPres)).tag("vCredPresCondSus", "0.00")
        .close("gIBS");
    x.open("gCBS").tag("vDif", "0.00").tag("vDevTrib", "0.00").tag("vCBS", amount(inv.cbsTotal()))
        .tag("vCredPres", amount(credPres)).tag("vCredPresCondSus", "0.00").close("gCBS");
    x.open("gMono").tag("vIBSMono", "0.00").tag("vCBSMono", "0.00").tag("vIBSMonoReten", "0.00")
        .tag("vCBSMonoReten", "0.00").tag("vIBSMonoRet", amount(vIBSMonoRet)).tag("vCBSMonoRet", amount(vCBSMonoRet))
        .close("gMono");
    // The gEstornoCred totals appear only when the reversed credits add up to a nonzero amount.
    if (vIBSEst != kZero || vCBSEst != kZero)
        x.open("gEstornoCred").tag("vIBSEstCred", amount(vIBSEst)).tag("vCBSEstCred", amount(vCBSEst)).close("gEstornoCred");
    x.close("IBSCBSTot");
    x.tag("vNFTot", amount(inv.totalWithTaxes())).close("total");
    x.open("transp").tag("modFrete", "9").close("transp");
    x.open("pag").open("detPag").tag("indPag", "0").tag("tPag", "15").tag("vPag", amount(inv.totalWithTaxes()))
        .close("detPag").close("pag");
    x.open("infAdic").tag("infCpl", "DOCUMENTO COM IBS E CBS " + std::to_string(inv.number)).close("infAdic");
    x.close("infNFe").close("NFe");
    // The protocol is written directly, with a fixed digVal and a protocol number ending in 10000
    // plus the invoice number, and the text is returned unsigned.
    x.open("protNFe versao=\"4.00\"").open("infProt")
        .tag("tpAmb", "2").tag("verAplic", "SVRS202601").tag("chNFe", key).tag("dhRecbto", stamp(inv.emitted))
        .tag("nProt", "1432600000" + std::to_string(10000 + inv.number)).tag("digVal", "cmVmb3JtYQ==")
        .tag("cStat", "100").tag("xMotivo", "Autorizado o uso da NF-e")
        .close("infProt").close("protNFe");
    x.close("nfeProc");
    return x.take();
}

// Builds the TXT layout record by record: line() appends one record through appendTxtRecord, while
// the B record is joined by hand because its trailing separator depends on leaveOutTrailing.
std::string renderReformNfeTxt(const ReformInvoice& inv) {
    const std::string key = accessKeyOf(inv);
    const auto& s = inv.supplier;
    const auto& r = inv.recipient;
    std::string t;
    auto line = [&](std::initializer_list<std::string> fields) { appendTxtRecord(t, fields); };
    // The header record comes first, before the A record with the version and Id.
    t += "NOTAFISCAL|1\n";
    line({"A", "4.00", "NFe" + key});

    // B: the classic fields with the reform's insertions of the chosen form.
    std::vector<std::string> b = {"B", std::to_string(stateCode(s.uf)), key.substr(35, 8), "VENDA DE MERCADORIA", "55",
                                  std::to_string(inv.series), std::to_string(inv.number), stamp(inv.emitted),
                                  stamp(inv.emitted)};
    // The B record's length follows bForm: 27 adds the planned delivery date (empty when absent),
    // 26 and up add cMunFGIBS, 25 and up add the debit and credit types, and every form but 22
    // adds indIntermed. Counted this way, the fields after "B" number exactly bForm, 22 for form
    // 22 up to 27 for form 27.
    if (inv.bForm == 27) b.push_back(inv.plannedDelivery ? dateText(*inv.plannedDelivery) : "");
    b.insert(b.end(), {"1", s.uf == r.uf ? "1" : "2", s.cityCode});
    if (inv.bForm >= 26) b.push_back(inv.cMunFGIBS);
    b.insert(b.end(), {"1", "1", key.substr(43, 1), "2", inv.finNFe});
    if (inv.bForm >= 25) b.insert(b.end(), {inv.tpNFDebito, inv.tpNFCredito});
    b.insert(b.end(), {"0", "9"});
    if (inv.bForm != 22) b.push_back("0");
    b.insert(b.end(), {"0", "ERP FORNECEDOR 2026.1", "", ""});
    // With leaveOutTrailing the empty fields at the end are dropped; verProc before them is never
    // empty, so this removes the final two, and the line then ends without a closing '|'.
    if (inv.leaveOutTrailing)
        while (b.back().empty()) b.pop_back();
    for (std::size_t i = 0; i < b.size(); ++i) t += (i ? "|" : "") + b[i];
    t += inv.leaveOutTrailing ? "\n" : "|\n";

    // BB01 is the TXT counterpart of gCompraGov, written only for a government purchase.
    if (inv.governmentPurchase) line({"BB01", "1", "10.0000", "1", ""});
    for (const auto& k : inv.advancePaymentKeys) line({"BC01", k});
    // The C record carries CRT 3 in its last field, matching the XML emit group.
    line({"C", s.name, s.tradeName, s.stateRegistration, "", "", "", "3"});
    line({"C02", s.cnpj});
    line({"C05", s.street, s.number, "", s.district, s.cityCode, s.city, s.uf, s.cep, "1058", "BRASIL", s.phone});
    line({"E", r.name, "1", r.stateRegistration, "", "", ""});
    line({"E02", r.cnpj});
    line({"E05", r.street, r.number, "", r.district, r.cityCode, r.city, r.uf, r.cep, "1058", "BRASIL", r.phone});

    // The single-phase, reversed-credit and presumed-credit totals are accumulated while the items
    // are written, for the W57, W59e, W36 and W50 records.
    Money vIBSMonoRet, vCBSMonoRet, vIBSEst, vCBSEst, credPres;
    for (std::size_t n = 0; n < inv.items.size(); ++n) {
        const auto& it = inv.items[n];
        line({"H", std::to_string(n + 1), ""});
        line({"I", it.code, it.ean, it.description, it.ncm, "", it.cfop, it.unit, amount(it.quantity, 4),
              amount(it.unitPrice, 4), amount(it.value()), it.ean, it.unit, amount(it.quantity, 4),
              amount(it.unitPrice, 4), "", "", "", "", "1", "", "", "", "", "", ""});
        if (it.usedGood) line({"I17", "1"});
        line({"M", amount(it.icmsValue())});
        line({"N"});
        line({"N02", "0", "00", "3", amount(it.value()), amount(it.icmsRate), amount(it.icmsValue()), "", ""});
        line({"Q"});
        line({"Q04", "07"});
        line({"S"});
        line({"S04", "07"});
        if (it.selectiveTax)
            line({"UB01", "000", "000001", amount(it.value()), "10.0000", "", it.unit, amount(it.quantity, 4),
                  amount(it.selectiveTaxValue())});
        line({"UB12", it.cst, it.cClassTrib});
        // Single-phase items write UB84 with zero totals and UB95 with the retained values instead
        // of the UB15 to UB82 records.
        if (it.singlePhase) {
            const SinglePhase m = singlePhaseOf(it);
            line({"UB84", "0.00", "0.00"});
            line({"UB95", amount(m.qBCMonoRet, 4), rate(m.adRemIBSRet), amount(m.vIBSMonoRet), rate(m.adRemCBSRet),
                  amount(m.vCBSMonoRet)});
            vIBSMonoRet += m.vIBSMonoRet;
            vCBSMonoRet += m.vCBSMonoRet;
        } else {
            // Converters write the effective rate even without a reduction; the XML has no gRed then.
            auto part = [&](const char* id, Money r, Money value, Money deferred) {
                // Unlike the XML, every field is always present: the deferral rate is 0.0000 when
                // nothing is deferred, and the reduction and effective rates are written even
                // without a reduction, the effective one then equal to the nominal rate.
                line({id, rate(r), deferred != kZero ? rate(it.pDif) : "0.0000", amount(deferred), "0.00",
                      rate(it.pRedAliq), rate(it.effective(r)), amount(value - deferred)});
            };
            // UB15 carries the item's base and its IBS.
            line({"UB15", amount(it.value()), amount(it.ibs())});
            part("UB17", it.pIBSUF, it.ibsUF(), it.ibsUFDeferred());
            part("UB36", it.pIBSMun, it.ibsMun(), kZero);
            part("UB55", it.pCBS, it.cbs(), kZero);
            // UB68 applies twice each nominal rate to the full item value, as gTribRegular does.
            if (it.regular)
                line({"UB68", "000", "000001", rate(regularRate(it.pIBSUF)), amount(percentOf(it.value(), regularRate(it.pIBSUF))),
                      rate(regularRate(it.pIBSMun)), amount(percentOf(it.value(), regularRate(it.pIBSMun))),
                      rate(regularRate(it.pCBS)), amount(percentOf(it.value(), regularRate(it.pCBS)))});
            // The converters write UB82 for every item; it counts only in a government purchase.
            if (inv.governmentPurchase)
                line({"UB82", rate(it.pIBSUF), amount(it.ibsUF()), rate(it.pIBSMun), amount(it.ibsMun()), rate(it.pCBS),
                      amount(it.cbs())});
            else
                line({"UB82", "0.0000", "0.00", "0.0000", "0.00", "0.0000", "0.00"});
        }
        // UB116 writes the item's reversed credits and adds them to the W59e totals.
        if (it.reversedCredit) {
            line({"UB116", amount(reversedIBS(it)), amount(reversedCBS(it))});
            vIBSEst += reversedIBS(it);
            vCBSEst += reversedCBS(it);
        }
        // A presumed credit writes UB120 with the base and UB123 and UB127 with the same 1 percent
        // amount for IBS and CBS.
        if (it.presumedCredit) {
            line({"UB120", amount(it.value()), "01"});
            line({"UB123", "1.0000", amount(presumedCredit(it)), ""});
            line({"UB127", "1.0000", amount(presumedCredit(it)), ""});
            credPres += presumedCredit(it);
        }
        line({"VB01", amount(it.itemTotal())});
        if (!it.referencedKey.empty()) line({"VC01", it.referencedKey, "1"});
    }

    line({"W"});
    // W02 follows the order of ICMSTot in the XML, with the same fixed zeros.
    line({"W02", amount(inv.productTotal()), amount(inv.icmsTotal()), "0.00", "0.00", "0.00", "0.00", "0.00", "0.00",
          amount(inv.productTotal()), "0.00", "0.00", "0.00", "0.00", "0.00", "0.00", "0.00", "0.00", "0.00",
          amount(inv.invoiceTotal()), amount(inv.icmsTotal())});
    // W31 is also written as zero when zeroSelectiveTotal is set, which the XML never does for a
    // zero total.
    if (inv.selectiveTaxTotal() != kZero || inv.zeroSelectiveTotal) line({"W31", amount(inv.selectiveTaxTotal())});
    line({"W34", amount(inv.baseTotal())});
    line({"W36", amount(inv.ibsTotal()), amount(credPres), "0.00"});
    line({"W37", amount(inv.ibsUFDeferredTotal()), "0.00", amount(inv.ibsUFTotal())});
    line({"W42", "0.00", "0.00", amount(inv.ibsMunTotal())});
    line({"W50", "0.00", "0.00", amount(inv.cbsTotal()), amount(credPres), "0.00"});
    line({"W57", "0.00", "0.00", "0.00", "0.00", amount(vIBSMonoRet), amount(vCBSMonoRet)});
    // W59e is written only when the reversed credits add up to a nonzero amount, like gEstornoCred
    // in the XML.
    if (vIBSEst != kZero || vCBSEst != kZero) line({"W59e", amount(vIBSEst), amount(vCBSEst)});
    line({"W60", amount(inv.totalWithTaxes())});
    line({"X", "9"});
    line({"YA", ""});
    // The single payment uses the total with IBS and CBS, as vPag does in the XML.
    line({"YA01", "0", "15", amount(inv.totalWithTaxes())});
    line({"Z", "", "DOCUMENTO COM IBS E CBS " + std::to_string(inv.number)});
    return t;
}

// A count of zero or less returns an empty vector.
std::vector<ReformInvoice> makeReformInvoices(std::uint64_t seed, int count) {
    // The generator seed is derived from seed, so the same seed and count give the same invoices
    // as long as the catalogue is the same.
    Random rnd(seed * 13 + 5);
    const auto products = catalogue();
    // Forms cycle with n: invoice 0 uses 27, invoice 1 uses 26, up to invoice 4 with 22, and
    // invoice 5 starts again with 27.
    static constexpr int kForms[] = {27, 26, 25, 23, 22};
    Recipient recipient;
    recipient.cnpj = cnpjWithCheckDigits("112223330001");
    recipient.name = "SUPERMERCADO REFORMA LTDA";

    std::vector<ReformInvoice> out;
    for (int n = 0; n < count; ++n) {
        ReformInvoice inv;
        // Suppliers cycle through four emitters by n.
        inv.supplier = supplierEmitter(seed, n % 4);
        inv.recipient = recipient;
        inv.number = 5000 + n;
        // Emission days run from 1 to 27 and hours from 8 to 17, with minutes and seconds taken
        // from n.
        inv.emitted = DateTime::encode(Date{2026, 2, 1 + n % 27}, {8 + n % 10, (n * 11) % 60, (n * 17) % 60});
        inv.bForm = kForms[n % 5];
        // P2's kind: the 27-field form without its empty trailing fields.
        inv.leaveOutTrailing = n % 7 == 5;
        if (inv.bForm >= 25) {
            // Only forms 25 and up become a debit note (finNFe 6) or a credit note (finNFe 5),
            // chosen by n % 3; when n % 3 is 0 the fields keep the defaults of ReformInvoice.
            switch (n % 3) {
            case 1: inv.finNFe = "6"; inv.tpNFDebito = n % 2 ? "04" : "07"; break;
            case 2: inv.finNFe = "5"; inv.tpNFCredito = "01"; break;
            default: break;
            }
        }
        if (inv.bForm >= 26 && n % 2 == 0) inv.cMunFGIBS = inv.supplier.cityCode;
        // A planned delivery needs form 27 and n divisible by 4, that is, n a multiple of 20.
        if (inv.bForm == 27 && n % 4 == 0) inv.plannedDelivery = Date{2026, 3, 1 + n % 28};
        inv.governmentPurchase = n % 6 == 2;
        // For n % 5 == 3 the first advance key is this invoice's own key, computed before any item
        // is added, with character 30 set to '9'; the second is a fixed 44-character string.
        if (n % 5 == 3) {
            inv.advancePaymentKeys.push_back(accessKeyOf(inv));
            inv.advancePaymentKeys.back()[30] = '9';
            inv.advancePaymentKeys.push_back(std::string(43, '1') + "7");
        }
        inv.zeroSelectiveTotal = n % 2 == 1;

        // Each invoice gets 2 to 4 items.
        const int items = 2 + n % 3;
        for (int k = 0; k < items; ++k) {
            const auto& p = products[static_cast<std::size_t>(rnd.between(0, static_cast<long long>(products.size()) - 1))];
            ReformItem it;
            it.code = "R" + std::to_string(n) + "-" + std::to_string(k);
            // Items with k == 2 have no barcode; the others get a code from n and k that stays
            // unique because k is below 10.
            it.ean = k % 3 == 2 ? "SEM GTIN" : "7890000" + std::to_string(100000 + n * 10 + k);
            it.description = p.description;
            it.ncm = p.ncm;
            it.cfop = inv.supplier.uf == recipient.uf ? "5102" : "6102";
            it.unit = p.unit;
            it.quantity = Money::fromUnits(rnd.between(1, 30));
            // Prices are 90 percent of the catalogue cents on the raw scale plus 0 to 0.0099: 250
            // cents gives 2.2500 to 2.2599.
            it.unitPrice = Money::fromRaw(p.priceCents * 90 + rnd.between(0, 99));
            it.icmsRate = Money::fromUnits(18);
            it.pIBSUF = Money::fromRaw(1000);            // 0.1000
            // Municipal IBS is zero on even k, so those items write a 0.0000 rate and a zero
            // amount.
            it.pIBSMun = k % 2 ? Money::fromRaw(500) : Money{};
            it.pCBS = Money::fromRaw(9000);              // 0.9000
            // kind cycles through six tax cases as n + k advances: 0 plain, 1 reduced by 60, 2
            // single phase, 3 reversed credit with regular taxation, 4 half deferred with presumed
            // credit, 5 selective tax on a used good with a referenced key.
            const int kind = (n + k) % 6;
            if (kind == 1) {
                it.pRedAliq = Money::fromUnits(60);
                it.cst = "200";
                it.cClassTrib = "200003";
            } else if (kind == 2) {
                it.singlePhase = true;
                it.cst = "620";
                it.cClassTrib = "620006";
            } else if (kind == 3) {
                it.cst = "410";
                it.cClassTrib = "410030";
                it.reversedCredit = true;
                it.regular = true;
            } else if (kind == 4) {
                it.pDif = Money::fromUnits(50);
                it.cst = "510";
                it.cClassTrib = "510001";
                it.presumedCredit = true;
            } else if (kind == 5) {
                it.selectiveTax = true;
                it.usedGood = true;
                it.referencedKey = std::string(43, '3') + "5";
            }
            inv.items.push_back(std::move(it));
        }
        out.push_back(std::move(inv));
    }
    return out;
}

} // namespace quiral::datagen
