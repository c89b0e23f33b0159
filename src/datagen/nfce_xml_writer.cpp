/*
 * Renders a point-of-sale document and its emitter as the text of a processed NFC-e: an nfeProc
 * holding the NFe and its authorisation record, built element by element through XmlText and then
 * passed to the test signer. renderNfceXml writes the header, emitter, one det group per item
 * through writeItem, the totals, payment, QR-code data and protocol, in that order, opening and
 * closing each element by name. cNF, cDV and tpEmis come from fixed positions of the 44-character
 * access key. The QR-code hash is computed from that key, so the same document always yields the
 * same text.
 */
#include "datagen/nfce_xml_writer.h"

#include <cstdint>

#include "core/format_settings.h"
#include "core/text_helpers.h"
#include "datagen/document_signer.h"
#include "datagen/xml_text.h"

namespace quiral::datagen {
namespace {

// Deterministic filler for the signature fields, derived from the access key.
std::string base64Like(const std::string& seed, std::size_t length) {
    // Each character is picked from these 64 symbols, so the output never holds anything else.
    static const char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    // An FNV-1a hash of the seed: start from the offset basis and, for each byte, xor it in and
    // multiply by the prime; an empty seed leaves the offset basis unchanged.
    std::uint64_t h = 1469598103934665603ULL;
    for (char c : seed) h = (h ^ static_cast<unsigned char>(c)) * 1099511628211ULL;
    std::string out;
    out.reserve(length);
    // Each character comes from a fresh xor-shift and multiply of the running state, so equal
    // seeds give equal strings and the length only sets how many characters are drawn.
    for (std::size_t i = 0; i < length; ++i) {
        h ^= h >> 29;
        h *= 0xBF58476D1CE4E5B9ULL;
        // Bits 40 to 45 of the mixed state choose the character.
        out += alphabet[(h >> 40) % 64];
    }
    return out;
}

void writeItem(XmlText& x, int index, const DocumentItem& item) {
    // Only this exact CFOP string selects the CSOSN 500 group below; every other value, including
    // an empty one, gets CSOSN 102.
    const bool substitution = item.cfop == "5405";
    // nItem is the 1-based position that renderNfceXml passes in.
    x.open("det nItem=\"" + std::to_string(index) + "\"").open("prod");
    x.tag("cProd", item.code).tag("cEAN", item.ean).tag("xProd", item.description).tag("NCM", item.ncm);
    // CEST is written only when present; an empty code produces no element.
    if (!item.cest.empty()) x.tag("CEST", item.cest);
    // Unit prices get six zeros after the four-decimal amount, giving ten decimals: 12.5 becomes
    // 12.5000000000. Quantities use four decimals and vProd the default two.
    x.tag("CFOP", item.cfop).tag("uCom", item.unit).tag("qCom", amount(item.quantity, 4))
        .tag("vUnCom", amount(item.unitPrice, 4) + "000000").tag("vProd", amount(item.value))
        .tag("cEANTrib", item.ean).tag("uTrib", item.unit).tag("qTrib", amount(item.quantity, 4))
        .tag("vUnTrib", amount(item.unitPrice, 4) + "000000");
    // vDesc appears only for a positive discount; a zero discount leaves the element out.
    if (item.discount > Money()) x.tag("vDesc", amount(item.discount));
    x.tag("indTot", "1").close("prod");

    x.open("imposto");
    x.open("ICMS");
    if (substitution) {
        x.open("ICMSSN500").tag("orig", "0").tag("CSOSN", "500").close("ICMSSN500");
    } else {
        x.open("ICMSSN102").tag("orig", "0").tag("CSOSN", "102").close("ICMSSN102");
    }
    x.close("ICMS");
    // PIS and COFINS are written as non-taxed with CST 07 for every item, whatever its CFOP.
    x.open("PIS").open("PISNT").tag("CST", "07").close("PISNT").close("PIS");
    x.open("COFINS").open("COFINSNT").tag("CST", "07").close("COFINSNT").close("COFINS");
    x.close("imposto").close("det");
}

} // namespace

std::string renderNfceXml(const Document& doc, const Emitter& emitter) {
    const std::string key = doc.accessKey;
    // For a 44-character key, cNF is characters 35 to 42, tpEmis character 34 and cDV the last
    // character; a key of any other length falls back to the fixed defaults.
    const std::string cnf = key.size() == 44 ? key.substr(35, 8) : "00000000";
    const std::string cdv = key.size() == 44 ? key.substr(43, 1) : "0";
    const std::string tpEmis = key.size() == 44 ? key.substr(34, 1) : "1";
    const Money vProd = doc.productTotal();
    const Money vDesc = doc.discountTotal();
    const Money vNF = doc.invoiceTotal();
    Money taxes;
    // The approximate tax is each item's net value (value minus discount) times a fixed factor,
    // rounded to two decimals per item before summing, so it can differ from rounding the sum
    // once. The same total feeds vTotTrib and the infCpl text.
    for (const auto& item : doc.items) taxes += ((item.value - item.discount) * Money::fromRaw(2931)).roundedTo(2);

    XmlText x;
    x.raw("<?xml version=\"1.0\" encoding=\"UTF-8\"?>")
        .open("nfeProc xmlns=\"http://www.portalfiscal.inf.br/nfe\" versao=\"4.00\"")
        .open("NFe xmlns=\"http://www.portalfiscal.inf.br/nfe\"")
        .open("infNFe Id=\"NFe" + key + "\" versao=\"4.00\"");

    x.open("ide").tag("cUF", "31").tag("cNF", cnf).tag("natOp", "VENDA").tag("mod", "65")
        .tag("serie", std::to_string(doc.series)).tag("nNF", std::to_string(doc.number))
        .tag("dhEmi", stamp(doc.emitted)).tag("tpNF", "1").tag("idDest", "1").tag("cMunFG", emitter.cityCode)
        .tag("tpImp", "4").tag("tpEmis", tpEmis).tag("cDV", cdv).tag("tpAmb", "1").tag("finNFe", "1")
        .tag("indFinal", "1").tag("indPres", "1").tag("procEmi", "0").tag("verProc", "NIVO FRENTE 3.1.8")
        .close("ide");

    x.open("emit").tag("CNPJ", emitter.cnpj).tag("xNome", emitter.name).tag("xFant", emitter.tradeName)
        .open("enderEmit").tag("xLgr", emitter.street).tag("nro", emitter.number).tag("xBairro", emitter.district)
        .tag("cMun", emitter.cityCode).tag("xMun", emitter.city).tag("UF", emitter.uf).tag("CEP", emitter.cep)
        .tag("cPais", "1058").tag("xPais", "BRASIL").tag("fone", emitter.phone).close("enderEmit")
        .tag("IE", emitter.stateRegistration).tag("CRT", "1").close("emit");

    // Items are numbered from 1 in the order of doc.items.
    int index = 1;
    for (const auto& item : doc.items) writeItem(x, index++, item);

    x.open("total").open("ICMSTot").tag("vBC", "0.00").tag("vICMS", "0.00").tag("vICMSDeson", "0.00")
        .tag("vFCP", "0.00").tag("vBCST", "0.00").tag("vST", "0.00").tag("vFCPST", "0.00")
        .tag("vFCPSTRet", "0.00").tag("vProd", amount(vProd)).tag("vFrete", "0.00").tag("vSeg", "0.00")
        .tag("vDesc", amount(vDesc)).tag("vII", "0.00").tag("vIPI", "0.00").tag("vIPIDevol", "0.00")
        .tag("vPIS", "0.00").tag("vCOFINS", "0.00").tag("vOutro", "0.00").tag("vNF", amount(vNF))
        .tag("vTotTrib", amount(taxes)).close("ICMSTot").close("total");
    x.open("transp").tag("modFrete", "9").close("transp");
    // The whole invoice total is reported as one payment of doc.paymentType.
    x.open("pag").open("detPag").tag("indPag", "0").tag("tPag", doc.paymentType).tag("vPag", amount(vNF))
        .close("detPag").close("pag");
    x.open("infAdic").tag("infCpl", "Tributos aproximados: R$ " + amount(taxes) + " Fonte: IBPT. Obrigado pela preferencia!")
        .close("infAdic");
    x.close("infNFe");

    // The 40-character hash in the QR code is computed from the key plus a fixed suffix, so the
    // same key always gives the same QR code.
    const std::string hash = base64Like(key + "hash", 40);
    // The QR-code URL is written raw inside CDATA rather than through tag(), keeping its '|'
    // separators and the key as they are.
    x.open("infNFeSupl")
        .raw("<qrCode><![CDATA[https://portalsped.fazenda.mg.gov.br/portalnfce/sistema/qrcode.xhtml?p=" + key +
             "|2|1|1|" + hash + "]]></qrCode>")
        .tag("urlChave", "https://portalsped.fazenda.mg.gov.br/portalnfce").close("infNFeSupl");

    x.close("NFe");

    // digVal is written empty into the text handed to the signer.
    x.open("protNFe versao=\"4.00\"").open("infProt").tag("tpAmb", "1").tag("verAplic", "MG-NFCE-4.00.12")
        .tag("chNFe", key).tag("dhRecbto", stamp(doc.authorised)).tag("nProt", doc.protocol)
        .raw("<digVal></digVal>").tag("cStat", "100")
        .tag("xMotivo", "Autorizado o uso da NF-e").close("infProt").close("protNFe");
    x.close("nfeProc");
    // The returned text is the signer's result, not the bare output of x.take().
    return TestSigner::standard().signDocuments(x.take());
}

// The file name is the access key followed by the fixed suffix; an empty key gives just the
// suffix.
std::string nfceFileName(const Document& document) { return document.accessKey + "-procNFe.xml"; }

} // namespace quiral::datagen
