/*
 * Builds supplier NF-e documents (model 55) and renders each as processed XML and as a TXT layout
 * file holding the same values. makeSupplierInvoices plans the invoices: it sets up suppliers
 * through supplierEmitter, cycles through them, and picks catalogue products whose index decides
 * the item's EAN, ICMS, IPI, discount and quantity form. Both renderers get the access key from
 * accessKeyOf and take cNF and cDV out of it, so the key in the Id and in the file name agrees
 * with the ide or B fields. Item values and every total come from the SupplierInvoice helpers, so
 * the XML and the TXT of one invoice carry the same numbers.
 */
#include "datagen/supplier_nfe.h"

#include <cstdio>

#include "core/format_settings.h"
#include "datagen/access_key.h"
#include "datagen/catalogue.h"
#include "datagen/random.h"
#include "datagen/xml_text.h"

namespace quiral::datagen {
namespace {

// Adds up, over the invoice's items, whatever `f` returns for each item; an invoice without items
// sums to zero.
template <typename F>
Money sum(const SupplierInvoice& inv, F f) {
    Money total;
    for (const auto& item : inv.items) total += f(item);
    return total;
}

} // namespace

Money SupplierInvoice::productTotal() const { return sum(*this, [](const auto& i) { return i.value(); }); }
Money SupplierInvoice::discountTotal() const { return sum(*this, [](const auto& i) { return i.discount; }); }
Money SupplierInvoice::freightTotal() const { return sum(*this, [](const auto& i) { return i.freight; }); }
Money SupplierInvoice::icmsBaseTotal() const { return sum(*this, [](const auto& i) { return i.icmsBase(); }); }
Money SupplierInvoice::icmsTotal() const { return sum(*this, [](const auto& i) { return i.icmsValue(); }); }
Money SupplierInvoice::ipiTotal() const { return sum(*this, [](const auto& i) { return i.ipiValue(); }); }
// ICMS is not added to vNF. Products 100.00, discount 2.00, freight 5.00 and IPI 10.00 give
// 113.00.
Money SupplierInvoice::invoiceTotal() const { return productTotal() - discountTotal() + freightTotal() + ipiTotal(); }

std::string accessKeyOf(const SupplierInvoice& inv) {
    // A key set on the invoice wins. Otherwise the key is built from the supplier, emission date,
    // series and number, and the random code comes from the number alone, so rendering the same
    // invoice twice gives the same key.
    if (!inv.accessKey.empty()) return inv.accessKey;
    AccessKeyParts parts;
    parts.stateCode = stateCode(inv.supplier.uf);
    parts.emitted = inv.emitted.date();
    parts.cnpj = inv.supplier.cnpj;
    parts.model = 55;
    parts.series = inv.series;
    parts.number = inv.number;
    parts.randomCode = (inv.number * 7919) % 100000000;
    return accessKey(parts);
}

std::string supplierNfeFileName(const SupplierInvoice& invoice, bool txt) {
    // The file is named after the access key, so two invoices that share a key also share a file
    // name.
    return accessKeyOf(invoice) + (txt ? "-nfe.txt" : "-nfe.xml");
}

std::string renderSupplierNfeXml(const SupplierInvoice& inv) {
    // The key must have 44 characters, since cNF is read from positions 35 to 42 and cDV from
    // position 43.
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
        .tag("natOp", inv.natOp)
        .tag("mod", "55")
        .tag("serie", std::to_string(inv.series))
        .tag("nNF", std::to_string(inv.number))
        .tag("dhEmi", stamp(inv.emitted));
    // dhSaiEnt reuses the emission stamp and appears only for invoices with exitDate set.
    if (inv.exitDate) x.tag("dhSaiEnt", stamp(inv.emitted));
    x.tag("tpNF", "1")
        .tag("idDest", s.uf == r.uf ? "1" : "2")
        .tag("cMunFG", s.cityCode)
        .tag("tpImp", "1")
        .tag("tpEmis", "1")
        .tag("cDV", key.substr(43, 1))
        .tag("tpAmb", "1")
        .tag("finNFe", "1")
        .tag("indFinal", "0")
        .tag("indPres", "9")
        .tag("procEmi", "0")
        .tag("verProc", "ERP FORNECEDOR 3.2")
        .close("ide");
    x.open("emit").tag("CNPJ", s.cnpj).tag("xNome", s.name).tag("xFant", s.tradeName);
    x.open("enderEmit")
        .tag("xLgr", s.street)
        .tag("nro", s.number)
        .tag("xBairro", s.district)
        .tag("cMun", s.cityCode)
        .tag("xMun", s.city)
        .tag("UF", s.uf)
        .tag("CEP", s.cep)
        .tag("cPais", "1058")
        .tag("xPais", "BRASIL")
        .tag("fone", s.phone)
        .close("enderEmit");
    x.tag("IE", s.stateRegistration).tag("CRT", std::to_string(inv.crt)).close("emit");
    x.open("dest").tag("CNPJ", r.cnpj).tag("xNome", r.name);
    x.open("enderDest")
        .tag("xLgr", r.street)
        .tag("nro", r.number)
        .tag("xBairro", r.district)
        .tag("cMun", r.cityCode)
        .tag("xMun", r.city)
        .tag("UF", r.uf)
        .tag("CEP", r.cep)
        .tag("cPais", "1058")
        .tag("xPais", "BRASIL")
        .tag("fone", r.phone)
        .close("enderDest");
    x.tag("indIEDest", "1").tag("IE", r.stateRegistration).close("dest");

    for (std::size_t n = 0; n < inv.items.size(); ++n) {
        const auto& it = inv.items[n];
        x.open("det nItem=\"" + std::to_string(n + 1) + "\"");
        x.open("prod")
            .tag("cProd", it.code)
            .tag("cEAN", it.ean)
            .tag("xProd", it.description)
            .tag("NCM", it.ncm)
            .tag("CFOP", it.cfop)
            .tag("uCom", it.unit)
            .tag("qCom", amount(it.quantity, 4))
            .tag("vUnCom", amount(it.unitPrice, 4))
            .tag("vProd", amount(it.value()))
            .tag("cEANTrib", it.ean)
            .tag("uTrib", it.unit)
            .tag("qTrib", amount(it.quantity, 4))
            .tag("vUnTrib", amount(it.unitPrice, 4));
        if (it.freight > Money{}) x.tag("vFrete", amount(it.freight));
        if (it.discount > Money{}) x.tag("vDesc", amount(it.discount));
        x.tag("indTot", "1").close("prod");
        x.open("imposto").open("ICMS");
        // A non-empty CSOSN takes precedence over icmsCst and icmsRate; without one, CST 60
        // carries no values, and every other item is taxed under ICMS00 on its ICMS base.
        if (!it.csosn.empty()) {
            x.open("ICMSSN102").tag("orig", "0").tag("CSOSN", it.csosn).close("ICMSSN102");
        } else if (it.icmsCst == "60") {
            x.open("ICMS60").tag("orig", "0").tag("CST", "60").close("ICMS60");
        } else {
            x.open("ICMS00")
                .tag("orig", "0")
                .tag("CST", "00")
                .tag("modBC", "3")
                .tag("vBC", amount(it.icmsBase()))
                .tag("pICMS", amount(it.icmsRate))
                .tag("vICMS", amount(it.icmsValue()))
                .close("ICMS00");
        }
        x.close("ICMS");
        x.open("IPI").tag("cEnq", "999");
        // Only a positive IPI rate gives IPITrib with CST 50; a zero rate gives IPINT with CST 53
        // and no values.
        if (it.ipiRate > Money{}) {
            x.open("IPITrib")
                .tag("CST", "50")
                .tag("vBC", amount(it.ipiBase()))
                .tag("pIPI", amount(it.ipiRate))
                .tag("vIPI", amount(it.ipiValue()))
                .close("IPITrib");
        } else {
            x.open("IPINT").tag("CST", "53").close("IPINT");
        }
        x.close("IPI");
        // PIS and COFINS are charged on the item value at the raw factors matching the rates
        // written beside them: a value of 100.00 gives vPIS 1.65 and vCOFINS 7.60.
        x.open("PIS").open("PISAliq").tag("CST", "01").tag("vBC", amount(it.value())).tag("pPIS", "1.65")
            .tag("vPIS", amount((it.value() * Money::fromRaw(165)).roundedTo(2))).close("PISAliq").close("PIS");
        x.open("COFINS").open("COFINSAliq").tag("CST", "01").tag("vBC", amount(it.value())).tag("pCOFINS", "7.60")
            .tag("vCOFINS", amount((it.value() * Money::fromRaw(760)).roundedTo(2))).close("COFINSAliq").close("COFINS");
        x.close("imposto").close("det");
    }

    // Each total is recomputed from the items through the SupplierInvoice helpers, so it matches
    // the sum of the item tags above.
    x.open("total").open("ICMSTot")
        .tag("vBC", amount(inv.icmsBaseTotal()))
        .tag("vICMS", amount(inv.icmsTotal()))
        .tag("vICMSDeson", "0.00")
        .tag("vFCP", "0.00")
        .tag("vBCST", "0.00")
        .tag("vST", "0.00")
        .tag("vFCPST", "0.00")
        .tag("vFCPSTRet", "0.00")
        .tag("vProd", amount(inv.productTotal()))
        .tag("vFrete", amount(inv.freightTotal()))
        .tag("vSeg", "0.00")
        .tag("vDesc", amount(inv.discountTotal()))
        .tag("vII", "0.00")
        .tag("vIPI", amount(inv.ipiTotal()))
        .tag("vIPIDevol", "0.00")
        .tag("vPIS", "0.00")
        .tag("vCOFINS", "0.00")
        .tag("vOutro", "0.00")
        .tag("vNF", amount(inv.invoiceTotal()))
        .close("ICMSTot").close("total");
    x.open("transp").tag("modFrete", "0").open("vol").tag("qVol", "1").tag("esp", "CAIXA")
        .tag("pesoL", "10.000").tag("pesoB", "11.000").close("vol").close("transp");
    x.open("infAdic").tag("infCpl", "PEDIDO " + std::to_string(inv.number)).close("infAdic");
    x.close("infNFe").close("NFe");
    // The authorisation receipt reuses the emission stamp as dhRecbto and carries the planned
    // protocol number.
    x.open("protNFe versao=\"4.00\"").open("infProt")
        .tag("tpAmb", "1")
        .tag("verAplic", "SVRS202311")
        .tag("chNFe", key)
        .tag("dhRecbto", stamp(inv.emitted))
        .tag("nProt", inv.protocol)
        .tag("digVal", "c2VsbyBkZSB0ZXN0ZQ==")
        .tag("cStat", "100")
        .tag("xMotivo", "Autorizado o uso da NF-e")
        .close("infProt").close("protNFe");
    x.close("nfeProc");
    return x.take();
}

// Joins several documents into one string. Each document after the first loses its XML
// declaration, so the result starts with one declaration followed by one nfeProc per invoice; an
// empty vector gives an empty string.
std::string renderSupplierNfeXmlFile(const std::vector<SupplierInvoice>& invoices) {
    std::string out;
    for (const auto& inv : invoices) {
        std::string one = renderSupplierNfeXml(inv);
        if (!out.empty()) one.erase(0, one.find("?>") + 2);
        out += one;
    }
    return out;
}

std::string renderSupplierNfeTxt(const SupplierInvoice& inv) {
    const std::string key = accessKeyOf(inv);
    const auto& s = inv.supplier;
    const auto& r = inv.recipient;
    std::string t;
    // Every record except the header line goes through appendTxtRecord, which receives the
    // record's fields in order, with empty strings for fields that are left blank.
    auto line = [&](std::initializer_list<std::string> fields) { appendTxtRecord(t, fields); };
    t += "NOTAFISCAL|1\n";
    line({"A", "4.00", "NFe" + key});
    // The B fields follow the XML ide order, with an empty dhSaiEnt when exitDate is off, and end
    // with two empty fields.
    line({"B", std::to_string(stateCode(s.uf)), key.substr(35, 8), inv.natOp, "55", std::to_string(inv.series),
          std::to_string(inv.number), stamp(inv.emitted), inv.exitDate ? stamp(inv.emitted) : "", "1", s.uf == r.uf ? "1" : "2",
          s.cityCode, "1", "1", key.substr(43, 1), "1", "1", "0", "9", "0", "ERP FORNECEDOR 3.2", "", ""});
    line({"C", s.name, s.tradeName, s.stateRegistration, "", "", "", std::to_string(inv.crt)});
    line({"C02", s.cnpj});
    line({"C05", s.street, s.number, "", s.district, s.cityCode, s.city, s.uf, s.cep, "1058", "BRASIL", s.phone});
    line({"E", r.name, "1", r.stateRegistration, "", "", ""});
    line({"E02", r.cnpj});
    line({"E05", r.street, r.number, "", r.district, r.cityCode, r.city, r.uf, r.cep, "1058", "BRASIL", r.phone});
    for (std::size_t n = 0; n < inv.items.size(); ++n) {
        const auto& it = inv.items[n];
        line({"H", std::to_string(n + 1), ""});
        // Freight and discount stay empty when zero, matching the XML, which leaves out vFrete and
        // vDesc in that case.
        line({"I", it.code, it.ean, it.description, it.ncm, "", it.cfop, it.unit, amount(it.quantity, 4),
              amount(it.unitPrice, 4), amount(it.value()), it.ean, it.unit, amount(it.quantity, 4),
              amount(it.unitPrice, 4), it.freight > Money{} ? amount(it.freight) : "", "",
              it.discount > Money{} ? amount(it.discount) : "", "", "1", "", "", "", "", "", ""});
        line({"M", ""});
        line({"N"});
        // The same CSOSN, CST 60, CST 00 order as the XML decides between the N10d, N08 and N02
        // records.
        if (!it.csosn.empty()) line({"N10d", "0", it.csosn});
        else if (it.icmsCst == "60") line({"N08", "0", "60", "", "", "", "", "", "", "", "", "", "", ""});
        else line({"N02", "0", "00", "3", amount(it.icmsBase()), amount(it.icmsRate), amount(it.icmsValue()), "", ""});
        line({"O", "", "", "", "999"});
        if (it.ipiRate > Money{}) {
            line({"O07", "50", amount(it.ipiValue())});
            line({"O10", amount(it.ipiBase()), amount(it.ipiRate), amount(it.ipiValue())});
        } else {
            line({"O08", "53"});
        }
        line({"Q"});
        line({"Q02", "01", amount(it.value()), "1.65", amount((it.value() * Money::fromRaw(165)).roundedTo(2))});
        line({"S"});
        line({"S02", "01", amount(it.value()), "7.60", amount((it.value() * Money::fromRaw(760)).roundedTo(2))});
    }
    line({"W"});
    // Positions follow the XML ICMSTot order, with one trailing 0.00 after vNF.
    line({"W02", amount(inv.icmsBaseTotal()), amount(inv.icmsTotal()), "0.00", "0.00", "0.00", "0.00", "0.00", "0.00",
          amount(inv.productTotal()), amount(inv.freightTotal()), "0.00", amount(inv.discountTotal()), "0.00",
          amount(inv.ipiTotal()), "0.00", "0.00", "0.00", "0.00", amount(inv.invoiceTotal()), "0.00"});
    line({"X", "0"});
    line({"Z", "", "PEDIDO " + std::to_string(inv.number)});
    return t;
}

// Emitter `i` takes state, city, city code and CEP from the same row (i % 6) of the six parallel
// tables. The CNPJ base is an 8-digit number derived from the seed and `i`, followed by 0001, and
// cnpjWithCheckDigits completes it.
Emitter supplierEmitter(std::uint64_t seed, int i) {
    static const char* const kNames[] = {
        "DISTRIBUIDORA ALIMENTOS MINAS LTDA", "ATACADO PAULISTA DE BEBIDAS SA", "LATICINIOS SERRA VERDE LTDA",
        "COMERCIAL CAPIXABA DE LIMPEZA LTDA", "FRIGORIFICO VALE DO RIO DOCE LTDA", "MOINHO SUL MINEIRO LTDA"};
    static const char* const kUfs[] = {"MG", "SP", "MG", "ES", "MG", "RJ"};
    static const char* const kCities[] = {"CONTAGEM", "SAO PAULO", "JUIZ DE FORA", "VITORIA", "GOVERNADOR VALADARES",
                                          "RIO DE JANEIRO"};
    static const char* const kCityCodes[] = {"3118601", "3550308", "3136702", "3205309", "3127701", "3304557"};
    static const char* const kCeps[] = {"32010000", "01310100", "36010000", "29010000", "35010000", "20040002"};
    const int k = i % 6;
    Emitter e;
    char base[16];
    // The modulo keeps the number to 8 digits, so the base is always 12 characters and fits the
    // buffer.
    std::snprintf(base, sizeof base, "%08llu0001", static_cast<unsigned long long>((seed * 131 + 17 + static_cast<std::uint64_t>(i) * 7777) % 100000000));
    e.cnpj = cnpjWithCheckDigits(base);
    e.name = kNames[k];
    // Emitters from i = 6 on reuse a name and get a branch suffix: i = 7 becomes the second name
    // with " FILIAL 1".
    if (i >= 6) e.name += " FILIAL " + std::to_string(i / 6);
    // The trade name is the first word of the name; a name without a blank is used whole.
    e.tradeName = e.name.substr(0, e.name.find(' '));
    e.street = "RUA DA INDUSTRIA";
    // Row 2 always gets "S/N" as its street number; the others get 100 + 10i, so i = 7 gives
    // "170".
    e.number = (k == 2) ? "S/N" : std::to_string(100 + i * 10);
    e.district = "DISTRITO INDUSTRIAL";
    e.uf = kUfs[k];
    e.city = kCities[k];
    e.cityCode = kCityCodes[k];
    e.cep = kCeps[k];
    e.phone = "31" + std::to_string(30000000 + i);
    // Row 3 gets an empty state registration; the others get 1000000000000 + 1234567i.
    e.stateRegistration = k == 3 ? "" : std::to_string(1000000000000LL + static_cast<long long>(i) * 1234567);
    return e;
}

namespace {

// `text` cut or filled with blanks and letters to exactly n characters (code points).
std::string exactly(std::string text, int n) {
    // Counts code points by reading UTF-8 lead bytes: 4, 3 or 2 bytes for lead bytes from 0xF0,
    // 0xE0 and 0xC0, and 1 otherwise.
    int count = 0;
    std::size_t i = 0;
    while (i < text.size() && count < n) {
        const auto lead = static_cast<unsigned char>(text[i]);
        i += lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
        ++count;
    }
    // A multibyte sequence cut short at the end of the text moves `i` past the size, so the resize
    // is clamped.
    text.resize(std::min(i, text.size()));
    // The fill character depends on the position, not on what was cut: "AB" padded to 4 gives
    // "ABBC".
    for (const char* fill = " ABCDEFGHIJKLMNOPQRSTUVWXYZ"; count < n; ++count) text += fill[count % 27];
    // Readers trim the blanks at the ends of a field.
    if (!text.empty() && text.back() == ' ') text.back() = 'X';
    return text;
}

} // namespace

Emitter supplierEmitterWithLongTexts(std::uint64_t seed, int i) {
    Emitter e = supplierEmitter(seed, i);
    // Each of these long texts is cut or padded to exactly 60 code points, with accented letters
    // counted as one each; the CNPJ, state and codes from supplierEmitter are kept.
    e.name = exactly("COMÉRCIO E DISTRIBUIÇÃO DE ALIMENTOS DO VALE DO JEQUITINHONHA LTDA " + std::to_string(i), 60);
    e.tradeName = "JEQUITINHONHA";
    e.street = exactly("AVENIDA PRESIDENTE JUSCELINO KUBITSCHEKÉ DE OLIVEIRA GALPÃO 12 BLOCO B", 60);
    e.city = exactly("SÃO SEBASTIÃO DO PARAÍSO DISTRITO DE CAÇÃO DA VELHA MINAS GERAIS", 60);
    return e;
}

std::vector<SupplierInvoice> makeSupplierInvoices(const SupplierInvoiceOptions& o) {
    // The generator is seeded only from o.seed, so the same options give the same invoices.
    Random rnd(o.seed * 7 + 3);
    const auto products = catalogue();
    std::vector<Emitter> suppliers;
    // At least one supplier is made even when o.suppliers is zero or negative. With longTextsEvery
    // 3, suppliers 2, 5, 8 and so on get the long texts.
    for (int i = 0; i < std::max(1, o.suppliers); ++i) {
        const bool longTexts = o.longTextsEvery > 0 && i % o.longTextsEvery == o.longTextsEvery - 1;
        suppliers.push_back(longTexts ? supplierEmitterWithLongTexts(o.seed, i) : supplierEmitter(o.seed, i));
    }

    std::vector<SupplierInvoice> out;
    for (int n = 0; n < o.invoices; ++n) {
        // Invoices cycle through the suppliers: with 3 suppliers, invoice 4 goes to supplier 1.
        const int si = n % static_cast<int>(suppliers.size());
        SupplierInvoice inv;
        inv.supplier = suppliers[static_cast<std::size_t>(si)];
        inv.recipient = o.recipient;
        inv.number = o.firstNumber + n;
        // The n > 0 test keeps out.back() valid. With repeatedNumberEvery 4 and firstNumber 100,
        // invoice 3 takes 102 from invoice 2, which may belong to a different supplier.
        if (o.repeatedNumberEvery > 0 && n > 0 && n % o.repeatedNumberEvery == o.repeatedNumberEvery - 1)
            inv.number = out.back().number;
        inv.exitDate = !(o.withoutExitDateEvery > 0 && n % o.withoutExitDateEvery == o.withoutExitDateEvery - 1);
        inv.series = 1;
        // Every third supplier (si 2, 5, ...) is CRT 1, and its items get CSOSN 102 further down.
        inv.crt = (si % 3 == 2) ? 1 : 3;
        // Hours run from 9 to 16: invoice 9 is stamped 10:03:57.
        inv.emitted = DateTime::encode(o.emitted, {9 + n % 8, (n * 7) % 60, (n * 13) % 60});
        char prot[24];
        std::snprintf(prot, sizeof prot, "1312%011lld", static_cast<long long>(o.seed * 100000 + static_cast<std::uint64_t>(n)));
        inv.protocol = prot;
        for (int k = 0; k < o.itemsPerInvoice; ++k) {
            // Picks past the catalogue size wrap onto its entries by modulo, and get the pick
            // number added to the description so they stay apart.
            const int pick = static_cast<int>(rnd.between(0, o.productsPerSupplier - 1));
            const auto& p = products[static_cast<std::size_t>(pick) % products.size()];
            SupplierItem it;
            it.code = "F" + std::to_string(si + 1) + "-" + std::to_string(1000 + pick);
            it.description = p.description;
            if (pick >= static_cast<int>(products.size())) it.description += " " + std::to_string(pick);
            // The last digit of the pick chooses the item's variant: 7 gives "SEM GTIN", 8 an
            // empty EAN, 5 a weight, 1 a 10% IPI, 2 a discount, 3 and 4 CST 60.
            const int kind = pick % 10;
            if (kind == 7) it.ean = "SEM GTIN";
            else if (kind == 8) it.ean = "";
            else {
                char ean[32];
                // The EAN is 789, the supplier number in four digits and the pick in five:
                // supplier 0 and pick 42 give 789000100042.
                std::snprintf(ean, sizeof ean, "789%04d%05d", si + 1, pick);
                it.ean = ean;
            }
            it.ncm = p.ncm;
            // The CFOP follows the same same-state test as idDest: 5102 within the state and 6102
            // across states.
            it.cfop = inv.supplier.uf == inv.recipient.uf ? "5102" : "6102";
            it.unit = p.unit;
            it.quantity = Money::fromUnits(rnd.between(1, 24));
            if (kind == 5) it.quantity = Money::fromRaw(rnd.between(1000, 99999));  // a weight
            it.unitPrice = Money::fromRaw(p.priceCents * 70 + rnd.between(0, 99));
            if (inv.crt == 1) it.csosn = "102";
            else if (kind == 3 || kind == 4) it.icmsCst = "60";
            else it.icmsRate = Money::fromUnits(18);
            if (kind == 1) it.ipiRate = Money::fromUnits(10);
            // The item discount ranges from 0.10 to 2.00.
            if (kind == 2) it.discount = Money::fromCents(rnd.between(10, 200));
            inv.items.push_back(std::move(it));
        }
        out.push_back(std::move(inv));
    }
    return out;
}

} // namespace quiral::datagen
