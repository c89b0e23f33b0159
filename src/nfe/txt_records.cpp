/*
 * Turns each record of the TXT layout into writes on the NFe model, through one handler per group
 * of record ids. recordReaders builds, once, a table from record id to handler. Several ids share
 * a handler when their layouts carry the same fields, and the handler tells them apart by c.id.
 * Handlers that fill item data work on det.back(), so an H record must come first in each item. A
 * record that adds a list entry (I18, I50, X26, YA01 ...) must precede the records that fill that
 * entry's children through back(). Handlers for tax groups that several records fill use
 * readIfPresent, so those records add to each other's values.
 */
#include "nfe/txt_records.h"

#include <initializer_list>
#include <string>

#include "nfe/txt_reform_records.h"
#include "nfe/txt_values.h"

namespace quiral::nfe::txt {
namespace {

// Reads every address field of an emitter or recipient record into e. Afterwards, when cPais reads
// as 0, the country is set to Brazil.
void readAddress(const RecordContext& c, Endereco& e) {
    c.read(e.xLgr, "xLgr");
    c.read(e.nro, "nro");
    c.read(e.xCpl, "xCpl");
    c.read(e.xBairro, "xBairro");
    c.read(e.cMun, "cMun");
    c.read(e.xMun, "xMun");
    c.read(e.UF, "UF");
    c.read(e.CEP, "CEP");
    c.read(e.cPais, "cPais");
    c.read(e.xPais, "xPais");
    c.read(e.fone, "fone");
    // The default also overwrites any xPais the record carried, because the check looks only at
    // the code. For example, cPais empty and xPais "X" ends as 1058 / "BRASIL".
    if (e.cPais == 0) {
        e.cPais = 1058;
        e.xPais = "BRASIL";
    }
}

// One handler for the F/G records and their sub-records, picked by record id. The main record
// carries the address. The "02" form carries the CNPJ, the "02A" form the CPF, and any other form
// (such as "F02B") the name.
void readLocal(const RecordContext& c, Local& l) {
    if (c.id == "F" || c.id == "G") {
        c.read(l.xLgr, "xLgr");
        c.read(l.nro, "nro");
        c.read(l.xCpl, "xCpl");
        c.read(l.xBairro, "xBairro");
        c.read(l.cMun, "cMun");
        c.read(l.xMun, "xMun");
        c.read(l.UF, "UF");
        c.read(l.CEP, "CEP");
        c.read(l.cPais, "cPais");
        c.read(l.xPais, "xPais");
        c.read(l.fone, "fone");
        c.read(l.email, "email");
        c.read(l.IE, "IE");
    } else if (c.id.ends_with("02")) {
        c.read(l.CNPJCPF, "CNPJ");
    } else if (c.id.ends_with("02A")) {
        c.read(l.CNPJCPF, "CPF");
    } else {
        c.read(l.xNome, "xNome");
    }
}

// Fills ide from the B record. The fields read depend on the layout version.
void readB(const RecordContext& c) {
    Ide& ide = c.nfe.ide;
    c.read(ide.cUF, "cUF");
    c.read(ide.cNF, "cNF");
    c.read(ide.natOp, "natOp");
    // Below 4.0 the payment indicator lives on B. From 4.0 on it comes from each YA01 payment
    // record instead.
    if (c.version < 4) c.read(ide.indPag, "indPag");
    c.read(ide.mod, "mod");
    c.read(ide.serie, "serie");
    c.read(ide.nNF, "nNF");
    // Before 3.10 the emission and exit dates and the exit time are separate fields. From 3.10 on,
    // dhEmi and dhSaiEnt carry date and time together in the same members. Example: "3.10" gives
    // 3.1, which is not below 3.1, so the dh fields are read.
    if (c.version < 3.1) {
        c.readDate(ide.dEmi, "dEmi");
        c.readDate(ide.dSaiEnt, "dSaiEnt");
        c.readTime(ide.hSaiEnt, "hSaiEnt");
    } else {
        c.readDateTime(ide.dEmi, "dhEmi");
        c.readDateTime(ide.dSaiEnt, "dhSaiEnt");
    }
    c.read(ide.tpNF, "tpNF");
    c.read(ide.idDest, "idDest");
    c.read(ide.cMunFG, "cMunFG");
    c.read(ide.tpImp, "tpImp");
    c.read(ide.tpEmis, "tpEmis");
    c.read(ide.cDV, "cDV");
    c.read(ide.tpAmb, "tpAmb");
    c.read(ide.finNFe, "finNFe");
    c.read(ide.indFinal, "indFinal");
    c.read(ide.indPres, "indPres");
    c.read(ide.procEmi, "procEmi");
    c.read(ide.verProc, "verProc");
    c.readDateTime(ide.dhCont, "dhCont");
    c.read(ide.xJust, "xJust");
    if (c.version >= 4) {
        // Only the forms with indIntermed and the tax reform's forms of B name these fields.
        c.read(ide.indIntermed, "indIntermed");
        c.read(ide.cMunFGIBS, "cMunFGIBS");
        c.readDate(ide.dPrevEntrega, "dPrevEntrega");
        c.read(ide.tpNFDebito, "tpNFDebito");
        c.read(ide.tpNFCredito, "tpNFCredito");
        // Writers put "00" in the slot of the kind the note is not: no value.
        if (ide.tpNFDebito == "00") ide.tpNFDebito.clear();
        if (ide.tpNFCredito == "00") ide.tpNFCredito.clear();
    }
}

// Each reference record appends a new NFref entry. The key is read raw, so only its leading blanks
// are removed.
void readRefNFe(const RecordContext& c) { c.readRaw(c.nfe.ide.NFref.add().refNFe, "refNFe"); }

// Appends a referenced model-1 note. AAMM and CNPJ are kept raw, not trimmed or decoded.
void readRefNF(const RecordContext& c) {
    RefNF& ref = c.nfe.ide.NFref.add().refNF;
    c.read(ref.cUF, "cUF");
    c.readRaw(ref.AAMM, "AAMM");
    c.readRaw(ref.CNPJ, "CNPJ");
    c.read(ref.mod, "mod");
    c.read(ref.serie, "serie");
    c.read(ref.nNF, "nNF");
}

// Appends a referenced producer note. Its CNPJ or CPF comes later, from a B20D/B20E (BA13/BA14)
// record that fills this same entry.
void readRefNFP(const RecordContext& c) {
    NFref& nfref = c.nfe.ide.NFref.add();
    RefNFP& ref = nfref.refNFP;
    c.read(ref.cUF, "cUF");
    c.readRaw(ref.AAMM, "AAMM");
    c.read(ref.IE, "IE");
    c.read(ref.mod, "mod");
    c.read(ref.serie, "serie");
    c.read(ref.nNF, "nNF");
    // From 3.10 on, the same record also names refCTe. It is stored on the entry just added.
    if (c.version >= 3.1) c.readRaw(nfref.refCTe, "refCTe");
}

// Completes the last reference added. It does nothing when no reference exists, instead of failing
// on back(). B20D/BA13 give the CNPJ, and B20E/BA14 give the CPF.
void readRefNFPCNPJ(const RecordContext& c) {
    if (c.nfe.ide.NFref.empty()) return;
    c.read(c.nfe.ide.NFref.back().refNFP.CNPJCPF, c.id == "B20D" || c.id == "BA13" ? "CNPJ" : "CPF");
}

void readRefCTe(const RecordContext& c) { c.readRaw(c.nfe.ide.NFref.add().refCTe, "refCTe"); }

void readRefECF(const RecordContext& c) {
    RefECF& ref = c.nfe.ide.NFref.add().refECF;
    c.read(ref.mod, "mod");
    c.read(ref.nECF, "nECF");
    c.read(ref.nCOO, "nCOO");
}

// Reads the emitter. CNPJCPF takes the CNPJ when the C record's layout gives a non-empty one, and
// otherwise its CPF.
void readC(const RecordContext& c) {
    Emit& emit = c.nfe.emit;
    c.read(emit.xNome, "xNome");
    c.read(emit.xFant, "xFant");
    c.read(emit.IE, "IE");
    c.read(emit.IEST, "IEST");
    c.read(emit.IM, "IM");
    c.read(emit.CNAE, "CNAE");
    c.read(emit.CRT, "CRT");
    emit.CNPJCPF = c.cnpjOrCpf();
}

// A C02 (CNPJ) or C02A (CPF) record only fills the document number when C left it empty. A value
// already read from C wins.
void readC02(const RecordContext& c) {
    if (c.nfe.emit.CNPJCPF.empty()) c.read(c.nfe.emit.CNPJCPF, c.id == "C02" ? "CNPJ" : "CPF");
}

void readC05(const RecordContext& c) { readAddress(c, c.nfe.emit.enderEmit); }

void readD(const RecordContext& c) {
    Avulsa& a = c.nfe.avulsa;
    c.read(a.CNPJ, "CNPJ");
    c.read(a.xOrgao, "xOrgao");
    c.read(a.matr, "matr");
    c.read(a.xAgente, "xAgente");
    c.read(a.fone, "fone");
    c.read(a.UF, "UF");
    c.read(a.nDAR, "nDAR");
    c.readDate(a.dEmi, "dEmi");
    c.read(a.vDAR, "vDAR");
    c.read(a.repEmi, "repEmi");
    c.readDate(a.dPag, "dPag");
}

// Reads the recipient's name and registrations. The document number comes from E02/E03/E03A.
void readE(const RecordContext& c) {
    Dest& dest = c.nfe.dest;
    c.read(dest.xNome, "xNome");
    c.read(dest.indIEDest, "indIEDest");
    c.read(dest.IE, "IE");
    c.read(dest.ISUF, "ISUF");
    c.read(dest.IM, "IM");
    c.read(dest.email, "email");
}

// E02 gives the CNPJ and E03 gives the CPF. E03A, and any other id bound here, gives the foreign
// id instead.
void readE02(const RecordContext& c) {
    if (c.id == "E02") c.read(c.nfe.dest.CNPJCPF, "CNPJ");
    else if (c.id == "E03") c.read(c.nfe.dest.CNPJCPF, "CPF");
    else c.read(c.nfe.dest.idEstrangeiro, "idEstrangeiro");
}

void readE05(const RecordContext& c) { readAddress(c, c.nfe.dest.enderDest); }
void readF(const RecordContext& c) { readLocal(c, c.nfe.retirada); }
void readG(const RecordContext& c) { readLocal(c, c.nfe.entrega); }

// Each GA02 (CNPJ) or GA03 (CPF) record appends one more party allowed to fetch the XML.
void readGA(const RecordContext& c) { c.read(c.nfe.autXML.add().CNPJCPF, c.id == "GA02" ? "CNPJ" : "CPF"); }

// Starts a new item. Every item-level handler below writes to det.back(), so it fills this item
// until the next H. Example: the third H gets nItem 3, whatever its own NItem field says.
void readH(const RecordContext& c) {
    Det& det = c.nfe.det.add();
    // Items are numbered by their position; the NItem field of the record is not read.
    det.prod.nItem = c.nfe.det.count();
    c.read(det.infAdProd, "infAdProd");
}

void readI(const RecordContext& c) {
    Prod& p = c.prod();
    c.read(p.cProd, "cProd");
    c.read(p.cEAN, "cEAN");
    c.read(p.xProd, "xProd");
    c.read(p.NCM, "NCM");
    c.read(p.EXTIPI, "EXTIPI");
    // The CFOP is read raw, without entity decoding or trimming of trailing blanks.
    c.readRaw(p.CFOP, "CFOP");
    c.read(p.uCom, "uCom");
    c.read(p.qCom, "qCom");
    c.read(p.vUnCom, "vUnCom");
    c.read(p.vProd, "vProd");
    c.read(p.cEANTrib, "cEANTrib");
    c.read(p.uTrib, "uTrib");
    c.read(p.qTrib, "qTrib");
    c.read(p.vUnTrib, "vUnTrib");
    c.read(p.vFrete, "vFrete");
    c.read(p.vSeg, "vSeg");
    c.read(p.vDesc, "vDesc");
    c.read(p.vOutro, "vOutro");
    c.read(p.indTot, "indTot");
    c.read(p.xPed, "xPed");
    c.read(p.nItemPed, "nItemPed");
    c.read(p.nFCI, "nFCI");
    // Scale indicator, manufacturer CNPJ and benefit code are read only for 4.0 and later.
    if (c.version >= 4) {
        c.read(p.indEscala, "indEscala");
        c.read(p.CNPJFab, "CNPJFab");
        c.read(p.cBenef, "cBenef");
    }
}

// Each I05A appends one NVE code to the current item.
void readI05A(const RecordContext& c) { c.read(c.prod().NVE.add().NVE, "NVE"); }
void readI05C(const RecordContext& c) { c.read(c.prod().CEST, "CEST"); }

// Appends an import declaration to the current item. Its additions come from the I25 records that
// follow.
void readI18(const RecordContext& c) {
    DI& di = c.prod().DI.add();
    c.read(di.nDI, "nDI");
    c.readDate(di.dDI, "dDI");
    c.read(di.xLocDesemb, "xLocDesemb");
    c.read(di.UFDesemb, "UFDesemb");
    c.readDate(di.dDesemb, "dDesemb");
    c.read(di.tpViaTransp, "tpViaTransp");
    c.read(di.vAFRMM, "vAFRMM");
    c.read(di.tpIntermedio, "tpIntermedio");
    c.read(di.CNPJ, "CNPJ");
    c.read(di.UFTerceiro, "UFTerceiro");
    c.read(di.cExportador, "cExportador");
}

void readI25(const RecordContext& c) {
    // Appends the addition to the last DI of the current item. An I25 with no earlier I18 in that
    // item has no DI to reach.
    Adi& adi = c.prod().DI.back().adi.add();
    c.read(adi.nAdicao, "nAdicao");
    c.read(adi.nSeqAdic, "nSeqAdic");
    c.read(adi.cFabricante, "cFabricante");
    c.read(adi.vDescDI, "vDescDI");
    c.read(adi.nDraw, "nDraw");
}

// Each I50 appends an export detail holding only its drawback number.
void readI50(const RecordContext& c) { c.read(c.prod().detExport.add().nDraw, "nDraw"); }

void readI52(const RecordContext& c) {
    // I52 completes the export detail that the last I50 appended. It does not create one.
    DetExport& d = c.prod().detExport.back();
    c.read(d.nRE, "nRE");
    c.read(d.chNFe, "chNFe");
    c.read(d.qExport, "qExport");
}

void readI80(const RecordContext& c) {
    // Each I80 appends one batch to the current item's traceability list.
    Rastro& r = c.prod().rastro.add();
    c.read(r.nLote, "nLote");
    c.read(r.qLote, "qLote");
    c.readDate(r.dFab, "dFab");
    c.readDate(r.dVal, "dVal");
    c.read(r.cAgreg, "cAgreg");
}

void readJ(const RecordContext& c) {
    // J and JA share this handler. veicProd is a single member, so a second vehicle record in one
    // item overwrites the first.
    VeicProd& v = c.prod().veicProd;
    c.read(v.tpOp, "tpOp");
    c.read(v.chassi, "chassi");
    c.read(v.cCor, "cCor");
    c.read(v.xCor, "xCor");
    c.read(v.pot, "pot");
    c.read(v.cilin, "cilin");
    c.read(v.pesoL, "pesoL");
    c.read(v.pesoB, "pesoB");
    c.read(v.nSerie, "nSerie");
    c.read(v.tpComb, "tpComb");
    c.read(v.nMotor, "nMotor");
    c.read(v.CMT, "CMT");
    c.read(v.dist, "dist");
    c.read(v.anoMod, "anoMod");
    c.read(v.anoFab, "anoFab");
    c.read(v.tpPint, "tpPint");
    c.read(v.tpVeic, "tpVeic");
    c.read(v.espVeic, "espVeic");
    c.read(v.VIN, "VIN");
    c.read(v.condVeic, "condVeic");
    c.read(v.cMod, "cMod");
    c.read(v.cCorDENATRAN, "cCorDENATRAN");
    c.read(v.lota, "lota");
    c.read(v.tpRest, "tpRest");
}

void readK(const RecordContext& c) {
    // Each K record appends one medicine to the current item.
    Med& m = c.prod().med.add();
    c.read(m.cProdANVISA, "cProdANVISA");
    c.read(m.xMotivoIsencao, "xMotivoIsencao");
    c.read(m.nLote, "nLote");
    c.read(m.qLote, "qLote");
    c.readDate(m.dFab, "dFab");
    c.readDate(m.dVal, "dVal");
    c.read(m.vPMC, "vPMC");
}

void readL(const RecordContext& c) {
    Arma& a = c.prod().arma.add();
    c.read(a.tpArma, "tpArma");
    // Serial and barrel numbers are read as integers and then turned back into text. Only their
    // digits survive, and leading zeros are dropped: "00123" is stored as "123".
    a.nSerie = std::to_string(c.r.readInteger("nSerie"));
    a.nCano = std::to_string(c.r.readInteger("nCano"));
    c.read(a.descr, "descr");
}

// L01 and LA both fill the item's single fuel group. A second fuel record in the same item
// overwrites the first.
void readComb(const RecordContext& c) {
    Comb& comb = c.prod().comb;
    c.read(comb.cProdANP, "cProdANP");
    c.read(comb.descANP, "descANP");
    c.read(comb.pGLP, "pGLP");
    c.read(comb.pGNn, "pGNn");
    c.read(comb.pGNi, "pGNi");
    c.read(comb.vPart, "vPart");
    c.read(comb.pMixGN, "pMixGN");
    c.readRaw(comb.CODIF, "CODIF");
    c.read(comb.qTemp, "qTemp");
    c.read(comb.UFCons, "UFCons");
}

void readCIDE(const RecordContext& c) {
    // L105 and LA07 both write the fuel's CIDE.
    CIDE& cide = c.prod().comb.CIDE;
    c.read(cide.qBCProd, "qBCProd");
    c.read(cide.vAliqProd, "vAliqProd");
    c.read(cide.vCIDE, "vCIDE");
}

void readEncerrante(const RecordContext& c) {
    // LA1 and LA11 both write the pump meter readings of the fuel.
    Encerrante& e = c.prod().comb.encerrante;
    c.read(e.nBico, "nBico");
    c.read(e.nBomba, "nBomba");
    c.read(e.nTanque, "nTanque");
    c.read(e.vEncIni, "vEncIni");
    c.read(e.vEncFin, "vEncFin");
}

void readLB(const RecordContext& c) { c.read(c.prod().nRECOPI, "nRECOPI"); }

void readL109(const RecordContext& c) {
    // Fuel ICMS values of the L109 record.
    ICMSComb& i = c.prod().comb.ICMSComb;
    c.read(i.vBCICMS, "vBCICMS");
    c.read(i.vICMS, "vICMS");
    c.read(i.vBCICMSST, "vBCICMSST");
    c.read(i.vICMSST, "vICMSST");
}

void readL114(const RecordContext& c) {
    ICMSInter& i = c.prod().comb.ICMSInter;
    c.read(i.vBCICMSSTDest, "vBCICMSSTDest");
    c.read(i.vICMSSTDest, "vICMSSTDest");
}

void readL117(const RecordContext& c) {
    ICMSCons& i = c.prod().comb.ICMSCons;
    c.read(i.vBCICMSSTCons, "vBCICMSSTCons");
    c.read(i.vICMSSTCons, "vICMSSTCons");
    c.read(i.UFCons, "UFCons");
}

// The approximate total of taxes of the item.
void readM(const RecordContext& c) { c.read(c.imposto().vTotTrib, "vTotTrib"); }

// All N records share this handler. Each field uses a plain read, not readIfPresent, so every
// listed member is assigned. A second N record in the same item replaces what the first gave.
void readICMS(const RecordContext& c) {
    ICMS& icms = c.imposto().ICMS;
    c.read(icms.orig, "orig");
    c.read(icms.CST, "CST");
    // The partition (N10a) and the repassed ST (N10b) have no codes of their own.
    if (c.id == "N10A") {
        // Example: an N10A record with CST 10 is stored as Code10Shared, and one with CST 90 as
        // Code90Shared. Any other CST is kept.
        if (icms.CST == IcmsCst::Code10) icms.CST = IcmsCst::Code10Shared;
        else if (icms.CST == IcmsCst::Code90) icms.CST = IcmsCst::Code90Shared;
    } else if (c.id == "N10B") {
        // An N10B record with CST 41 or 60 becomes the matching PassedOn code. Other codes are
        // kept.
        if (icms.CST == IcmsCst::Code41) icms.CST = IcmsCst::Code41PassedOn;
        else if (icms.CST == IcmsCst::Code60) icms.CST = IcmsCst::Code60PassedOn;
    }
    c.read(icms.CSOSN, "CSOSN");
    c.read(icms.modBC, "modBC");
    c.read(icms.pRedBC, "pRedBC");
    c.read(icms.vBC, "vBC");
    c.read(icms.pICMS, "pICMS");
    c.read(icms.vICMSOp, "vICMSOp");
    c.read(icms.pDif, "pDif");
    c.read(icms.vICMSDif, "vICMSDif");
    c.read(icms.vICMS, "vICMS");
    c.read(icms.modBCST, "modBCST");
    c.read(icms.pMVAST, "pMVAST");
    c.read(icms.pRedBCST, "pRedBCST");
    c.read(icms.vBCST, "vBCST");
    c.read(icms.pICMSST, "pICMSST");
    c.read(icms.vICMSST, "vICMSST");
    c.read(icms.UFST, "UFST");
    c.read(icms.pBCOp, "pBCOp");
    c.read(icms.vBCSTRet, "vBCSTRet");
    c.read(icms.vICMSSTRet, "vICMSSTRet");
    c.read(icms.motDesICMS, "motDesICMS");
    c.read(icms.pCredSN, "pCredSN");
    c.read(icms.vCredICMSSN, "vCredICMSSN");
    c.read(icms.vBCSTDest, "vBCSTDest");
    // The N10b layouts carry vICMSSTDest beside vBCSTDest; without it the value would be lost.
    c.read(icms.vICMSSTDest, "vICMSSTDest");
    c.read(icms.vICMSDeson, "vICMSDeson");
    c.read(icms.pFCP, "pFCP");
    c.read(icms.vFCP, "vFCP");
    c.read(icms.vBCFCP, "vBCFCP");
    c.read(icms.vBCFCPST, "vBCFCPST");
    c.read(icms.pFCPST, "pFCPST");
    c.read(icms.vFCPST, "vFCPST");
    c.read(icms.pST, "pST");
    c.read(icms.vICMSSubstituto, "vICMSSubstituto");
    c.read(icms.vBCFCPSTRet, "vBCFCPSTRet");
    c.read(icms.pFCPSTRet, "pFCPSTRet");
    c.read(icms.vFCPSTRet, "vFCPSTRet");
    c.read(icms.pRedBCEfet, "pRedBCEfet");
    c.read(icms.vBCEfet, "vBCEfet");
    c.read(icms.pICMSEfet, "pICMSEfet");
    c.read(icms.vICMSEfet, "vICMSEfet");
}

// Interstate destination-share values of the current item.
void readNA(const RecordContext& c) {
    ICMSUFDest& u = c.imposto().ICMSUFDest;
    c.read(u.vBCUFDest, "vBCUFDest");
    c.read(u.vBCFCPUFDest, "vBCFCPUFDest");
    c.read(u.pFCPUFDest, "pFCPUFDest");
    c.read(u.pICMSUFDest, "pICMSUFDest");
    c.read(u.pICMSInter, "pICMSInter");
    c.read(u.pICMSInterPart, "pICMSInterPart");
    c.read(u.vFCPUFDest, "vFCPUFDest");
    c.read(u.vICMSUFDest, "vICMSUFDest");
    c.read(u.vICMSUFRemet, "vICMSUFRemet");
}

// General IPI data from the O record. The taxed or non-taxed part comes from O07/O08/O10/O11.
void readO(const RecordContext& c) {
    IPI& ipi = c.imposto().IPI;
    c.read(ipi.clEnq, "clEnq");
    c.read(ipi.CNPJProd, "CNPJProd");
    c.read(ipi.cSelo, "cSelo");
    c.read(ipi.qSelo, "qSelo");
    c.read(ipi.cEnq, "cEnq");
}

// O07 and O08 give the CST. O10 gives the value-based base and rate, and O11 the unit-based
// quantity and value. Every id except O08 may give vIPI. Because readIfPresent is used, an O07
// followed by an O10 keeps the CST from O07 and adds base, rate and value.
void readIPITrib(const RecordContext& c) {
    IPI& ipi = c.imposto().IPI;
    if (c.id == "O07" || c.id == "O08") c.readIfPresent(ipi.CST, "CST");
    if (c.id == "O10") {
        c.readIfPresent(ipi.vBC, "vBC");
        c.readIfPresent(ipi.pIPI, "pIPI");
    } else if (c.id == "O11") {
        c.readIfPresent(ipi.qUnid, "qUnid");
        c.readIfPresent(ipi.vUnid, "vUnid");
    }
    if (c.id != "O08") c.readIfPresent(ipi.vIPI, "vIPI");
}

void readP(const RecordContext& c) {
    II& ii = c.imposto().II;
    c.read(ii.vBC, "vBC");
    c.read(ii.vDespAdu, "vDespAdu");
    c.read(ii.vII, "vII");
    c.read(ii.vIOF, "vIOF");
}

// True for three-character ids whose second character is '0' and third is '2' to '5'. "Q04" and
// "S02" pass. "Q07" and "Q10" fail, so those records never touch the CST.
bool isCstRecord(const std::string& id) { return id.size() == 3 && id[1] == '0' && id[2] >= '2' && id[2] <= '5'; }

// Q02..Q05 may set the CST, and every Q record may set the amounts its layout carries. A Q05
// followed by a Q07 or Q10 therefore builds one PIS group.
void readPIS(const RecordContext& c) {
    PIS& pis = c.imposto().PIS;
    if (isCstRecord(c.id)) c.readIfPresent(pis.CST, "CST");
    c.readIfPresent(pis.vBC, "vBC");
    c.readIfPresent(pis.pPIS, "pPIS");
    c.readIfPresent(pis.vPIS, "vPIS");
    c.readIfPresent(pis.qBCProd, "qBCProd");
    c.readIfPresent(pis.vAliqProd, "vAliqProd");
}

// R, R02 and R04 fill PIS ST. Each record fills only the fields its layout names, and there is no
// CST.
void readPISST(const RecordContext& c) {
    PISST& pis = c.imposto().PISST;
    c.readIfPresent(pis.vBC, "vBC");
    c.readIfPresent(pis.pPIS, "pPIS");
    c.readIfPresent(pis.qBCProd, "qBCProd");
    c.readIfPresent(pis.vAliqProd, "vAliqProd");
    c.readIfPresent(pis.vPIS, "vPIS");
}

// Same scheme as PIS: S02..S05 may set the CST, and S07/S09 add only amounts.
void readCOFINS(const RecordContext& c) {
    COFINS& cofins = c.imposto().COFINS;
    if (isCstRecord(c.id)) c.readIfPresent(cofins.CST, "CST");
    c.readIfPresent(cofins.vBC, "vBC");
    c.readIfPresent(cofins.pCOFINS, "pCOFINS");
    c.readIfPresent(cofins.vCOFINS, "vCOFINS");
    c.readIfPresent(cofins.qBCProd, "qBCProd");
    c.readIfPresent(cofins.vAliqProd, "vAliqProd");
}

// T, T02 and T04 fill COFINS ST through readIfPresent, so values accumulate across them.
void readCOFINSST(const RecordContext& c) {
    COFINSST& cofins = c.imposto().COFINSST;
    c.readIfPresent(cofins.vBC, "vBC");
    c.readIfPresent(cofins.pCOFINS, "pCOFINS");
    c.readIfPresent(cofins.qBCProd, "qBCProd");
    c.readIfPresent(cofins.vAliqProd, "vAliqProd");
    c.readIfPresent(cofins.vCOFINS, "vCOFINS");
}

// ISSQN of the current item. Each field assignment replaces any earlier value.
void readU(const RecordContext& c) {
    ISSQN& iss = c.imposto().ISSQN;
    c.read(iss.vBC, "vBC");
    c.read(iss.vAliq, "vAliq");
    c.read(iss.vISSQN, "vISSQN");
    c.read(iss.cMunFG, "cMunFG");
    c.read(iss.cListServ, "cListServ");
    c.read(iss.vDeducao, "vDeducao");
    c.read(iss.vOutro, "vOutro");
    c.read(iss.vDescIncond, "vDescIncond");
    c.read(iss.vDescCond, "vDescCond");
    c.read(iss.vISSRet, "vISSRet");
    c.read(iss.indISS, "indISS");
    c.read(iss.cServico, "cServico");
    c.read(iss.cMun, "cMun");
    c.read(iss.cPais, "cPais");
    c.read(iss.nProcesso, "nProcesso");
    c.read(iss.indIncentivo, "indIncentivo");
    c.read(iss.cSitTrib, "cSitTrib");
}

// UA gives the returned percentage of the current item. UA03, accepted also as "UA3", gives the
// returned IPI.
void readUA(const RecordContext& c) { c.read(c.item().pDevol, "pDevol"); }
void readUA3(const RecordContext& c) { c.read(c.item().vIPIDevol, "vIPIDevol"); }

// The note's ICMS totals, all from the single W02 record.
void readW02(const RecordContext& c) {
    ICMSTot& t = c.nfe.total.ICMSTot;
    c.read(t.vBC, "vBC");
    c.read(t.vICMS, "vICMS");
    c.read(t.vICMSDeson, "vICMSDeson");
    c.read(t.vFCP, "vFCP");
    c.read(t.vBCST, "vBCST");
    c.read(t.vST, "vST");
    c.read(t.vFCPST, "vFCPST");
    c.read(t.vFCPSTRet, "vFCPSTRet");
    c.read(t.vProd, "vProd");
    c.read(t.vFrete, "vFrete");
    c.read(t.vSeg, "vSeg");
    c.read(t.vDesc, "vDesc");
    c.read(t.vII, "vII");
    c.read(t.vIPI, "vIPI");
    c.read(t.vIPIDevol, "vIPIDevol");
    c.read(t.vPIS, "vPIS");
    c.read(t.vCOFINS, "vCOFINS");
    c.read(t.vOutro, "vOutro");
    c.read(t.vNF, "vNF");
    c.read(t.vTotTrib, "vTotTrib");
}

// W04C gives vFCPUFDest and W04E gives vICMSUFDest. Any other id bound here (W04G) gives
// vICMSUFRemet.
void readW04(const RecordContext& c) {
    ICMSTot& t = c.nfe.total.ICMSTot;
    if (c.id == "W04C") c.read(t.vFCPUFDest, "vFCPUFDest");
    else if (c.id == "W04E") c.read(t.vICMSUFDest, "vICMSUFDest");
    else c.read(t.vICMSUFRemet, "vICMSUFRemet");
}

void readW17(const RecordContext& c) {
    ISSQNtot& t = c.nfe.total.ISSQNtot;
    c.read(t.vServ, "vServ");
    c.read(t.vBC, "vBC");
    c.read(t.vISS, "vISS");
    c.read(t.vPIS, "vPIS");
    c.read(t.vCOFINS, "vCOFINS");
    c.readDate(t.dCompet, "dCompet");
    c.read(t.vDeducao, "vDeducao");
    c.read(t.vOutro, "vOutro");
    c.read(t.vDescIncond, "vDescIncond");
    c.read(t.vDescCond, "vDescCond");
    c.read(t.vISSRet, "vISSRet");
    c.read(t.cRegTrib, "cRegTrib");
}

void readW23(const RecordContext& c) {
    RetTrib& t = c.nfe.total.retTrib;
    c.read(t.vRetPIS, "vRetPIS");
    c.read(t.vRetCOFINS, "vRetCOFINS");
    c.read(t.vRetCSLL, "vRetCSLL");
    c.read(t.vBCIRRF, "vBCIRRF");
    c.read(t.vIRRF, "vIRRF");
    c.read(t.vBCRetPrev, "vBCRetPrev");
    c.read(t.vRetPrev, "vRetPrev");
}

// Only the freight mode comes from X. The carrier and volumes come from their own records.
void readX(const RecordContext& c) { c.read(c.nfe.transp.modFrete, "modFrete"); }

void readX03(const RecordContext& c) {
    Transporta& t = c.nfe.transp.transporta;
    c.read(t.xNome, "xNome");
    c.read(t.IE, "IE");
    c.read(t.xEnder, "xEnder");
    c.read(t.xMun, "xMun");
    c.read(t.UF, "UF");
}

// X04 carries the carrier's CNPJ, and X05 its CPF.
void readX04(const RecordContext& c) { c.read(c.nfe.transp.transporta.CNPJCPF, c.id == "X04" ? "CNPJ" : "CPF"); }

void readX11(const RecordContext& c) {
    RetTransp& r = c.nfe.transp.retTransp;
    c.read(r.vServ, "vServ");
    c.read(r.vBCRet, "vBCRet");
    c.read(r.pICMSRet, "pICMSRet");
    c.read(r.vICMSRet, "vICMSRet");
    c.readRaw(r.CFOP, "CFOP");
    // The municipality is taken as a whole: a text that is not an integer is an error.
    std::string municipio = c.r.readText("cMunFG");
    // Unlike readInteger, which keeps only the digits, a text that is not a whole integer is
    // rejected here. A value that readInteger would quietly reduce to its digits raises an error
    // instead.
    auto number = parseSignedInteger(municipio);
    if (!number) throwInvalidContent("cMunFG", municipio);
    r.cMunFG = *number;
}

// Shared by X18, which fills the single transport vehicle, and X22, which appends a new trailer
// each time.
void readVeiculo(const RecordContext& c, Veiculo& v) {
    c.read(v.placa, "placa");
    c.read(v.UF, "UF");
    c.read(v.RNTC, "RNTC");
}

void readX18(const RecordContext& c) { readVeiculo(c, c.nfe.transp.veicTransp); }
void readX22(const RecordContext& c) { readVeiculo(c, c.nfe.transp.reboque.add()); }
void readX25A(const RecordContext& c) { c.read(c.nfe.transp.vagao, "vagao"); }
void readX25B(const RecordContext& c) { c.read(c.nfe.transp.balsa, "balsa"); }

// Each X26 appends a volume. The seals that follow attach to it.
void readX26(const RecordContext& c) {
    Vol& v = c.nfe.transp.vol.add();
    c.read(v.qVol, "qVol");
    c.read(v.esp, "esp");
    c.read(v.marca, "marca");
    c.read(v.nVol, "nVol");
    c.read(v.pesoL, "pesoL");
    c.read(v.pesoB, "pesoB");
}

// Appends a seal to the last volume, so an X26 must come before any X33.
void readX33(const RecordContext& c) { c.read(c.nfe.transp.vol.back().lacres.add().nLacre, "nLacre"); }

// Invoice data of the billing group. The installments come from Y07.
void readY02(const RecordContext& c) {
    Fat& f = c.nfe.cobr.fat;
    c.read(f.nFat, "nFat");
    c.read(f.vOrig, "vOrig");
    c.read(f.vDesc, "vDesc");
    c.read(f.vLiq, "vLiq");
}

// Each Y07 appends one installment.
void readY07(const RecordContext& c) {
    Dup& d = c.nfe.cobr.dup.add();
    c.read(d.nDup, "nDup");
    c.readDate(d.dVenc, "dVenc");
    c.read(d.vDup, "vDup");
}

void readYA(const RecordContext& c) {
    // A YA record is ignored from 4.0 on, where payments come from YA01. Below 4.0 each YA appends
    // a payment that carries the card data itself.
    if (c.version >= 4) return;
    DetPag& p = c.nfe.pag.add();
    c.read(p.tPag, "tPag");
    c.read(p.vPag, "vPag");
    c.read(p.tpIntegra, "Card");
    c.read(p.CNPJ, "CNPJ");
    c.read(p.tBand, "tBand");
    c.read(p.cAut, "cAut");
}

// Each YA01 appends a payment. From 4.0 on, the payment indicator lives here rather than on B.
void readYA01(const RecordContext& c) {
    DetPag& p = c.nfe.pag.add();
    c.read(p.indPag, "indPag");
    c.read(p.tPag, "tPag");
    c.read(p.vPag, "vPag");
}

// Marks the last payment added by YA01 as integrated and stores its card data. A YA04 with no YA01
// before it has no payment to reach.
void readYA04(const RecordContext& c) {
    DetPag& p = c.nfe.pag.back();
    p.tpIntegra = PaymentIntegration::Integrated;
    c.read(p.CNPJ, "CNPJ");
    c.read(p.tBand, "tBand");
    c.read(p.cAut, "cAut");
}

// The change amount belongs to the payment group as a whole, not to one payment.
void readYA09(const RecordContext& c) { c.read(c.nfe.pag.vTroco, "vTroco"); }

// Fiscal and complementary additional information of the note.
void readZ(const RecordContext& c) {
    c.read(c.nfe.infAdic.infAdFisco, "infAdFisco");
    c.read(c.nfe.infAdic.infCpl, "infCpl");
}

// Shared by Z04, which appends to the taxpayer observations, and Z07, which appends to the fiscal
// observations.
void readObs(const RecordContext& c, Obs& o) {
    c.read(o.xCampo, "xCampo");
    c.read(o.xTexto, "xTexto");
}

void readZ04(const RecordContext& c) { readObs(c, c.nfe.infAdic.obsCont.add()); }
void readZ07(const RecordContext& c) { readObs(c, c.nfe.infAdic.obsFisco.add()); }

// Each Z10 appends one referenced process.
void readZ10(const RecordContext& c) {
    ProcRef& p = c.nfe.infAdic.procRef.add();
    c.read(p.nProc, "nProc");
    c.read(p.indProc, "indProc");
}

void readZA(const RecordContext& c) {
    Exporta& e = c.nfe.exporta;
    c.read(e.UFEmbarq, "UFEmbarq");
    c.read(e.xLocEmbarq, "xLocEmbarq");
    c.read(e.UFSaidaPais, "UFSaidaPais");
    c.read(e.xLocExporta, "xLocExporta");
    c.read(e.xLocDespacho, "xLocDespacho");
}

void readZB(const RecordContext& c) {
    Compra& p = c.nfe.compra;
    c.read(p.xNEmp, "xNEmp");
    c.read(p.xPed, "xPed");
    c.read(p.xCont, "xCont");
}

// Sugar-cane data. The daily supplies and deductions come from ZC04 and ZC10.
void readZC(const RecordContext& c) {
    Cana& cana = c.nfe.cana;
    c.read(cana.safra, "safra");
    c.read(cana.ref, "ref");
    c.read(cana.qTotMes, "qTotMes");
    c.read(cana.qTotAnt, "qTotAnt");
    c.read(cana.qTotGer, "qTotGer");
    c.read(cana.vFor, "vFor");
    c.read(cana.vTotDed, "vTotDed");
    c.read(cana.vLiqFor, "vLiqFor");
}

// Each ZC04 appends one day's supply.
void readZC04(const RecordContext& c) {
    ForDia& d = c.nfe.cana.forDia.add();
    c.read(d.dia, "dia");
    c.read(d.qtde, "qtde");
}

// Each ZC10 appends one deduction.
void readZC10(const RecordContext& c) {
    Deduc& d = c.nfe.cana.deduc.add();
    c.read(d.xDed, "xDed");
    c.read(d.vDed, "vDed");
}

// Contact details of the technical responsible. The CSRT id and hash come from ZD07.
void readZD01(const RecordContext& c) {
    InfRespTec& r = c.nfe.infRespTec;
    c.read(r.CNPJ, "CNPJ");
    c.read(r.xContato, "xContato");
    c.read(r.email, "email");
    c.read(r.fone, "fone");
}

void readZD07(const RecordContext& c) {
    c.read(c.nfe.infRespTec.idCSRT, "idCSRT");
    c.read(c.nfe.infRespTec.hashCSRT, "hashCSRT");
}

} // namespace

// Built on the first call by the initializing lambda. Later calls return the same table. The keys
// view string literals, so they stay valid for the program's life.
const std::unordered_map<std::string_view, RecordReader>& recordReaders() {
    static const std::unordered_map<std::string_view, RecordReader> table = [] {
        std::unordered_map<std::string_view, RecordReader> t;
        // Binds every id of the list to one handler. emplace leaves an existing entry alone, so an
        // id bound twice keeps its first handler.
        auto liga = [&t](std::initializer_list<std::string_view> ids, RecordReader reader) {
            for (std::string_view id : ids) t.emplace(id, reader);
        };
        liga({"B"}, readB);
        liga({"B13", "BA02"}, readRefNFe);
        liga({"B14", "BA03"}, readRefNF);
        liga({"B20A", "BA10"}, readRefNFP);
        // All four forms go to one handler, which picks CNPJ for B20D/BA13 and CPF for the others.
        liga({"B20D", "BA13", "B20E", "BA14"}, readRefNFPCNPJ);
        liga({"B20I"}, readRefCTe);
        liga({"B20J", "BA20"}, readRefECF);
        liga({"C"}, readC);
        liga({"C02", "C02A"}, readC02);
        liga({"C05"}, readC05);
        liga({"D"}, readD);
        liga({"E"}, readE);
        liga({"E02", "E03", "E03A"}, readE02);
        liga({"E05"}, readE05);
        liga({"F", "F02", "F02A", "F02B"}, readF);
        liga({"G", "G02", "G02A", "G02B"}, readG);
        liga({"GA02", "GA03"}, readGA);
        liga({"H"}, readH);
        liga({"I"}, readI);
        liga({"I05A"}, readI05A);
        liga({"I05C"}, readI05C);
        liga({"I18"}, readI18);
        liga({"I25"}, readI25);
        liga({"I50"}, readI50);
        liga({"I52"}, readI52);
        liga({"I80"}, readI80);
        liga({"J", "JA"}, readJ);
        liga({"K"}, readK);
        liga({"L"}, readL);
        liga({"L01", "LA"}, readComb);
        liga({"L105", "LA07"}, readCIDE);
        liga({"LA1", "LA11"}, readEncerrante);
        liga({"LB"}, readLB);
        liga({"L109"}, readL109);
        liga({"L114"}, readL114);
        liga({"L117"}, readL117);
        liga({"M"}, readM);
        // Every ICMS record form shares one handler. N10A and N10B are remapped to their shared or
        // passed-on CST there.
        liga({"N02", "N03", "N04", "N05", "N06", "N07", "N08", "N09", "N10", "N10A", "N10B", "N10C", "N10D",
              "N10E", "N10F", "N10G", "N10H"},
             readICMS);
        liga({"NA"}, readNA);
        liga({"O"}, readO);
        liga({"O07", "O08", "O10", "O11"}, readIPITrib);
        liga({"P"}, readP);
        liga({"Q02", "Q03", "Q04", "Q05", "Q07", "Q10"}, readPIS);
        liga({"R", "R02", "R04"}, readPISST);
        liga({"S02", "S03", "S04", "S05", "S07", "S09"}, readCOFINS);
        liga({"T", "T02", "T04"}, readCOFINSST);
        liga({"U"}, readU);
        liga({"UA"}, readUA);
        // Both spellings of the same record id reach the returned-IPI handler.
        liga({"UA03", "UA3"}, readUA3);
        liga({"W02"}, readW02);
        liga({"W04C", "W04E", "W04G"}, readW04);
        liga({"W17"}, readW17);
        liga({"W23"}, readW23);
        liga({"X"}, readX);
        liga({"X03"}, readX03);
        liga({"X04", "X05"}, readX04);
        liga({"X11"}, readX11);
        liga({"X18"}, readX18);
        liga({"X22"}, readX22);
        liga({"X25A"}, readX25A);
        liga({"X25B"}, readX25B);
        liga({"X26"}, readX26);
        liga({"X33"}, readX33);
        liga({"Y02"}, readY02);
        liga({"Y07"}, readY07);
        liga({"YA"}, readYA);
        liga({"YA01"}, readYA01);
        liga({"YA04"}, readYA04);
        liga({"YA09"}, readYA09);
        liga({"Z"}, readZ);
        liga({"Z04"}, readZ04);
        liga({"Z07"}, readZ07);
        liga({"Z10"}, readZ10);
        liga({"ZA"}, readZA);
        liga({"ZB"}, readZB);
        liga({"ZC"}, readZC);
        liga({"ZC04"}, readZC04);
        liga({"ZC10"}, readZC10);
        liga({"ZD01"}, readZD01);
        liga({"ZD07"}, readZD07);
        // The tax reform's record handlers go into the same table, after every entry bound above.
        linkReformRecords(t);
        return t;
    }();
    return table;
}

} // namespace quiral::nfe::txt
