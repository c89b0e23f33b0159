/*
 * Turns the XML text of a fiscal document into the fields of document. The prepare functions
 * convert the raw text first. When the declaration says UTF-8 and the text is valid non-ASCII
 * UTF-8, it is passed through utf8ToWin1252. Character entities are then replaced, and the default
 * namespace attribute is removed. readDocument checks the infNFe Id and versao attributes, then
 * calls one reader per section in a fixed order, and each reader fills its part of document from
 * groups extracted with the shared TagScanner.
 */
#include "nfe/xml_reader.h"

#include <cmath>
#include <cstdio>
#include <string>

#include "core/text_helpers.h"
#include "core/win1252.h"
#include "nfe/enums.h"

namespace quiral::nfe {

namespace {

constexpr std::size_t npos = std::string_view::npos;

// Used by readDocument to reject an Id with no digit in it.
bool hasDigit(std::string_view s) {
    for (char c : s)
        if (c >= '0' && c <= '9') return true;
    return false;
}

bool isAscii(std::string_view s) { return firstNonAscii(s) == npos; }

// Only the first "<![CDATA[" (9 chars) and the first "]]>" (3 chars) are removed. Example:
// "<![CDATA[abc]]>" becomes "abc".
void removeCdata(std::string& s) {
    if (auto p = s.find("<![CDATA["); p != npos) s.erase(p, 9);
    if (auto p = s.find("]]>"); p != npos) s.erase(p, 3);
}

} // namespace

// Looks only at the first 50 chars, lower-cased A–Z, and needs "utf-8" somewhere after "encoding"
// within them. Example: <?xml version="1.0" encoding="UTF-8"?> gives true. A declaration starting
// past char 50 gives false.
bool XmlReader::declaresUtf8(std::string_view text) {
    std::string start(text.substr(0, 50));
    for (char& c : start)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    const std::size_t p = start.find("encoding");
    return p != npos && start.find("utf-8", p + 8) != npos;
}

// Text that is all ASCII or is not valid UTF-8 comes back unchanged. Only valid non-ASCII UTF-8 is
// converted.
std::string XmlReader::decodeUtf8Again(std::string ansi) {
    if (isAscii(ansi) || !isValidUtf8(ansi)) return ansi;
    return utf8ToWin1252(ansi);
}

namespace {
// Includes the leading space. Every occurrence is cut out of the text, leaving the tag it sat in.
constexpr std::string_view kLayoutNamespace = " xmlns=\"http://www.portalfiscal.inf.br/nfe\"";
} // namespace

// Full preparation runs only when there is UTF-8 to convert or an '&' to replace. Otherwise the
// text goes into out with the namespace attribute removed, skipping the string copy that
// prepareText takes.
void XmlReader::prepareInto(std::string& out, std::string_view ansi) {
    const bool decodes = declaresUtf8(ansi) && !isAscii(ansi) && isValidUtf8(ansi);
    if (decodes || ansi.find('&') != npos) out = prepareText(std::string(ansi));
    else replaceEveryInto(out, ansi, kLayoutNamespace, "");
}

std::string XmlReader::prepareText(std::string ansi) {
    // decodeUtf8Again repeats the ASCII and validity checks itself, so this call only tests the
    // declaration.
    if (declaresUtf8(ansi)) ansi = decodeUtf8Again(std::move(ansi));
    if (ansi.find('&') != npos) {
        // Entries are applied in table order, each replaced everywhere before the next, with
        // "&amp;" first. Each named entity becomes a single byte.
        static constexpr std::string_view kTrocas[][2] = {
            {"&amp;", "&"},          {"&lt;", "<"},           {"&gt;", ">"},           {"&quot;", "\""},
            {"&#39;", "'"},          {"&#45;", "-"},          {"&aacute;", "\xE1"},    {"&Aacute;", "\xC1"},
            {"&acirc;", "\xE2"},     {"&Acirc;", "\xC2"},     {"&atilde;", "\xE3"},    {"&Atilde;", "\xC3"},
            {"&agrave;", "\xE0"},    {"&Agrave;", "\xC0"},    {"&eacute;", "\xE9"},    {"&Eacute;", "\xC9"},
            {"&ecirc;", "\xEA"},     {"&Ecirc;", "\xCA"},     {"&iacute;", "\xED"},    {"&Iacute;", "\xCD"},
            {"&oacute;", "\xF3"},    {"&Oacute;", "\xD3"},    {"&otilde;", "\xF5"},    {"&Otilde;", "\xD5"},
            {"&ocirc;", "\xF4"},     {"&Ocirc;", "\xD4"},     {"&uacute;", "\xFA"},    {"&Uacute;", "\xDA"},
            {"&uuml;", "\xFC"},      {"&Uuml;", "\xDC"},      {"&ccedil;", "\xE7"},    {"&Ccedil;", "\xC7"},
            {"&apos;", "'"},
        };
        for (const auto& t : kTrocas) replaceEvery(ansi, t[0], t[1]);
    }
    // Runs on every path, converted or not.
    replaceEvery(ansi, kLayoutNamespace, "");
    return ansi;
}

bool XmlReader::readDocument() {
    TagScanner& L = scanner;
    // Restoring the base text and making it the current group lets the infNFe attributes be read
    // from the whole document.
    L.restoreBaseText();
    L.setGroup(L.baseText());
    // Example: if versao="4.00" appears, the quote is '"'; if it doesn't, attributes are taken to
    // use '\''. readItems depends on this choice.
    const char quote = findText(L.baseText(), "versao=\"") != npos ? '"' : '\'';

    document.infNFe.Id = L.readAttribute("Id=", "infNFe");
    // An Id with no digit, including an empty one, throws NfeReadError.
    if (!hasDigit(document.infNFe.Id)) throw NfeReadError("Não encontrei o atributo: Id");
    {
        const std::string version = L.readAttribute("versao=", "infNFe");
        double v = 0;
        // A blank versao, or one convertDecimal rejects, throws before any section is read.
        if (trimText(version).empty() || !TagScanner::convertDecimal(version, v))
            throw NfeReadError("Não encontrei o atributo: versao");
        document.infNFe.versao = v;
    }

    // versao is stored before any reader asks for layoutVersion, and readIde runs before readItems
    // because the item taxes use ide.tpNF. true is the only value returned; every failure here
    // throws instead.
    readIde();
    readEmit();
    readDest();
    readPlaces();
    readItems(quote);
    readTotal();
    readTransp();
    readCobr();
    readPag();
    readInfAdic();
    readOthers();
    return true;
}

void XmlReader::readIde() {
    TagScanner& L = scanner;
    const double version = document.infNFe.layoutVersion();
    Ide& ide = document.ide;
    const bool hasIde = !L.extractGroup(1, "ide").empty();
    if (hasIde) {
        ide.cUF = L.readInteger("cUF");
        ide.cNF = L.readInteger("cNF");
        // A cNF of 0 is replaced by -2.
        if (ide.cNF == 0) ide.cNF = -2;
        ide.natOp = L.readText("natOp");
        ide.indPag = L.readEnum<PaymentTerm>("indPag");
        ide.mod = L.readInteger("mod");
        ide.serie = L.readInteger("serie");
        ide.nNF = L.readInteger("nNF");
        // From layout 3 on, the dates are datetimes (dhEmi, dhSaiEnt). Older layouts read separate
        // dates plus an hSaiEnt time.
        if (version >= 3) {
            ide.dEmi = L.readDateTime("dhEmi");
            ide.dSaiEnt = L.readDateTime("dhSaiEnt");
        } else {
            ide.dEmi = L.readDate("dEmi");
            ide.dSaiEnt = L.readDate("dSaiEnt");
            ide.hSaiEnt = L.readTime("hSaiEnt");
        }
        ide.tpNF = L.readEnum<InvoiceDirection>("tpNF");
        if (version >= 3) ide.idDest = L.readEnum<OperationDestination>("idDest");
        ide.cMunFG = L.readInteger("cMunFG");
        ide.tpImp = L.readEnum<DanfeFormat>("tpImp");
        ide.tpEmis = L.readEnum<IssueMode>("tpEmis");
        ide.cDV = L.readInteger("cDV");
        ide.tpAmb = L.readEnum<Environment>("tpAmb");
        ide.finNFe = L.readEnum<InvoicePurpose>("finNFe");
        if (version >= 3) {
            ide.indFinal = L.readEnum<FinalConsumer>("indFinal");
            ide.indPres = L.readEnum<BuyerPresence>("indPres");
        }
        if (version >= 4) ide.indIntermed = L.readEnum<IntermediaryIndicator>("indIntermed");
        ide.procEmi = L.readEnum<IssuingProcess>("procEmi");
        ide.verProc = L.readText("verProc");
        ide.dhCont = L.readDateTime("dhCont");
        ide.xJust = L.readText("xJust");
        if (version >= 4) {
            ide.cMunFGIBS = L.readInteger("cMunFGIBS");
            ide.dPrevEntrega = L.readDate("dPrevEntrega");
            ide.tpNFDebito = L.readText("tpNFDebito");
            ide.tpNFCredito = L.readText("tpNFCredito");
        }
    }

    // References are read at depth 2 even when the ide group was not found.
    ide.NFref.clear();
    for (int i = 1; !L.extractGroup(2, "NFref", "", i).empty(); ++i) {
        NFref& ref = ide.NFref.add();
        ref.refNFe = L.readRawText("refNFe");
        ref.refNFeSig = L.readRawText("refNFeSig");
        ref.refCTe = L.readRawText("refCTe");
        // The referenced paper invoice's fields are read only when its refNF value is non-empty.
        // refNFP below works the same way.
        if (!L.rawValue("refNF").empty()) {
            ref.refNF.cUF = L.readInteger("cUF");
            ref.refNF.AAMM = L.readRawText("AAMM");
            ref.refNF.CNPJ = L.readRawText("CNPJ");
            ref.refNF.mod = L.readInteger("mod");
            ref.refNF.serie = L.readInteger("serie");
            ref.refNF.nNF = L.readInteger("nNF");
        }
        if (!L.rawValue("refNFP").empty()) {
            ref.refNFP.cUF = L.readInteger("cUF");
            ref.refNFP.AAMM = L.readRawText("AAMM");
            ref.refNFP.CNPJCPF = L.readCnpjOrCpf();
            ref.refNFP.IE = L.readRawText("IE");
            // mod goes through an integer, so leading zeros are lost: "04" is stored as "4".
            ref.refNFP.mod = std::to_string(L.readInteger("mod"));
            ref.refNFP.serie = L.readInteger("serie");
            ref.refNFP.nNF = L.readInteger("nNF");
        }
        // The ECF fields are read for every reference, with no presence check.
        ref.refECF.mod = L.readEnum<EcfModel>("mod");
        ref.refECF.nECF = L.readText("nECF");
        ref.refECF.nCOO = L.readText("nCOO");
    }
    // The reform part of ide is read only for layout 4 or later, and only when the ide group
    // exists.
    if (hasIde && version >= 4) readIdeReform();
}

namespace {

// A zero cPais and an empty xPais are replaced by fixed defaults. readPlace does not do this.
void readAddress(const TagScanner& L, Endereco& e) {
    e.xLgr = L.readText("xLgr");
    e.nro = L.readText("nro");
    e.xCpl = L.readText("xCpl");
    e.xBairro = L.readText("xBairro");
    e.cMun = L.readInteger("cMun");
    e.xMun = L.readText("xMun");
    e.UF = L.readText("UF");
    e.CEP = L.readInteger("CEP");
    e.cPais = L.readInteger("cPais");
    if (e.cPais == 0) e.cPais = 1058;
    e.xPais = L.readText("xPais");
    if (e.xPais.empty()) e.xPais = "BRASIL";
    e.fone = L.readText("fone");
}

// Unlike readAddress, an absent country code or name is kept as read.
void readPlace(const TagScanner& L, Local& l) {
    l.CNPJCPF = L.readCnpjOrCpf();
    l.xNome = L.readText("xNome");
    l.xLgr = L.readText("xLgr");
    l.nro = L.readText("nro");
    l.xCpl = L.readText("xCpl");
    l.xBairro = L.readText("xBairro");
    l.cMun = L.readInteger("cMun");
    l.xMun = L.readText("xMun");
    l.UF = L.readText("UF");
    l.CEP = L.readInteger("CEP");
    l.cPais = L.readInteger("cPais");
    l.xPais = L.readText("xPais");
    l.fone = L.readText("fone");
    l.email = L.readText("email");
    l.IE = L.readText("IE");
}

} // namespace

// xCampo comes from an attribute of the current group and xTexto from its child tag.
void XmlReader::readObs(const TagScanner& L, Obs& o) {
    o.xCampo = L.readAttribute("xCampo");
    o.xTexto = L.readText("xTexto");
}

void XmlReader::readEmit() {
    TagScanner& L = scanner;
    Emit& emit = document.emit;
    if (!L.extractGroup(1, "emit").empty()) {
        emit.CNPJCPF = L.readCnpjOrCpf();
        emit.xNome = L.readText("xNome");
        emit.xFant = L.readText("xFant");
        emit.IE = L.readText("IE");
        emit.IEST = L.readText("IEST");
        emit.IM = L.readText("IM");
        emit.CNAE = L.readText("CNAE");
        emit.CRT = L.readEnum<TaxRegime>("CRT");
    }
    // The emitter's address is looked up even when the emit group was not found.
    if (!L.extractGroup(2, "enderEmit").empty()) readAddress(L, emit.enderEmit);

    Avulsa& av = document.avulsa;
    if (!L.extractGroup(1, "avulsa").empty()) {
        av.CNPJ = L.readText("CNPJ");
        av.xOrgao = L.readText("xOrgao");
        av.matr = L.readText("matr");
        av.xAgente = L.readText("xAgente");
        av.fone = L.readText("fone");
        av.UF = L.readText("UF");
        av.nDAR = L.readText("nDAR");
        av.dEmi = L.readDate("dEmi");
        av.vDAR = L.readDecimal("vDAR");
        av.repEmi = L.readText("repEmi");
        av.dPag = L.readDate("dPag");
    }
}

void XmlReader::readDest() {
    TagScanner& L = scanner;
    const double version = document.infNFe.layoutVersion();
    Dest& dest = document.dest;
    if (!L.extractGroup(1, "dest").empty()) {
        dest.CNPJCPF = L.readCnpjOrCpf();
        if (version >= 3) dest.idEstrangeiro = L.readText("idEstrangeiro");
        dest.xNome = L.readText("xNome");
        if (version >= 3) dest.indIEDest = L.readEnum<RecipientTaxpayer>("indIEDest");
        dest.IE = L.readText("IE");
        dest.ISUF = L.readText("ISUF");
        if (version >= 3) dest.IM = L.readText("IM");
        dest.email = L.readText("email");
    } else {
        // Without a dest group, the recipient is marked as a non-taxpayer.
        dest.indIEDest = RecipientTaxpayer::NonTaxpayer;
    }
    if (!L.extractGroup(2, "enderDest").empty()) readAddress(L, dest.enderDest);
}

void XmlReader::readPlaces() {
    TagScanner& L = scanner;
    if (!L.extractGroup(1, "retirada").empty()) readPlace(L, document.retirada);
    if (!L.extractGroup(1, "entrega").empty()) readPlace(L, document.entrega);
    document.autXML.clear();
    // Authorized parties use the same numbered loop as the other lists, one CNPJ or CPF each.
    for (int i = 1; !L.extractGroup(1, "autXML", "", i).empty(); ++i) document.autXML.add().CNPJCPF = L.readCnpjOrCpf();
}

void XmlReader::readTotal() {
    TagScanner& L = scanner;
    // Without a total group, nothing here is read, including the reform totals at the end.
    if (L.extractGroup(1, "total").empty()) return;
    if (!L.extractGroup(2, "ICMSTot").empty()) {
        ICMSTot& t = document.total.ICMSTot;
        t.vBC = L.readDecimal("vBC");
        t.vICMS = L.readDecimal("vICMS");
        t.vICMSDeson = L.readDecimal("vICMSDeson");
        t.vFCPUFDest = L.readDecimal("vFCPUFDest");
        t.vICMSUFDest = L.readDecimal("vICMSUFDest");
        t.vICMSUFRemet = L.readDecimal("vICMSUFRemet");
        t.vFCP = L.readDecimal("vFCP");
        t.vBCST = L.readDecimal("vBCST");
        t.vST = L.readDecimal("vST");
        t.vFCPST = L.readDecimal("vFCPST");
        t.vFCPSTRet = L.readDecimal("vFCPSTRet");
        t.qBCMono = L.readDecimal("qBCMono", 4);
        t.vICMSMono = L.readDecimal("vICMSMono");
        t.qBCMonoReten = L.readDecimal("qBCMonoReten", 4);
        t.vICMSMonoReten = L.readDecimal("vICMSMonoReten");
        t.qBCMonoRet = L.readDecimal("qBCMonoRet", 4);
        t.vICMSMonoRet = L.readDecimal("vICMSMonoRet");
        t.vProd = L.readDecimal("vProd");
        t.vFrete = L.readDecimal("vFrete");
        t.vSeg = L.readDecimal("vSeg");
        t.vDesc = L.readDecimal("vDesc");
        t.vII = L.readDecimal("vII");
        t.vIPI = L.readDecimal("vIPI");
        t.vIPIDevol = L.readDecimal("vIPIDevol");
        t.vPIS = L.readDecimal("vPIS");
        t.vCOFINS = L.readDecimal("vCOFINS");
        t.vOutro = L.readDecimal("vOutro");
        t.vNF = L.readDecimal("vNF");
        t.vTotTrib = L.readDecimal("vTotTrib");
    }
    if (!L.extractGroup(2, "ISSQNtot").empty()) {
        ISSQNtot& t = document.total.ISSQNtot;
        t.vServ = L.readDecimal("vServ");
        t.vBC = L.readDecimal("vBC");
        t.vISS = L.readDecimal("vISS");
        t.vPIS = L.readDecimal("vPIS");
        t.vCOFINS = L.readDecimal("vCOFINS");
        // dCompet exists only from layout 3 on.
        if (document.infNFe.layoutVersion() >= 3) t.dCompet = L.readDate("dCompet");
        t.vDeducao = L.readDecimal("vDeducao");
        t.vOutro = L.readDecimal("vOutro");
        t.vDescIncond = L.readDecimal("vDescIncond");
        t.vDescCond = L.readDecimal("vDescCond");
        t.vISSRet = L.readDecimal("vISSRet");
        t.cRegTrib = L.readEnum<IssqnRegime>("cRegTrib");
    }
    if (!L.extractGroup(2, "retTrib").empty()) {
        RetTrib& t = document.total.retTrib;
        t.vRetPIS = L.readDecimal("vRetPIS");
        t.vRetCOFINS = L.readDecimal("vRetCOFINS");
        t.vRetCSLL = L.readDecimal("vRetCSLL");
        t.vBCIRRF = L.readDecimal("vBCIRRF");
        t.vIRRF = L.readDecimal("vIRRF");
        t.vBCRetPrev = L.readDecimal("vBCRetPrev");
        t.vRetPrev = L.readDecimal("vRetPrev");
    }
    readTotalReform();
}

void XmlReader::readTransp() {
    TagScanner& L = scanner;
    Transp& tr = document.transp;
    // Without a transp group, the transport data, trailers and volumes are all left as they were.
    if (L.extractGroup(1, "transp").empty()) return;
    tr.modFrete = L.readEnum<FreightMode>("modFrete");
    tr.vagao = L.readText("vagao");
    tr.balsa = L.readText("balsa");
    if (!L.extractGroup(2, "transporta").empty()) {
        tr.transporta.CNPJCPF = L.readCnpjOrCpf();
        tr.transporta.xNome = L.readText("xNome");
        tr.transporta.IE = L.readText("IE");
        tr.transporta.xEnder = L.readText("xEnder");
        tr.transporta.xMun = L.readText("xMun");
        tr.transporta.UF = L.readText("UF");
    }
    if (!L.extractGroup(2, "retTransp").empty()) {
        tr.retTransp.vServ = L.readDecimal("vServ");
        tr.retTransp.vBCRet = L.readDecimal("vBCRet");
        tr.retTransp.pICMSRet = L.readDecimal("pICMSRet", 4);
        tr.retTransp.vICMSRet = L.readDecimal("vICMSRet");
        tr.retTransp.CFOP = L.readRawText("CFOP");
        // cMunFG is read as text and converted with toInt, not with readInteger as in other
        // sections.
        tr.retTransp.cMunFG = TagScanner::toInt(L.readText("cMunFG"));
    }
    if (!L.extractGroup(2, "veicTransp").empty()) {
        tr.veicTransp.placa = L.readText("placa");
        tr.veicTransp.UF = L.readText("UF");
        tr.veicTransp.RNTC = L.readText("RNTC");
    }
    tr.reboque.clear();
    for (int i = 1; !L.extractGroup(2, "reboque", "", i).empty(); ++i) {
        Veiculo& r = tr.reboque.add();
        r.placa = L.readText("placa");
        r.UF = L.readText("UF");
        r.RNTC = L.readText("RNTC");
    }
    tr.vol.clear();
    for (int i = 1; !L.extractGroup(2, "vol", "", i).empty(); ++i) {
        Vol& v = tr.vol.add();
        v.qVol = L.readInteger("qVol");
        v.esp = L.readText("esp");
        v.marca = L.readText("marca");
        v.nVol = L.readText("nVol");
        v.pesoL = L.readDecimal("pesoL", 3);
        v.pesoB = L.readDecimal("pesoB", 3);
        v.lacres.clear();
        // Seals are extracted at depth 3 under each volume and cleared per volume.
        for (int k = 1; !L.extractGroup(3, "lacres", "", k).empty(); ++k) v.lacres.add().nLacre = L.readText("nLacre");
    }
}

void XmlReader::readCobr() {
    TagScanner& L = scanner;
    // Invoice and installments are read only when a cobr group exists.
    if (L.extractGroup(1, "cobr").empty()) return;
    if (!L.extractGroup(1, "fat").empty()) {
        Fat& f = document.cobr.fat;
        f.nFat = L.readText("nFat");
        f.vOrig = L.readDecimal("vOrig");
        f.vDesc = L.readDecimal("vDesc");
        f.vLiq = L.readDecimal("vLiq");
    }
    document.cobr.dup.clear();
    for (int i = 1; !L.extractGroup(1, "dup", "", i).empty(); ++i) {
        Dup& d = document.cobr.dup.add();
        d.nDup = L.readText("nDup");
        d.dVenc = L.readDate("dVenc");
        d.vDup = L.readDecimal("vDup");
    }
}

void XmlReader::readPag() {
    TagScanner& L = scanner;
    const double version = document.infNFe.layoutVersion();
    // Layouts below 3 return before pag is cleared, so earlier payment entries stay.
    if (version < 3) return;
    document.pag.clear();
    std::string_view entry = "pag";
    // Example: layout 4 reads vTroco from pag and then loops over detPag groups. Layout 3 treats
    // each pag group as one payment entry.
    if (version >= 4) {
        if (!L.extractGroup(1, "pag").empty()) document.pag.vTroco = L.readDecimal("vTroco");
        entry = "detPag";
    }
    for (int i = 1; !L.extractGroup(1, entry, "", i).empty(); ++i) {
        DetPag& p = document.pag.add();
        p.indPag = L.readEnum<PaymentTerm>("indPag");
        p.tPag = L.readEnum<PaymentMethod>("tPag");
        p.xPag = L.readText("xPag");
        p.vPag = L.readDecimal("vPag");
        // Card data is read only when the entry has a card group; without one, these fields stay
        // as add() made them.
        if (!L.extractGroup(2, "card").empty()) {
            p.tpIntegra = L.readEnum<PaymentIntegration>("tpIntegra");
            p.CNPJ = L.readText("CNPJ");
            p.tBand = L.readEnum<CardBrand>("tBand");
            p.cAut = L.readText("cAut");
        }
    }
}

void XmlReader::readInfAdic() {
    TagScanner& L = scanner;
    InfAdic& ia = document.infAdic;
    if (!L.extractGroup(1, "infIntermed").empty()) {
        document.infIntermed.CNPJ = L.readText("CNPJ");
        document.infIntermed.idCadIntTran = L.readText("idCadIntTran");
    }
    if (!L.extractGroup(1, "infAdic").empty()) {
        ia.infAdFisco = L.readText("infAdFisco");
        ia.infCpl = L.readText("infCpl");
    }
    ia.obsCont.clear();
    // Notes are cleared and refilled at depth 2 even when the infAdic group was not found.
    for (int i = 1; !L.extractGroup(2, "obsCont", "", i).empty(); ++i) readObs(L, ia.obsCont.add());
    ia.obsFisco.clear();
    for (int i = 1; !L.extractGroup(2, "obsFisco", "", i).empty(); ++i) readObs(L, ia.obsFisco.add());
    ia.procRef.clear();
    for (int i = 1; !L.extractGroup(2, "procRef", "", i).empty(); ++i) {
        ProcRef& p = ia.procRef.add();
        p.nProc = L.readText("nProc");
        p.indProc = L.readEnum<ProcessOrigin>("indProc");
        p.tpAto = L.readEnum<ConcessionAct>("tpAto");
    }
}

void XmlReader::readOthers() {
    TagScanner& L = scanner;
    if (!L.extractGroup(1, "exporta").empty()) {
        Exporta& e = document.exporta;
        e.UFEmbarq = L.readText("UFEmbarq");
        e.xLocEmbarq = L.readText("xLocEmbarq");
        e.UFSaidaPais = L.readText("UFSaidaPais");
        e.xLocExporta = L.readText("xLocExporta");
        e.xLocDespacho = L.readText("xLocDespacho");
    }
    if (!L.extractGroup(1, "compra").empty()) {
        document.compra.xNEmp = L.readText("xNEmp");
        document.compra.xPed = L.readText("xPed");
        document.compra.xCont = L.readText("xCont");
    }

    Cana& cana = document.cana;
    if (!L.extractGroup(1, "cana").empty()) {
        cana.safra = L.readText("safra");
        cana.ref = L.readText("ref");
        cana.qTotMes = L.readReal("qTotMes");
        cana.qTotAnt = L.readReal("qTotAnt");
        cana.qTotGer = L.readReal("qTotGer");
        cana.vFor = L.readDecimal("vFor");
        cana.vTotDed = L.readDecimal("vTotDed");
        cana.vLiqFor = L.readDecimal("vLiqFor");
    }
    cana.forDia.clear();
    for (int i = 1; !L.extractGroup(2, "forDia", "", i).empty(); ++i) {
        ForDia& f = cana.forDia.add();
        // dia is an attribute of the forDia group, converted to an integer.
        f.dia = TagScanner::convertInteger(L.readAttribute("dia"));
        f.qtde = L.readDecimal("qtde", 10);
    }
    cana.deduc.clear();
    for (int i = 1; !L.extractGroup(2, "deduc", "", i).empty(); ++i) {
        Deduc& d = cana.deduc.add();
        d.xDed = L.readText("xDed");
        d.vDed = L.readDecimal("vDed");
    }

    if (!L.extractGroup(1, "infRespTec").empty()) {
        InfRespTec& r = document.infRespTec;
        r.CNPJ = L.readText("CNPJ");
        r.xContato = L.readText("xContato");
        r.email = L.readText("email");
        r.fone = L.readText("fone");
        r.idCSRT = L.readInteger("idCSRT");
        r.hashCSRT = L.readText("hashCSRT");
    }

    // Switches the current group back to the whole text before reading the signature, so it is not
    // looked up inside the last extracted group.
    L.setGroup(L.baseText());
    document.Signature.URI = L.readAttribute("Reference URI=");
    document.Signature.DigestValue = L.readText("DigestValue");
    document.Signature.SignatureValue = L.readText("SignatureValue");
    document.Signature.X509Certificate = L.readText("X509Certificate");

    if (!L.extractGroup(1, "infNFeSupl").empty()) {
        document.infNFeSupl.qrCode = L.readText("qrCode");
        // The QR code text may come wrapped in CDATA; the wrapper markers are removed.
        removeCdata(document.infNFeSupl.qrCode);
        document.infNFeSupl.urlChave = L.readText("urlChave");
    }

    // The authorization protocol fields are read only when a protNFe group is found.
    if (!L.extractGroup(1, "protNFe").empty()) {
        ProcNFe& p = document.procNFe;
        p.tpAmb = L.readEnum<Environment>("tpAmb");
        p.verAplic = L.readText("verAplic");
        p.chNFe = L.readText("chNFe");
        p.dhRecbto = L.readDateTime("dhRecbto");
        p.nProt = L.readText("nProt");
        p.digVal = L.readText("digVal");
        p.cStat = L.readInteger("cStat");
        p.xMotivo = L.readText("xMotivo");
        p.cMsg = L.readInteger("cMsg");
        p.xMsg = L.readText("xMsg");
    }
}

} // namespace quiral::nfe
