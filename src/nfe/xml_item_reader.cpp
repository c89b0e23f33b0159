/*
 * Reads the items (det) of a fiscal document into document.det. readItems cuts the text from the
 * first item start tag up to the totals tag, drops CRLF pairs, and hands that block to ItemBlock,
 * which gives back one item's text per call. Each item is made the scanner's base text while
 * readItem fills a Det, first through readProd and then through readImposto; each helper below
 * fills one group. All of them read through the one shared TagScanner, in the order the groups are
 * extracted. Once every item has been read, the whole document's base text is restored.
 */
#include "nfe/xml_reader.h"

#include <string>

#include "nfe/enums.h"

// The items of a document (det): each item's product and taxes, one function per group.
namespace quiral::nfe {

namespace {

constexpr std::size_t npos = std::string_view::npos;

// The item block of the document: items are taken off its front one by one. It is kept as
// the text left over between items (`before_`, never holding a whole start or end tag of an
// item) followed by a view of the rest, so taking an item copies nothing.
class ItemBlock {
public:
    // The scanner is held by reference and the block only as a view, so both the scanner and the
    // text behind block must outlive the walker. before_ starts empty.
    ItemBlock(TagScanner& scanner, std::string_view block) : scanner_(scanner), rest_(block) {}

    // The next item, from its "<det nItem=" to the end of its "</det>", taken out of the
    // block; empty when there is none.
    std::string_view next() {
        static constexpr std::string_view kStart = "<det nItem=";
        static constexpr std::string_view kEnd = "</det>";
        // Both offsets count into before_ followed by rest_, taken as one text. Because before_
        // collects all non-item text seen so far, that joined text is the block with the taken
        // items cut out.
        const std::size_t i = find(kStart);
        const std::size_t j = find(kEnd);
        // No state changes on this path, so once it returns empty, every later call returns empty
        // too. An end tag found before any start tag also ends the walk.
        if (i == npos || j == npos || j < i) return {};
        // end is the offset just past "</det>" in the joined text.
        const std::size_t end = j + kEnd.size();
        const std::size_t n = before_.size();
        std::string_view item;
        // Example: with before_ = "xy" (n = 2) and rest_ starting with the start tag, i = 2, so
        // the item is rest_ from 0 up to end - 2. Nothing is copied, and the gap text appended to
        // before_ is empty.
        if (i >= n) {
            item = rest_.substr(i - n, end - i);
            // The gap before this item joins the left-over text. This keeps before_ + rest_ equal
            // to the block minus the items already taken.
            before_.append(rest_.substr(0, i - n));
        } else {
            // The start tag straddles the left-over text and the rest: a rare case that
            // needs the item as its own text.
            item = scanner_.keepText(before_.substr(i) + std::string(rest_.substr(0, end - n)));
            // Only the item's opening part leaves before_; the text in front of it stays.
            before_.resize(i);
        }
        // end - n is the end tag's close as an offset into rest_. Both branches therefore resume
        // right after this item's "</det>".
        rest_ = rest_.substr(end - n);
        return item;
    }

private:
    // Finds pattern in before_ + rest_. First it checks a border string made of before_'s last
    // pattern.size() - 1 chars and rest_'s first pattern.size() - 1 chars. A match there must
    // start in before_ and run into rest_. Example for "</det>" (6 chars) with a 12-char before_:
    // k = 7, and border is before_[7..12) + rest_[0..5).
    std::size_t find(std::string_view pattern) const {
        const std::size_t n = before_.size();
        if (n > 0) {
            // When before_ is shorter than pattern.size() - 1, the border takes all of before_ (k
            // = 0).
            const std::size_t k = n >= pattern.size() - 1 ? n - (pattern.size() - 1) : 0;
            std::string border = before_.substr(k);
            border.append(rest_.substr(0, pattern.size() - 1));
            // k + b turns the border offset into an offset in the joined text.
            if (std::size_t b = findText(border, pattern); b != npos) return k + b;
        }
        std::size_t r = findText(rest_, pattern);
        // A match wholly inside rest_ is shifted by n to be an offset in the joined text.
        return r == npos ? npos : n + r;
    }

    TagScanner& scanner_;
    std::string before_;
    // Always a suffix of the block given to the constructor.
    std::string_view rest_;
};

// Fills the product fields from the current group in tag order. For layouts below 4, the fields
// under the version checks are not assigned, so they keep whatever values prod already held.
void readProdFields(TagScanner& L, Prod& prod, double version) {
    prod.cProd = L.readText("cProd");
    prod.cEAN = L.readText("cEAN");
    prod.cBarra = L.readText("cBarra");
    prod.xProd = L.readText("xProd");
    prod.NCM = L.readText("NCM");
    prod.CEST = L.readText("CEST");
    if (version >= 4) {
        prod.indEscala = L.readEnum<ScaleIndicator>("indEscala");
        prod.CNPJFab = L.readText("CNPJFab");
        prod.cBenef = L.readText("cBenef");
    }
    prod.EXTIPI = L.readText("EXTIPI");
    prod.CFOP = L.readRawText("CFOP");
    prod.uCom = L.readText("uCom");
    prod.qCom = L.readDecimal("qCom", 4);
    prod.vUnCom = L.readReal("vUnCom");
    prod.vProd = L.readDecimal("vProd");
    prod.cEANTrib = L.readText("cEANTrib");
    prod.cBarraTrib = L.readText("cBarraTrib");
    prod.uTrib = L.readText("uTrib");
    prod.qTrib = L.readDecimal("qTrib", 4);
    prod.vUnTrib = L.readReal("vUnTrib");
    prod.vFrete = L.readDecimal("vFrete");
    prod.vSeg = L.readDecimal("vSeg");
    prod.vDesc = L.readDecimal("vDesc");
    prod.vOutro = L.readDecimal("vOutro");
    // indTot is read as a real, turned back into number text and only then mapped to the enum. The
    // other indicators here go straight through readEnum.
    prod.indTot = textToEnum<TotalIndicator>(field_value::numberText(L.readReal("indTot")));
    prod.xPed = L.readText("xPed");
    prod.nItemPed = L.readText("nItemPed");
    prod.nFCI = L.readText("nFCI");
    prod.nRECOPI = L.readText("nRECOPI");
    if (version >= 4) {
        prod.indBemMovelUsado = L.readText("indBemMovelUsado");
        prod.tpCredPresIBSZFM = L.readText("tpCredPresIBSZFM");
    }
}

// The list is cleared and then refilled by asking for group 1, 2, … until extractGroup returns
// empty. The list therefore holds the groups numbered from 1 up to the first one not found. The
// other list readers here use the same loop.
void readNVE(TagScanner& L, Prod& prod) {
    prod.NVE.clear();
    for (int i = 1; !L.extractGroup(3, "NVE", "", i).empty(); ++i) prod.NVE.add().NVE = L.readText("NVE");
}

// Import declarations with their additions.
void readDI(TagScanner& L, Prod& prod) {
    prod.DI.clear();
    for (int i = 1; !L.extractGroup(3, "DI", "", i).empty(); ++i) {
        DI& di = prod.DI.add();
        di.nDI = L.readText("nDI");
        di.dDI = L.readDate("dDI");
        di.xLocDesemb = L.readText("xLocDesemb");
        di.UFDesemb = L.readText("UFDesemb");
        di.dDesemb = L.readDate("dDesemb");
        di.tpViaTransp = L.readEnumNumber<TransportRoute>("tpViaTransp");
        di.vAFRMM = L.readDecimal("vAFRMM");
        di.tpIntermedio = L.readEnumNumber<ImportIntermediation>("tpIntermedio");
        di.CNPJ = L.readCnpjOrCpf();
        di.UFTerceiro = L.readText("UFTerceiro");
        di.cExportador = L.readText("cExportador");
        // Each DI's additions are extracted at depth 4, one level deeper than the DI itself. They
        // are cleared per DI, so one declaration's additions never carry into the next.
        di.adi.clear();
        for (int k = 1; !L.extractGroup(4, "adi", "", k).empty(); ++k) {
            Adi& adi = di.adi.add();
            adi.nAdicao = L.readInteger("nAdicao");
            adi.nSeqAdic = L.readInteger("nSeqAdic");
            adi.cFabricante = L.readText("cFabricante");
            adi.vDescDI = L.readDecimal("vDescDI");
            adi.nDraw = L.readText("nDraw");
        }
    }
}

void readDetExport(TagScanner& L, Prod& prod) {
    prod.detExport.clear();
    for (int i = 1; !L.extractGroup(3, "detExport", "", i).empty(); ++i) {
        DetExport& ex = prod.detExport.add();
        ex.nDraw = L.readText("nDraw");
        // When exportInd is absent, nRE, chNFe and qExport stay as add() made them for this entry.
        if (!L.extractGroup(4, "exportInd").empty()) {
            ex.nRE = L.readText("nRE");
            ex.chNFe = L.readText("chNFe");
            ex.qExport = L.readDecimal("qExport", 4);
        }
    }
}

void readRastro(TagScanner& L, Prod& prod) {
    prod.rastro.clear();
    for (int i = 1; !L.extractGroup(3, "rastro", "", i).empty(); ++i) {
        Rastro& r = prod.rastro.add();
        r.nLote = L.readText("nLote");
        r.qLote = L.readDecimal("qLote", 3);
        r.dFab = L.readDate("dFab");
        r.dVal = L.readDate("dVal");
        r.cAgreg = L.readText("cAgreg");
    }
}

void readVeicProd(TagScanner& L, Prod& prod) {
    // A single optional group: when it is absent, none of veicProd's fields are assigned.
    if (!L.extractGroup(3, "veicProd").empty()) {
        VeicProd& v = prod.veicProd;
        v.tpOp = L.readEnum<VehicleSaleType>("tpOp");
        v.chassi = L.readText("chassi");
        v.cCor = L.readText("cCor");
        v.xCor = L.readText("xCor");
        v.pot = L.readText("pot");
        v.cilin = L.readText("cilin");
        v.pesoL = L.readText("pesoL");
        v.pesoB = L.readText("pesoB");
        v.nSerie = L.readText("nSerie");
        v.tpComb = L.readText("tpComb");
        v.nMotor = L.readText("nMotor");
        v.CMT = L.readText("CMT");
        v.dist = L.readText("dist");
        v.anoMod = L.readInteger("anoMod");
        v.anoFab = L.readInteger("anoFab");
        v.tpPint = L.readText("tpPint");
        v.tpVeic = L.readInteger("tpVeic");
        v.espVeic = L.readInteger("espVeic");
        v.VIN = L.readText("VIN");
        v.condVeic = L.readEnum<VehicleCondition>("condVeic");
        v.cMod = L.readText("cMod");
        v.cCorDENATRAN = L.readText("cCorDENATRAN");
        v.lota = L.readInteger("lota");
        v.tpRest = L.readInteger("tpRest");
    }
}

void readMed(TagScanner& L, Prod& prod) {
    prod.med.clear();
    for (int i = 1; !L.extractGroup(3, "med", "", i).empty(); ++i) {
        Med& m = prod.med.add();
        m.cProdANVISA = L.readText("cProdANVISA");
        m.xMotivoIsencao = L.readText("xMotivoIsencao");
        m.nLote = L.readText("nLote");
        m.qLote = L.readDecimal("qLote", 3);
        m.dFab = L.readDate("dFab");
        m.dVal = L.readDate("dVal");
        m.vPMC = L.readDecimal("vPMC");
    }
}

void readArma(TagScanner& L, Prod& prod) {
    prod.arma.clear();
    for (int i = 1; !L.extractGroup(3, "arma", "", i).empty(); ++i) {
        Arma& a = prod.arma.add();
        a.tpArma = L.readEnum<WeaponType>("tpArma");
        a.nSerie = L.readText("nSerie");
        a.nCano = L.readText("nCano");
        a.descr = L.readText("descr");
    }
}

// Fuel: its group and the subgroups under it.
void readComb(TagScanner& L, Comb& comb) {
    // The fuel fields are read only when the comb group exists. The subgroups below are looked up
    // whether or not it was found.
    if (!L.extractGroup(3, "comb").empty()) {
        comb.cProdANP = L.readInteger("cProdANP");
        comb.descANP = L.readText("descANP");
        comb.pGLP = L.readDecimal("pGLP", 4);
        comb.pGNn = L.readDecimal("pGNn", 4);
        comb.pGNi = L.readDecimal("pGNi", 4);
        comb.vPart = L.readDecimal("vPart");
        comb.pMixGN = L.readDecimal("qMixGN", 4);
        comb.CODIF = L.readRawText("CODIF");
        comb.qTemp = L.readDecimal("qTemp", 4);
        comb.UFCons = L.readText("UFCons");
        comb.pBio = L.readDecimal("pBio", 4);
    }
    // The origin entries are cleared and refilled like the other lists. The optional subgroups
    // that follow are each read only when extractGroup finds them.
    comb.origComb.clear();
    for (int k = 1; !L.extractGroup(4, "origComb", "", k).empty(); ++k) {
        OrigComb& o = comb.origComb.add();
        o.indImport = L.readEnum<ImportIndicator>("indImport");
        o.cUFOrig = L.readInteger("cUFOrig");
        o.pOrig = L.readDecimal("pOrig", 4);
    }
    if (!L.extractGroup(4, "CIDE").empty()) {
        comb.CIDE.qBCProd = L.readDecimal("qBCProd", 4);
        comb.CIDE.vAliqProd = L.readDecimal("vAliqProd", 4);
        comb.CIDE.vCIDE = L.readDecimal("vCIDE");
    }
    if (!L.extractGroup(4, "encerrante").empty()) {
        comb.encerrante.nBico = L.readInteger("nBico");
        comb.encerrante.nBomba = L.readInteger("nBomba");
        comb.encerrante.nTanque = L.readInteger("nTanque");
        comb.encerrante.vEncIni = L.readDecimal("vEncIni", 3);
        comb.encerrante.vEncFin = L.readDecimal("vEncFin", 3);
    }
    if (!L.extractGroup(4, "ICMSComb").empty()) {
        comb.ICMSComb.vBCICMS = L.readDecimal("vBCICMS");
        comb.ICMSComb.vICMS = L.readDecimal("vICMS");
        comb.ICMSComb.vBCICMSST = L.readDecimal("vBCICMSST");
        comb.ICMSComb.vICMSST = L.readDecimal("vICMSST");
    }
    if (!L.extractGroup(4, "ICMSInter").empty()) {
        comb.ICMSInter.vBCICMSSTDest = L.readDecimal("vBCICMSSTDest");
        comb.ICMSInter.vICMSSTDest = L.readDecimal("vICMSSTDest");
    }
    if (!L.extractGroup(4, "ICMSCons").empty()) {
        comb.ICMSCons.vBCICMSSTCons = L.readDecimal("vBCICMSSTCons");
        comb.ICMSCons.vICMSSTCons = L.readDecimal("vICMSSTCons");
        comb.ICMSCons.UFCons = L.readText("UFCons");
    }
}

// The fields of every ICMS variant are read from the one extracted group, in a fixed order,
// whichever variant the document carries.
void readICMS(TagScanner& L, ICMS& icms) {
    if (!L.extractGroup(3, "ICMS").empty()) {
        icms.orig = L.readEnum<GoodsOrigin>("orig");
        icms.CST = L.readEnum<IcmsCst>("CST");
        icms.CSOSN = L.readEnumNumber<Csosn>("CSOSN");
        icms.modBC = L.readEnum<IcmsBaseMethod>("modBC");
        icms.pRedBC = L.readDecimal("pRedBC", 4);
        icms.vBC = L.readDecimal("vBC");
        icms.pICMS = L.readDecimal("pICMS", 4);
        icms.vICMS = L.readDecimal("vICMS");
        icms.modBCST = L.readEnum<IcmsStBaseMethod>("modBCST");
        icms.pMVAST = L.readDecimal("pMVAST", 4);
        icms.pRedBCST = L.readDecimal("pRedBCST", 4);
        icms.vBCST = L.readDecimal("vBCST");
        icms.pICMSST = L.readDecimal("pICMSST", 4);
        icms.vICMSST = L.readDecimal("vICMSST");
        icms.UFST = L.readText("UFST");
        icms.pBCOp = L.readDecimal("pBCOp", 4);
        icms.vBCSTRet = L.readDecimal("vBCSTRet");
        icms.vICMSSTRet = L.readDecimal("vICMSSTRet");
        icms.motDesICMS = L.readEnum<IcmsReliefReason>("motDesICMS");
        icms.pCredSN = L.readDecimal("pCredSN", 4);
        icms.vCredICMSSN = L.readDecimal("vCredICMSSN");
        icms.vBCSTDest = L.readDecimal("vBCSTDest");
        icms.vICMSSTDest = L.readDecimal("vICMSSTDest");
        icms.vICMSDeson = L.readDecimal("vICMSDeson");
        icms.vICMSOp = L.readDecimal("vICMSOp");
        icms.pDif = L.readDecimal("pDif", 4);
        icms.vICMSDif = L.readDecimal("vICMSDif");
        icms.vBCFCP = L.readDecimal("vBCFCP");
        icms.pFCP = L.readDecimal("pFCP", 4);
        icms.vFCP = L.readDecimal("vFCP");
        icms.vBCFCPST = L.readDecimal("vBCFCPST");
        icms.pFCPST = L.readDecimal("pFCPST", 4);
        icms.vFCPST = L.readDecimal("vFCPST");
        icms.vBCFCPSTRet = L.readDecimal("vBCFCPSTRet");
        icms.pFCPSTRet = L.readDecimal("pFCPSTRet", 4);
        icms.vFCPSTRet = L.readDecimal("vFCPSTRet");
        icms.pST = L.readDecimal("pST", 4);
        icms.pRedBCEfet = L.readDecimal("pRedBCEfet", 4);
        icms.vBCEfet = L.readDecimal("vBCEfet");
        icms.pICMSEfet = L.readDecimal("pICMSEfet", 4);
        icms.vICMSEfet = L.readDecimal("vICMSEfet");
        icms.vICMSSubstituto = L.readDecimal("vICMSSubstituto");
        icms.vICMSSTDeson = L.readDecimal("vICMSSTDeson");
        icms.motDesICMSST = L.readEnum<IcmsReliefReason>("motDesICMSST");
        icms.vFCPDif = L.readDecimal("vFCPDif");
        icms.vFCPEfet = L.readDecimal("vFCPEfet");
        icms.pFCPDif = L.readDecimal("pFCPDif", 4);
        icms.adRemICMS = L.readDecimal("adRemICMS", 4);
        icms.vICMSMono = L.readDecimal("vICMSMono");
        icms.adRemICMSReten = L.readDecimal("adRemICMSReten", 4);
        icms.vICMSMonoReten = L.readDecimal("vICMSMonoReten");
        icms.vICMSMonoDif = L.readDecimal("vICMSMonoDif");
        icms.adRemICMSRet = L.readDecimal("adRemICMSRet", 4);
        icms.vICMSMonoRet = L.readDecimal("vICMSMonoRet");
        icms.qBCMono = L.readDecimal("qBCMono", 4);
        icms.qBCMonoReten = L.readDecimal("qBCMonoReten", 4);
        icms.pRedAdRem = L.readDecimal("pRedAdRem");
        icms.motRedAdRem = L.readEnum<AdRemReductionReason>("motRedAdRem");
        icms.vICMSMonoOp = L.readDecimal("vICMSMonoOp");
        icms.qBCMonoRet = L.readDecimal("qBCMonoRet", 4);
    }
    // The partition and the substitution-retention variants carry the plain CST codes.
    if (!L.extractGroup(4, "ICMSPart").empty()) {
        // Example: CST read as Code10 with an ICMSPart group present becomes Code10Shared. Other
        // CST values are kept. ICMSST is looked up only when no ICMSPart group is found. This step
        // also runs when the ICMS group was missing, and then it tests the CST left from before.
        if (icms.CST == IcmsCst::Code10) icms.CST = IcmsCst::Code10Shared;
        else if (icms.CST == IcmsCst::Code90) icms.CST = IcmsCst::Code90Shared;
    } else if (!L.extractGroup(4, "ICMSST").empty()) {
        if (icms.CST == IcmsCst::Code41) icms.CST = IcmsCst::Code41PassedOn;
        else if (icms.CST == IcmsCst::Code60) icms.CST = IcmsCst::Code60PassedOn;
    }
}

void readICMSUFDest(TagScanner& L, ICMSUFDest& u) {
    if (!L.extractGroup(3, "ICMSUFDest").empty()) {
        u.vBCUFDest = L.readDecimal("vBCUFDest");
        u.vBCFCPUFDest = L.readDecimal("vBCFCPUFDest");
        u.pFCPUFDest = L.readDecimal("pFCPUFDest", 4);
        u.pICMSUFDest = L.readDecimal("pICMSUFDest", 4);
        u.pICMSInter = L.readDecimal("pICMSInter");
        u.pICMSInterPart = L.readDecimal("pICMSInterPart", 4);
        u.vFCPUFDest = L.readDecimal("vFCPUFDest");
        u.vICMSUFDest = L.readDecimal("vICMSUFDest");
        u.vICMSUFRemet = L.readDecimal("vICMSUFRemet");
    }
}

// Without IPITrib or IPINT the CST is the one for an untaxed exit or entry.
void readIPI(TagScanner& L, IPI& ipi, InvoiceDirection direction) {
    if (!L.extractGroup(3, "IPI").empty()) {
        ipi.clEnq = L.readText("clEnq");
        ipi.CNPJProd = L.readText("CNPJProd");
        ipi.cSelo = L.readText("cSelo");
        ipi.qSelo = L.readInteger("qSelo");
        ipi.cEnq = L.readText("cEnq");
        // Example: an inbound invoice with neither subgroup keeps Code53, and any other direction
        // keeps Code03.
        ipi.CST = direction == InvoiceDirection::Inbound ? IpiCst::Code53 : IpiCst::Code03;
        // IPITrib replaces the default CST with the one it carries, along with its base and
        // amounts.
        if (!L.extractGroup(3, "IPITrib").empty()) {
            ipi.CST = L.readEnum<IpiCst>("CST");
            ipi.vBC = L.readDecimal("vBC");
            ipi.qUnid = L.readDecimal("qUnid", 4);
            ipi.vUnid = L.readDecimal("vUnid", 4);
            ipi.pIPI = L.readDecimal("pIPI", 4);
            ipi.vIPI = L.readDecimal("vIPI");
        }
        // IPINT is checked last, so if both subgroups are found, its CST is the one kept.
        if (!L.extractGroup(3, "IPINT").empty()) ipi.CST = L.readEnum<IpiCst>("CST");
    }
}

void readII(TagScanner& L, II& ii) {
    if (!L.extractGroup(3, "II").empty()) {
        ii.vBC = L.readDecimal("vBC");
        ii.vDespAdu = L.readDecimal("vDespAdu");
        ii.vII = L.readDecimal("vII");
        ii.vIOF = L.readDecimal("vIOF");
    }
}

void readPIS(TagScanner& L, PIS& p) {
    if (!L.extractGroup(3, "PIS").empty()) {
        p.CST = L.readEnum<PisCst>("CST");
        p.vBC = L.readDecimal("vBC");
        p.pPIS = L.readDecimal("pPIS", 4);
        p.vPIS = L.readDecimal("vPIS");
        p.qBCProd = L.readDecimal("qBCProd", 4);
        p.vAliqProd = L.readDecimal("vAliqProd", 4);
    }
}

// Unlike readPIS, no CST is read here. indSomaPISST is the only enum in this group.
void readPISST(TagScanner& L, PISST& p) {
    if (!L.extractGroup(3, "PISST").empty()) {
        p.vBC = L.readDecimal("vBC");
        p.pPIS = L.readDecimal("pPIS", 4);
        p.qBCProd = L.readDecimal("qBCProd", 4);
        p.vAliqProd = L.readDecimal("vAliqProd", 4);
        p.vPIS = L.readDecimal("vPIS");
        p.indSomaPISST = L.readEnum<PisStInTotal>("indSomaPISST");
    }
}

// COFINS reads vBCProd besides qBCProd, a field readPIS does not have.
void readCOFINS(TagScanner& L, COFINS& c) {
    if (!L.extractGroup(3, "COFINS").empty()) {
        c.CST = L.readEnum<CofinsCst>("CST");
        c.vBC = L.readDecimal("vBC");
        c.pCOFINS = L.readDecimal("pCOFINS", 4);
        c.vCOFINS = L.readDecimal("vCOFINS");
        c.vBCProd = L.readDecimal("vBCProd");
        c.vAliqProd = L.readDecimal("vAliqProd", 4);
        c.qBCProd = L.readDecimal("qBCProd", 4);
    }
}

void readCOFINSST(TagScanner& L, COFINSST& c) {
    if (!L.extractGroup(3, "COFINSST").empty()) {
        c.vBC = L.readDecimal("vBC");
        c.pCOFINS = L.readDecimal("pCOFINS", 4);
        c.qBCProd = L.readDecimal("qBCProd", 4);
        c.vAliqProd = L.readDecimal("vAliqProd", 4);
        c.vCOFINS = L.readDecimal("vCOFINS");
        c.indSomaCOFINSST = L.readEnum<CofinsStInTotal>("indSomaCOFINSST");
    }
}

// The municipality and country codes (cMunFG, cMun, cPais) are read as integers; the service codes
// are read as text.
void readISSQN(TagScanner& L, ISSQN& s) {
    if (!L.extractGroup(3, "ISSQN").empty()) {
        s.vBC = L.readDecimal("vBC");
        s.vAliq = L.readDecimal("vAliq", 4);
        s.vISSQN = L.readDecimal("vISSQN");
        s.cMunFG = L.readInteger("cMunFG");
        s.cListServ = L.readText("cListServ");
        s.cSitTrib = L.readEnum<IssqnTaxSituation>("cSitTrib");
        s.vDeducao = L.readDecimal("vDeducao");
        s.vOutro = L.readDecimal("vOutro");
        s.vDescIncond = L.readDecimal("vDescIncond");
        s.vDescCond = L.readDecimal("vDescCond");
        s.vISSRet = L.readDecimal("vISSRet");
        s.indISS = L.readEnum<IssDue>("indISS");
        s.cServico = L.readText("cServico");
        s.cMun = L.readInteger("cMun");
        s.cPais = L.readInteger("cPais");
        s.nProcesso = L.readText("nProcesso");
        s.indIncentivo = L.readEnum<TaxIncentive>("indIncentivo");
    }
}

} // namespace

// quote is the attribute quote character found by readDocument. It is needed both to cut the item
// number out of the start tag and to rebuild that tag for extractGroup.
void XmlReader::readItems(char quote) {
    TagScanner& L = scanner;
    const std::string_view T = L.baseText();
    // The block runs from the first item start to the first "<total". If either is missing, or the
    // totals come first, the block stays empty and no item is read.
    const std::size_t start = findText(T, "<det nItem=");
    const std::size_t total = findText(T, "<total");
    std::string_view block;
    if (start != npos && total != npos && total > start) block = T.substr(start, total - start);
    // Each "\r\n" pair is dropped, while a lone '\r' or '\n' is kept. Example: "a\r\nb" becomes
    // "ab".
    if (findText(block, "\r\n") != npos) {
        std::string withoutBreaks;
        withoutBreaks.reserve(block.size());
        for (std::size_t k = 0; k < block.size(); ++k) {
            if (block[k] == '\r' && k + 1 < block.size() && block[k + 1] == '\n') {
                ++k;
                continue;
            }
            withoutBreaks += block[k];
        }
        // The stripped copy is given to keepText so that the views ItemBlock hands out stay valid
        // while the items are read.
        block = L.keepText(std::move(withoutBreaks));
    }

    ItemBlock walker(L, block);
    std::string_view item = walker.next();
    // document.det is emptied even when the block holds no items.
    document.det.clear();
    while (!item.empty()) {
        // From here on, the scanner's reads see only this item's text.
        L.setBaseText(item);
        // Skips "nItem=" and the opening quote. Example: in <det nItem="12">, "nItem=" is at 5, so
        // k = 12. The closing quote is then found at 14, giving the text "12".
        const std::size_t k = findText(item, "nItem=") + 7;
        const std::size_t q = k <= item.size() ? item.find(quote, k) : npos;
        // Without a closing quote, toInt is given an empty view.
        const std::int32_t nItem = TagScanner::toInt(q == npos ? std::string_view{} : item.substr(k, q - k));
        // The next item is taken now, before the current one is read. The loop ends once this
        // comes back empty.
        item = walker.next();

        std::string itemTag = "det nItem=";
        itemTag += quote;
        itemTag += std::to_string(nItem);
        itemTag += quote;
        // Example: with '"' as quote and nItem 12, the tag asked for is det nItem="12", extracted
        // at depth 1 with "det" as its third argument.
        L.extractGroup(1, TagName(std::string_view(itemTag)), "det");
        Det& det = document.det.add();
        det.prod.nItem = nItem;
        det.infAdProd = L.readText("infAdProd");
        readItem(det);
    }
    // Later section readers such as readTotal extract their groups from the restored
    // whole-document text.
    L.restoreBaseText();
}


void XmlReader::readItem(Det& det) {
    TagScanner& L = scanner;
    // The prod group's presence only decides whether the plain product fields are read. readProd
    // still looks up every product subgroup either way.
    readProd(det.prod, !L.extractGroup(2, "prod").empty());
    if (!L.extractGroup(2, "imposto").empty()) det.imposto.vTotTrib = L.readDecimal("vTotTrib");
    // Taxes are read when the scanner has no field filter or the filter says it reads taxes. This
    // holds whether or not the imposto group was found.
    if (!L.fields() || L.fields()->readsTaxes()) readImposto(det.imposto, document.ide);

    if (!L.extractGroup(2, "impostoDevol").empty()) det.pDevol = L.readDecimal("pDevol");
    // This IPI lookup comes after impostoDevol and reads only vIPIDevol, into det itself rather
    // than into imposto.
    if (!L.extractGroup(3, "IPI").empty()) det.vIPIDevol = L.readDecimal("vIPIDevol");

    // The returned group is not checked; the call is made only for its effect on the scanner
    // before the obsCont and obsFisco lookups.
    L.extractGroup(2, "obsItem");
    if (!L.extractGroup(3, "obsCont").empty()) readObs(L, det.obsCont);
    if (!L.extractGroup(3, "obsFisco").empty()) readObs(L, det.obsFisco);

    if (!L.extractGroup(2, "vItem").empty()) det.vItem = L.readDecimal("vItem");
    // The referenced key is read raw and the item number as an integer, and only when the group
    // exists.
    if (!L.extractGroup(2, "DFeReferenciado").empty()) {
        det.DFeReferenciado.chaveAcesso = L.readRawText("chaveAcesso");
        det.DFeReferenciado.nItem = L.readInteger("nItem");
    }
}

void XmlReader::readProd(Prod& prod, bool present) {
    TagScanner& L = scanner;
    // layoutVersion is read from infNFe, which readDocument fills before readItems runs.
    if (present) readProdFields(L, prod, document.infNFe.layoutVersion());
    readNVE(L, prod);
    readDI(L, prod);
    readDetExport(L, prod);
    readRastro(L, prod);
    readVeicProd(L, prod);
    readMed(L, prod);
    readArma(L, prod);
    readComb(L, prod.comb);
}

void XmlReader::readImposto(Imposto& imposto, const Ide& ide) {
    TagScanner& L = scanner;
    readICMS(L, imposto.ICMS);
    readICMSUFDest(L, imposto.ICMSUFDest);
    // IPI needs ide.tpNF for its default CST, so readIde must have run first, as readDocument
    // ensures. The reform taxes are read last.
    readIPI(L, imposto.IPI, ide.tpNF);
    readII(L, imposto.II);
    readPIS(L, imposto.PIS);
    readPISST(L, imposto.PISST);
    readCOFINS(L, imposto.COFINS);
    readCOFINSST(L, imposto.COFINSST);
    readISSQN(L, imposto.ISSQN);
    readImpostoReform(imposto);
}

} // namespace quiral::nfe
