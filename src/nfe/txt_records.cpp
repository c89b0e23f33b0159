#include "nfe/txt_records.h"

#include <initializer_list>
#include <string>

#include "nfe/txt_reform_records.h"
#include "nfe/txt_values.h"

namespace quiral::nfe::txt {
namespace {

void LerEndereco(const RecordContext& c, TEndereco& e) {
    c.Le(e.xLgr, "xLgr");
    c.Le(e.nro, "nro");
    c.Le(e.xCpl, "xCpl");
    c.Le(e.xBairro, "xBairro");
    c.Le(e.cMun, "cMun");
    c.Le(e.xMun, "xMun");
    c.Le(e.UF, "UF");
    c.Le(e.CEP, "CEP");
    c.Le(e.cPais, "cPais");
    c.Le(e.xPais, "xPais");
    c.Le(e.fone, "fone");
    if (e.cPais == 0) {
        e.cPais = 1058;
        e.xPais = "BRASIL";
    }
}

void LerLocal(const RecordContext& c, TLocal& l) {
    if (c.id == "F" || c.id == "G") {
        c.Le(l.xLgr, "xLgr");
        c.Le(l.nro, "nro");
        c.Le(l.xCpl, "xCpl");
        c.Le(l.xBairro, "xBairro");
        c.Le(l.cMun, "cMun");
        c.Le(l.xMun, "xMun");
        c.Le(l.UF, "UF");
        c.Le(l.CEP, "CEP");
        c.Le(l.cPais, "cPais");
        c.Le(l.xPais, "xPais");
        c.Le(l.fone, "fone");
        c.Le(l.email, "email");
        c.Le(l.IE, "IE");
    } else if (c.id.ends_with("02")) {
        c.Le(l.CNPJCPF, "CNPJ");
    } else if (c.id.ends_with("02A")) {
        c.Le(l.CNPJCPF, "CPF");
    } else {
        c.Le(l.xNome, "xNome");
    }
}

void LerB(const RecordContext& c) {
    TIde& ide = c.nfe.ide;
    c.Le(ide.cUF, "cUF");
    c.Le(ide.cNF, "cNF");
    c.Le(ide.natOp, "natOp");
    if (c.versao < 4) c.Le(ide.indPag, "indPag");
    c.Le(ide.mod, "mod");
    c.Le(ide.serie, "serie");
    c.Le(ide.nNF, "nNF");
    if (c.versao < 3.1) {
        c.LeData(ide.dEmi, "dEmi");
        c.LeData(ide.dSaiEnt, "dSaiEnt");
        c.LeHora(ide.hSaiEnt, "hSaiEnt");
    } else {
        c.LeDataHora(ide.dEmi, "dhEmi");
        c.LeDataHora(ide.dSaiEnt, "dhSaiEnt");
    }
    c.Le(ide.tpNF, "tpNF");
    c.Le(ide.idDest, "idDest");
    c.Le(ide.cMunFG, "cMunFG");
    c.Le(ide.tpImp, "tpImp");
    c.Le(ide.tpEmis, "tpEmis");
    c.Le(ide.cDV, "cDV");
    c.Le(ide.tpAmb, "tpAmb");
    c.Le(ide.finNFe, "finNFe");
    c.Le(ide.indFinal, "indFinal");
    c.Le(ide.indPres, "indPres");
    c.Le(ide.procEmi, "procEmi");
    c.Le(ide.verProc, "verProc");
    c.LeDataHora(ide.dhCont, "dhCont");
    c.Le(ide.xJust, "xJust");
    if (c.versao >= 4) {
        // Only the forms with indIntermed and the tax reform's forms of B name these fields.
        c.Le(ide.indIntermed, "indIntermed");
        c.Le(ide.cMunFGIBS, "cMunFGIBS");
        c.LeData(ide.dPrevEntrega, "dPrevEntrega");
        c.Le(ide.tpNFDebito, "tpNFDebito");
        c.Le(ide.tpNFCredito, "tpNFCredito");
        // Writers put "00" in the slot of the kind the note is not: no value.
        if (ide.tpNFDebito == "00") ide.tpNFDebito.clear();
        if (ide.tpNFCredito == "00") ide.tpNFCredito.clear();
    }
}

void LerRefNFe(const RecordContext& c) { c.LeBruto(c.nfe.ide.NFref.New().refNFe, "refNFe"); }

void LerRefNF(const RecordContext& c) {
    TRefNF& ref = c.nfe.ide.NFref.New().refNF;
    c.Le(ref.cUF, "cUF");
    c.LeBruto(ref.AAMM, "AAMM");
    c.LeBruto(ref.CNPJ, "CNPJ");
    c.Le(ref.mod, "mod");
    c.Le(ref.serie, "serie");
    c.Le(ref.nNF, "nNF");
}

void LerRefNFP(const RecordContext& c) {
    TNFref& nfref = c.nfe.ide.NFref.New();
    TRefNFP& ref = nfref.refNFP;
    c.Le(ref.cUF, "cUF");
    c.LeBruto(ref.AAMM, "AAMM");
    c.Le(ref.IE, "IE");
    c.Le(ref.mod, "mod");
    c.Le(ref.serie, "serie");
    c.Le(ref.nNF, "nNF");
    if (c.versao >= 3.1) c.LeBruto(nfref.refCTe, "refCTe");
}

void LerRefNFPCNPJ(const RecordContext& c) {
    if (c.nfe.ide.NFref.IsEmpty()) return;
    c.Le(c.nfe.ide.NFref.Last().refNFP.CNPJCPF, c.id == "B20D" || c.id == "BA13" ? "CNPJ" : "CPF");
}

void LerRefCTe(const RecordContext& c) { c.LeBruto(c.nfe.ide.NFref.New().refCTe, "refCTe"); }

void LerRefECF(const RecordContext& c) {
    TRefECF& ref = c.nfe.ide.NFref.New().refECF;
    c.Le(ref.mod, "mod");
    c.Le(ref.nECF, "nECF");
    c.Le(ref.nCOO, "nCOO");
}

void LerC(const RecordContext& c) {
    TEmit& emit = c.nfe.emit;
    c.Le(emit.xNome, "xNome");
    c.Le(emit.xFant, "xFant");
    c.Le(emit.IE, "IE");
    c.Le(emit.IEST, "IEST");
    c.Le(emit.IM, "IM");
    c.Le(emit.CNAE, "CNAE");
    c.Le(emit.CRT, "CRT");
    emit.CNPJCPF = c.CNPJouCPF();
}

void LerC02(const RecordContext& c) {
    if (c.nfe.emit.CNPJCPF.empty()) c.Le(c.nfe.emit.CNPJCPF, c.id == "C02" ? "CNPJ" : "CPF");
}

void LerC05(const RecordContext& c) { LerEndereco(c, c.nfe.emit.enderEmit); }

void LerD(const RecordContext& c) {
    TAvulsa& a = c.nfe.avulsa;
    c.Le(a.CNPJ, "CNPJ");
    c.Le(a.xOrgao, "xOrgao");
    c.Le(a.matr, "matr");
    c.Le(a.xAgente, "xAgente");
    c.Le(a.fone, "fone");
    c.Le(a.UF, "UF");
    c.Le(a.nDAR, "nDAR");
    c.LeData(a.dEmi, "dEmi");
    c.Le(a.vDAR, "vDAR");
    c.Le(a.repEmi, "repEmi");
    c.LeData(a.dPag, "dPag");
}

void LerE(const RecordContext& c) {
    TDest& dest = c.nfe.dest;
    c.Le(dest.xNome, "xNome");
    c.Le(dest.indIEDest, "indIEDest");
    c.Le(dest.IE, "IE");
    c.Le(dest.ISUF, "ISUF");
    c.Le(dest.IM, "IM");
    c.Le(dest.email, "email");
}

void LerE02(const RecordContext& c) {
    if (c.id == "E02") c.Le(c.nfe.dest.CNPJCPF, "CNPJ");
    else if (c.id == "E03") c.Le(c.nfe.dest.CNPJCPF, "CPF");
    else c.Le(c.nfe.dest.idEstrangeiro, "idEstrangeiro");
}

void LerE05(const RecordContext& c) { LerEndereco(c, c.nfe.dest.enderDest); }
void LerF(const RecordContext& c) { LerLocal(c, c.nfe.retirada); }
void LerG(const RecordContext& c) { LerLocal(c, c.nfe.entrega); }

void LerGA(const RecordContext& c) { c.Le(c.nfe.autXML.New().CNPJCPF, c.id == "GA02" ? "CNPJ" : "CPF"); }

void LerH(const RecordContext& c) {
    TDet& det = c.nfe.det.New();
    // Items are numbered by their position; the NItem field of the record is not read.
    det.prod.nItem = c.nfe.det.Count();
    c.Le(det.infAdProd, "infAdProd");
}

void LerI(const RecordContext& c) {
    TProd& p = c.Prod();
    c.Le(p.cProd, "cProd");
    c.Le(p.cEAN, "cEAN");
    c.Le(p.xProd, "xProd");
    c.Le(p.NCM, "NCM");
    c.Le(p.EXTIPI, "EXTIPI");
    c.LeBruto(p.CFOP, "CFOP");
    c.Le(p.uCom, "uCom");
    c.Le(p.qCom, "qCom");
    c.Le(p.vUnCom, "vUnCom");
    c.Le(p.vProd, "vProd");
    c.Le(p.cEANTrib, "cEANTrib");
    c.Le(p.uTrib, "uTrib");
    c.Le(p.qTrib, "qTrib");
    c.Le(p.vUnTrib, "vUnTrib");
    c.Le(p.vFrete, "vFrete");
    c.Le(p.vSeg, "vSeg");
    c.Le(p.vDesc, "vDesc");
    c.Le(p.vOutro, "vOutro");
    c.Le(p.indTot, "indTot");
    c.Le(p.xPed, "xPed");
    c.Le(p.nItemPed, "nItemPed");
    c.Le(p.nFCI, "nFCI");
    if (c.versao >= 4) {
        c.Le(p.indEscala, "indEscala");
        c.Le(p.CNPJFab, "CNPJFab");
        c.Le(p.cBenef, "cBenef");
    }
}

void LerI05A(const RecordContext& c) { c.Le(c.Prod().NVE.New().NVE, "NVE"); }
void LerI05C(const RecordContext& c) { c.Le(c.Prod().CEST, "CEST"); }

void LerI18(const RecordContext& c) {
    TDI& di = c.Prod().DI.New();
    c.Le(di.nDI, "nDI");
    c.LeData(di.dDI, "dDI");
    c.Le(di.xLocDesemb, "xLocDesemb");
    c.Le(di.UFDesemb, "UFDesemb");
    c.LeData(di.dDesemb, "dDesemb");
    c.Le(di.tpViaTransp, "tpViaTransp");
    c.Le(di.vAFRMM, "vAFRMM");
    c.Le(di.tpIntermedio, "tpIntermedio");
    c.Le(di.CNPJ, "CNPJ");
    c.Le(di.UFTerceiro, "UFTerceiro");
    c.Le(di.cExportador, "cExportador");
}

void LerI25(const RecordContext& c) {
    TAdi& adi = c.Prod().DI.Last().adi.New();
    c.Le(adi.nAdicao, "nAdicao");
    c.Le(adi.nSeqAdic, "nSeqAdic");
    c.Le(adi.cFabricante, "cFabricante");
    c.Le(adi.vDescDI, "vDescDI");
    c.Le(adi.nDraw, "nDraw");
}

void LerI50(const RecordContext& c) { c.Le(c.Prod().detExport.New().nDraw, "nDraw"); }

void LerI52(const RecordContext& c) {
    TDetExport& d = c.Prod().detExport.Last();
    c.Le(d.nRE, "nRE");
    c.Le(d.chNFe, "chNFe");
    c.Le(d.qExport, "qExport");
}

void LerI80(const RecordContext& c) {
    TRastro& r = c.Prod().rastro.New();
    c.Le(r.nLote, "nLote");
    c.Le(r.qLote, "qLote");
    c.LeData(r.dFab, "dFab");
    c.LeData(r.dVal, "dVal");
    c.Le(r.cAgreg, "cAgreg");
}

void LerJ(const RecordContext& c) {
    TVeicProd& v = c.Prod().veicProd;
    c.Le(v.tpOp, "tpOp");
    c.Le(v.chassi, "chassi");
    c.Le(v.cCor, "cCor");
    c.Le(v.xCor, "xCor");
    c.Le(v.pot, "pot");
    c.Le(v.cilin, "cilin");
    c.Le(v.pesoL, "pesoL");
    c.Le(v.pesoB, "pesoB");
    c.Le(v.nSerie, "nSerie");
    c.Le(v.tpComb, "tpComb");
    c.Le(v.nMotor, "nMotor");
    c.Le(v.CMT, "CMT");
    c.Le(v.dist, "dist");
    c.Le(v.anoMod, "anoMod");
    c.Le(v.anoFab, "anoFab");
    c.Le(v.tpPint, "tpPint");
    c.Le(v.tpVeic, "tpVeic");
    c.Le(v.espVeic, "espVeic");
    c.Le(v.VIN, "VIN");
    c.Le(v.condVeic, "condVeic");
    c.Le(v.cMod, "cMod");
    c.Le(v.cCorDENATRAN, "cCorDENATRAN");
    c.Le(v.lota, "lota");
    c.Le(v.tpRest, "tpRest");
}

void LerK(const RecordContext& c) {
    TMed& m = c.Prod().med.New();
    c.Le(m.cProdANVISA, "cProdANVISA");
    c.Le(m.xMotivoIsencao, "xMotivoIsencao");
    c.Le(m.nLote, "nLote");
    c.Le(m.qLote, "qLote");
    c.LeData(m.dFab, "dFab");
    c.LeData(m.dVal, "dVal");
    c.Le(m.vPMC, "vPMC");
}

void LerL(const RecordContext& c) {
    TArma& a = c.Prod().arma.New();
    c.Le(a.tpArma, "tpArma");
    a.nSerie = std::to_string(c.r.readInteger("nSerie"));
    a.nCano = std::to_string(c.r.readInteger("nCano"));
    c.Le(a.descr, "descr");
}

void LerComb(const RecordContext& c) {
    TComb& comb = c.Prod().comb;
    c.Le(comb.cProdANP, "cProdANP");
    c.Le(comb.descANP, "descANP");
    c.Le(comb.pGLP, "pGLP");
    c.Le(comb.pGNn, "pGNn");
    c.Le(comb.pGNi, "pGNi");
    c.Le(comb.vPart, "vPart");
    c.Le(comb.pMixGN, "pMixGN");
    c.LeBruto(comb.CODIF, "CODIF");
    c.Le(comb.qTemp, "qTemp");
    c.Le(comb.UFCons, "UFCons");
}

void LerCIDE(const RecordContext& c) {
    TCIDE& cide = c.Prod().comb.CIDE;
    c.Le(cide.qBCProd, "qBCProd");
    c.Le(cide.vAliqProd, "vAliqProd");
    c.Le(cide.vCIDE, "vCIDE");
}

void LerEncerrante(const RecordContext& c) {
    TEncerrante& e = c.Prod().comb.encerrante;
    c.Le(e.nBico, "nBico");
    c.Le(e.nBomba, "nBomba");
    c.Le(e.nTanque, "nTanque");
    c.Le(e.vEncIni, "vEncIni");
    c.Le(e.vEncFin, "vEncFin");
}

void LerLB(const RecordContext& c) { c.Le(c.Prod().nRECOPI, "nRECOPI"); }

void LerL109(const RecordContext& c) {
    TICMSComb& i = c.Prod().comb.ICMSComb;
    c.Le(i.vBCICMS, "vBCICMS");
    c.Le(i.vICMS, "vICMS");
    c.Le(i.vBCICMSST, "vBCICMSST");
    c.Le(i.vICMSST, "vICMSST");
}

void LerL114(const RecordContext& c) {
    TICMSInter& i = c.Prod().comb.ICMSInter;
    c.Le(i.vBCICMSSTDest, "vBCICMSSTDest");
    c.Le(i.vICMSSTDest, "vICMSSTDest");
}

void LerL117(const RecordContext& c) {
    TICMSCons& i = c.Prod().comb.ICMSCons;
    c.Le(i.vBCICMSSTCons, "vBCICMSSTCons");
    c.Le(i.vICMSSTCons, "vICMSSTCons");
    c.Le(i.UFCons, "UFCons");
}

void LerM(const RecordContext& c) { c.Le(c.Imposto().vTotTrib, "vTotTrib"); }

void LerICMS(const RecordContext& c) {
    TICMS& icms = c.Imposto().ICMS;
    c.Le(icms.orig, "orig");
    c.Le(icms.CST, "CST");
    // The partition (N10a) and the repassed ST (N10b) have no codes of their own.
    if (c.id == "N10A") {
        if (icms.CST == TCSTIcms::cst10) icms.CST = TCSTIcms::cstPart10;
        else if (icms.CST == TCSTIcms::cst90) icms.CST = TCSTIcms::cstPart90;
    } else if (c.id == "N10B") {
        if (icms.CST == TCSTIcms::cst41) icms.CST = TCSTIcms::cstRep41;
        else if (icms.CST == TCSTIcms::cst60) icms.CST = TCSTIcms::cstRep60;
    }
    c.Le(icms.CSOSN, "CSOSN");
    c.Le(icms.modBC, "modBC");
    c.Le(icms.pRedBC, "pRedBC");
    c.Le(icms.vBC, "vBC");
    c.Le(icms.pICMS, "pICMS");
    c.Le(icms.vICMSOp, "vICMSOp");
    c.Le(icms.pDif, "pDif");
    c.Le(icms.vICMSDif, "vICMSDif");
    c.Le(icms.vICMS, "vICMS");
    c.Le(icms.modBCST, "modBCST");
    c.Le(icms.pMVAST, "pMVAST");
    c.Le(icms.pRedBCST, "pRedBCST");
    c.Le(icms.vBCST, "vBCST");
    c.Le(icms.pICMSST, "pICMSST");
    c.Le(icms.vICMSST, "vICMSST");
    c.Le(icms.UFST, "UFST");
    c.Le(icms.pBCOp, "pBCOp");
    c.Le(icms.vBCSTRet, "vBCSTRet");
    c.Le(icms.vICMSSTRet, "vICMSSTRet");
    c.Le(icms.motDesICMS, "motDesICMS");
    c.Le(icms.pCredSN, "pCredSN");
    c.Le(icms.vCredICMSSN, "vCredICMSSN");
    c.Le(icms.vBCSTDest, "vBCSTDest");
    // The N10b layouts carry vICMSSTDest beside vBCSTDest; without it the value would be lost.
    c.Le(icms.vICMSSTDest, "vICMSSTDest");
    c.Le(icms.vICMSDeson, "vICMSDeson");
    c.Le(icms.pFCP, "pFCP");
    c.Le(icms.vFCP, "vFCP");
    c.Le(icms.vBCFCP, "vBCFCP");
    c.Le(icms.vBCFCPST, "vBCFCPST");
    c.Le(icms.pFCPST, "pFCPST");
    c.Le(icms.vFCPST, "vFCPST");
    c.Le(icms.pST, "pST");
    c.Le(icms.vICMSSubstituto, "vICMSSubstituto");
    c.Le(icms.vBCFCPSTRet, "vBCFCPSTRet");
    c.Le(icms.pFCPSTRet, "pFCPSTRet");
    c.Le(icms.vFCPSTRet, "vFCPSTRet");
    c.Le(icms.pRedBCEfet, "pRedBCEfet");
    c.Le(icms.vBCEfet, "vBCEfet");
    c.Le(icms.pICMSEfet, "pICMSEfet");
    c.Le(icms.vICMSEfet, "vICMSEfet");
}

void LerNA(const RecordContext& c) {
    TICMSUFDest& u = c.Imposto().ICMSUFDest;
    c.Le(u.vBCUFDest, "vBCUFDest");
    c.Le(u.vBCFCPUFDest, "vBCFCPUFDest");
    c.Le(u.pFCPUFDest, "pFCPUFDest");
    c.Le(u.pICMSUFDest, "pICMSUFDest");
    c.Le(u.pICMSInter, "pICMSInter");
    c.Le(u.pICMSInterPart, "pICMSInterPart");
    c.Le(u.vFCPUFDest, "vFCPUFDest");
    c.Le(u.vICMSUFDest, "vICMSUFDest");
    c.Le(u.vICMSUFRemet, "vICMSUFRemet");
}

void LerO(const RecordContext& c) {
    TIPI& ipi = c.Imposto().IPI;
    c.Le(ipi.clEnq, "clEnq");
    c.Le(ipi.CNPJProd, "CNPJProd");
    c.Le(ipi.cSelo, "cSelo");
    c.Le(ipi.qSelo, "qSelo");
    c.Le(ipi.cEnq, "cEnq");
}

void LerIPITrib(const RecordContext& c) {
    TIPI& ipi = c.Imposto().IPI;
    if (c.id == "O07" || c.id == "O08") c.LeSeTem(ipi.CST, "CST");
    if (c.id == "O10") {
        c.LeSeTem(ipi.vBC, "vBC");
        c.LeSeTem(ipi.pIPI, "pIPI");
    } else if (c.id == "O11") {
        c.LeSeTem(ipi.qUnid, "qUnid");
        c.LeSeTem(ipi.vUnid, "vUnid");
    }
    if (c.id != "O08") c.LeSeTem(ipi.vIPI, "vIPI");
}

void LerP(const RecordContext& c) {
    TII& ii = c.Imposto().II;
    c.Le(ii.vBC, "vBC");
    c.Le(ii.vDespAdu, "vDespAdu");
    c.Le(ii.vII, "vII");
    c.Le(ii.vIOF, "vIOF");
}

bool RegistroDeCST(const std::string& id) { return id.size() == 3 && id[1] == '0' && id[2] >= '2' && id[2] <= '5'; }

void LerPIS(const RecordContext& c) {
    TPIS& pis = c.Imposto().PIS;
    if (RegistroDeCST(c.id)) c.LeSeTem(pis.CST, "CST");
    c.LeSeTem(pis.vBC, "vBC");
    c.LeSeTem(pis.pPIS, "pPIS");
    c.LeSeTem(pis.vPIS, "vPIS");
    c.LeSeTem(pis.qBCProd, "qBCProd");
    c.LeSeTem(pis.vAliqProd, "vAliqProd");
}

void LerPISST(const RecordContext& c) {
    TPISST& pis = c.Imposto().PISST;
    c.LeSeTem(pis.vBC, "vBC");
    c.LeSeTem(pis.pPIS, "pPIS");
    c.LeSeTem(pis.qBCProd, "qBCProd");
    c.LeSeTem(pis.vAliqProd, "vAliqProd");
    c.LeSeTem(pis.vPIS, "vPIS");
}

void LerCOFINS(const RecordContext& c) {
    TCOFINS& cofins = c.Imposto().COFINS;
    if (RegistroDeCST(c.id)) c.LeSeTem(cofins.CST, "CST");
    c.LeSeTem(cofins.vBC, "vBC");
    c.LeSeTem(cofins.pCOFINS, "pCOFINS");
    c.LeSeTem(cofins.vCOFINS, "vCOFINS");
    c.LeSeTem(cofins.qBCProd, "qBCProd");
    c.LeSeTem(cofins.vAliqProd, "vAliqProd");
}

void LerCOFINSST(const RecordContext& c) {
    TCOFINSST& cofins = c.Imposto().COFINSST;
    c.LeSeTem(cofins.vBC, "vBC");
    c.LeSeTem(cofins.pCOFINS, "pCOFINS");
    c.LeSeTem(cofins.qBCProd, "qBCProd");
    c.LeSeTem(cofins.vAliqProd, "vAliqProd");
    c.LeSeTem(cofins.vCOFINS, "vCOFINS");
}

void LerU(const RecordContext& c) {
    TISSQN& iss = c.Imposto().ISSQN;
    c.Le(iss.vBC, "vBC");
    c.Le(iss.vAliq, "vAliq");
    c.Le(iss.vISSQN, "vISSQN");
    c.Le(iss.cMunFG, "cMunFG");
    c.Le(iss.cListServ, "cListServ");
    c.Le(iss.vDeducao, "vDeducao");
    c.Le(iss.vOutro, "vOutro");
    c.Le(iss.vDescIncond, "vDescIncond");
    c.Le(iss.vDescCond, "vDescCond");
    c.Le(iss.vISSRet, "vISSRet");
    c.Le(iss.indISS, "indISS");
    c.Le(iss.cServico, "cServico");
    c.Le(iss.cMun, "cMun");
    c.Le(iss.cPais, "cPais");
    c.Le(iss.nProcesso, "nProcesso");
    c.Le(iss.indIncentivo, "indIncentivo");
    c.Le(iss.cSitTrib, "cSitTrib");
}

void LerUA(const RecordContext& c) { c.Le(c.Item().pDevol, "pDevol"); }
void LerUA3(const RecordContext& c) { c.Le(c.Item().vIPIDevol, "vIPIDevol"); }

void LerW02(const RecordContext& c) {
    TICMSTot& t = c.nfe.total.ICMSTot;
    c.Le(t.vBC, "vBC");
    c.Le(t.vICMS, "vICMS");
    c.Le(t.vICMSDeson, "vICMSDeson");
    c.Le(t.vFCP, "vFCP");
    c.Le(t.vBCST, "vBCST");
    c.Le(t.vST, "vST");
    c.Le(t.vFCPST, "vFCPST");
    c.Le(t.vFCPSTRet, "vFCPSTRet");
    c.Le(t.vProd, "vProd");
    c.Le(t.vFrete, "vFrete");
    c.Le(t.vSeg, "vSeg");
    c.Le(t.vDesc, "vDesc");
    c.Le(t.vII, "vII");
    c.Le(t.vIPI, "vIPI");
    c.Le(t.vIPIDevol, "vIPIDevol");
    c.Le(t.vPIS, "vPIS");
    c.Le(t.vCOFINS, "vCOFINS");
    c.Le(t.vOutro, "vOutro");
    c.Le(t.vNF, "vNF");
    c.Le(t.vTotTrib, "vTotTrib");
}

void LerW04(const RecordContext& c) {
    TICMSTot& t = c.nfe.total.ICMSTot;
    if (c.id == "W04C") c.Le(t.vFCPUFDest, "vFCPUFDest");
    else if (c.id == "W04E") c.Le(t.vICMSUFDest, "vICMSUFDest");
    else c.Le(t.vICMSUFRemet, "vICMSUFRemet");
}

void LerW17(const RecordContext& c) {
    TISSQNtot& t = c.nfe.total.ISSQNtot;
    c.Le(t.vServ, "vServ");
    c.Le(t.vBC, "vBC");
    c.Le(t.vISS, "vISS");
    c.Le(t.vPIS, "vPIS");
    c.Le(t.vCOFINS, "vCOFINS");
    c.LeData(t.dCompet, "dCompet");
    c.Le(t.vDeducao, "vDeducao");
    c.Le(t.vOutro, "vOutro");
    c.Le(t.vDescIncond, "vDescIncond");
    c.Le(t.vDescCond, "vDescCond");
    c.Le(t.vISSRet, "vISSRet");
    c.Le(t.cRegTrib, "cRegTrib");
}

void LerW23(const RecordContext& c) {
    TretTrib& t = c.nfe.total.retTrib;
    c.Le(t.vRetPIS, "vRetPIS");
    c.Le(t.vRetCOFINS, "vRetCOFINS");
    c.Le(t.vRetCSLL, "vRetCSLL");
    c.Le(t.vBCIRRF, "vBCIRRF");
    c.Le(t.vIRRF, "vIRRF");
    c.Le(t.vBCRetPrev, "vBCRetPrev");
    c.Le(t.vRetPrev, "vRetPrev");
}

void LerX(const RecordContext& c) { c.Le(c.nfe.transp.modFrete, "modFrete"); }

void LerX03(const RecordContext& c) {
    TTransporta& t = c.nfe.transp.transporta;
    c.Le(t.xNome, "xNome");
    c.Le(t.IE, "IE");
    c.Le(t.xEnder, "xEnder");
    c.Le(t.xMun, "xMun");
    c.Le(t.UF, "UF");
}

void LerX04(const RecordContext& c) { c.Le(c.nfe.transp.transporta.CNPJCPF, c.id == "X04" ? "CNPJ" : "CPF"); }

void LerX11(const RecordContext& c) {
    TRetTransp& r = c.nfe.transp.retTransp;
    c.Le(r.vServ, "vServ");
    c.Le(r.vBCRet, "vBCRet");
    c.Le(r.pICMSRet, "pICMSRet");
    c.Le(r.vICMSRet, "vICMSRet");
    c.LeBruto(r.CFOP, "CFOP");
    // The municipality is taken as a whole: a text that is not an integer is an error.
    std::string municipio = c.r.readText("cMunFG");
    auto numero = parseSignedInteger(municipio);
    if (!numero) ErroConteudo("cMunFG", municipio);
    r.cMunFG = *numero;
}

void LerVeiculo(const RecordContext& c, TVeiculo& v) {
    c.Le(v.placa, "placa");
    c.Le(v.UF, "UF");
    c.Le(v.RNTC, "RNTC");
}

void LerX18(const RecordContext& c) { LerVeiculo(c, c.nfe.transp.veicTransp); }
void LerX22(const RecordContext& c) { LerVeiculo(c, c.nfe.transp.reboque.New()); }
void LerX25A(const RecordContext& c) { c.Le(c.nfe.transp.vagao, "vagao"); }
void LerX25B(const RecordContext& c) { c.Le(c.nfe.transp.balsa, "balsa"); }

void LerX26(const RecordContext& c) {
    TVol& v = c.nfe.transp.vol.New();
    c.Le(v.qVol, "qVol");
    c.Le(v.esp, "esp");
    c.Le(v.marca, "marca");
    c.Le(v.nVol, "nVol");
    c.Le(v.pesoL, "pesoL");
    c.Le(v.pesoB, "pesoB");
}

void LerX33(const RecordContext& c) { c.Le(c.nfe.transp.vol.Last().lacres.New().nLacre, "nLacre"); }

void LerY02(const RecordContext& c) {
    TFat& f = c.nfe.cobr.fat;
    c.Le(f.nFat, "nFat");
    c.Le(f.vOrig, "vOrig");
    c.Le(f.vDesc, "vDesc");
    c.Le(f.vLiq, "vLiq");
}

void LerY07(const RecordContext& c) {
    TDup& d = c.nfe.cobr.dup.New();
    c.Le(d.nDup, "nDup");
    c.LeData(d.dVenc, "dVenc");
    c.Le(d.vDup, "vDup");
}

void LerYA(const RecordContext& c) {
    if (c.versao >= 4) return;
    TPag& p = c.nfe.pag.New();
    c.Le(p.tPag, "tPag");
    c.Le(p.vPag, "vPag");
    c.Le(p.tpIntegra, "Card");
    c.Le(p.CNPJ, "CNPJ");
    c.Le(p.tBand, "tBand");
    c.Le(p.cAut, "cAut");
}

void LerYA01(const RecordContext& c) {
    TPag& p = c.nfe.pag.New();
    c.Le(p.indPag, "indPag");
    c.Le(p.tPag, "tPag");
    c.Le(p.vPag, "vPag");
}

void LerYA04(const RecordContext& c) {
    TPag& p = c.nfe.pag.Last();
    p.tpIntegra = TtpIntegra::tiPagIntegrado;
    c.Le(p.CNPJ, "CNPJ");
    c.Le(p.tBand, "tBand");
    c.Le(p.cAut, "cAut");
}

void LerYA09(const RecordContext& c) { c.Le(c.nfe.pag.vTroco, "vTroco"); }

void LerZ(const RecordContext& c) {
    c.Le(c.nfe.infAdic.infAdFisco, "infAdFisco");
    c.Le(c.nfe.infAdic.infCpl, "infCpl");
}

void LerObs(const RecordContext& c, TObs& o) {
    c.Le(o.xCampo, "xCampo");
    c.Le(o.xTexto, "xTexto");
}

void LerZ04(const RecordContext& c) { LerObs(c, c.nfe.infAdic.obsCont.New()); }
void LerZ07(const RecordContext& c) { LerObs(c, c.nfe.infAdic.obsFisco.New()); }

void LerZ10(const RecordContext& c) {
    TProcRef& p = c.nfe.infAdic.procRef.New();
    c.Le(p.nProc, "nProc");
    c.Le(p.indProc, "indProc");
}

void LerZA(const RecordContext& c) {
    TExporta& e = c.nfe.exporta;
    c.Le(e.UFEmbarq, "UFEmbarq");
    c.Le(e.xLocEmbarq, "xLocEmbarq");
    c.Le(e.UFSaidaPais, "UFSaidaPais");
    c.Le(e.xLocExporta, "xLocExporta");
    c.Le(e.xLocDespacho, "xLocDespacho");
}

void LerZB(const RecordContext& c) {
    TCompra& p = c.nfe.compra;
    c.Le(p.xNEmp, "xNEmp");
    c.Le(p.xPed, "xPed");
    c.Le(p.xCont, "xCont");
}

void LerZC(const RecordContext& c) {
    TCana& cana = c.nfe.cana;
    c.Le(cana.safra, "safra");
    c.Le(cana.ref, "ref");
    c.Le(cana.qTotMes, "qTotMes");
    c.Le(cana.qTotAnt, "qTotAnt");
    c.Le(cana.qTotGer, "qTotGer");
    c.Le(cana.vFor, "vFor");
    c.Le(cana.vTotDed, "vTotDed");
    c.Le(cana.vLiqFor, "vLiqFor");
}

void LerZC04(const RecordContext& c) {
    TForDia& d = c.nfe.cana.forDia.New();
    c.Le(d.dia, "dia");
    c.Le(d.qtde, "qtde");
}

void LerZC10(const RecordContext& c) {
    TDeduc& d = c.nfe.cana.deduc.New();
    c.Le(d.xDed, "xDed");
    c.Le(d.vDed, "vDed");
}

void LerZD01(const RecordContext& c) {
    TinfRespTec& r = c.nfe.infRespTec;
    c.Le(r.CNPJ, "CNPJ");
    c.Le(r.xContato, "xContato");
    c.Le(r.email, "email");
    c.Le(r.fone, "fone");
}

void LerZD07(const RecordContext& c) {
    c.Le(c.nfe.infRespTec.idCSRT, "idCSRT");
    c.Le(c.nfe.infRespTec.hashCSRT, "hashCSRT");
}

} // namespace

const std::unordered_map<std::string_view, RecordReader>& recordReaders() {
    static const std::unordered_map<std::string_view, RecordReader> tabela = [] {
        std::unordered_map<std::string_view, RecordReader> t;
        auto liga = [&t](std::initializer_list<std::string_view> ids, RecordReader leitor) {
            for (std::string_view id : ids) t.emplace(id, leitor);
        };
        liga({"B"}, LerB);
        liga({"B13", "BA02"}, LerRefNFe);
        liga({"B14", "BA03"}, LerRefNF);
        liga({"B20A", "BA10"}, LerRefNFP);
        liga({"B20D", "BA13", "B20E", "BA14"}, LerRefNFPCNPJ);
        liga({"B20I"}, LerRefCTe);
        liga({"B20J", "BA20"}, LerRefECF);
        liga({"C"}, LerC);
        liga({"C02", "C02A"}, LerC02);
        liga({"C05"}, LerC05);
        liga({"D"}, LerD);
        liga({"E"}, LerE);
        liga({"E02", "E03", "E03A"}, LerE02);
        liga({"E05"}, LerE05);
        liga({"F", "F02", "F02A", "F02B"}, LerF);
        liga({"G", "G02", "G02A", "G02B"}, LerG);
        liga({"GA02", "GA03"}, LerGA);
        liga({"H"}, LerH);
        liga({"I"}, LerI);
        liga({"I05A"}, LerI05A);
        liga({"I05C"}, LerI05C);
        liga({"I18"}, LerI18);
        liga({"I25"}, LerI25);
        liga({"I50"}, LerI50);
        liga({"I52"}, LerI52);
        liga({"I80"}, LerI80);
        liga({"J", "JA"}, LerJ);
        liga({"K"}, LerK);
        liga({"L"}, LerL);
        liga({"L01", "LA"}, LerComb);
        liga({"L105", "LA07"}, LerCIDE);
        liga({"LA1", "LA11"}, LerEncerrante);
        liga({"LB"}, LerLB);
        liga({"L109"}, LerL109);
        liga({"L114"}, LerL114);
        liga({"L117"}, LerL117);
        liga({"M"}, LerM);
        liga({"N02", "N03", "N04", "N05", "N06", "N07", "N08", "N09", "N10", "N10A", "N10B", "N10C", "N10D",
              "N10E", "N10F", "N10G", "N10H"},
             LerICMS);
        liga({"NA"}, LerNA);
        liga({"O"}, LerO);
        liga({"O07", "O08", "O10", "O11"}, LerIPITrib);
        liga({"P"}, LerP);
        liga({"Q02", "Q03", "Q04", "Q05", "Q07", "Q10"}, LerPIS);
        liga({"R", "R02", "R04"}, LerPISST);
        liga({"S02", "S03", "S04", "S05", "S07", "S09"}, LerCOFINS);
        liga({"T", "T02", "T04"}, LerCOFINSST);
        liga({"U"}, LerU);
        liga({"UA"}, LerUA);
        liga({"UA03", "UA3"}, LerUA3);
        liga({"W02"}, LerW02);
        liga({"W04C", "W04E", "W04G"}, LerW04);
        liga({"W17"}, LerW17);
        liga({"W23"}, LerW23);
        liga({"X"}, LerX);
        liga({"X03"}, LerX03);
        liga({"X04", "X05"}, LerX04);
        liga({"X11"}, LerX11);
        liga({"X18"}, LerX18);
        liga({"X22"}, LerX22);
        liga({"X25A"}, LerX25A);
        liga({"X25B"}, LerX25B);
        liga({"X26"}, LerX26);
        liga({"X33"}, LerX33);
        liga({"Y02"}, LerY02);
        liga({"Y07"}, LerY07);
        liga({"YA"}, LerYA);
        liga({"YA01"}, LerYA01);
        liga({"YA04"}, LerYA04);
        liga({"YA09"}, LerYA09);
        liga({"Z"}, LerZ);
        liga({"Z04"}, LerZ04);
        liga({"Z07"}, LerZ07);
        liga({"Z10"}, LerZ10);
        liga({"ZA"}, LerZA);
        liga({"ZB"}, LerZB);
        liga({"ZC"}, LerZC);
        liga({"ZC04"}, LerZC04);
        liga({"ZC10"}, LerZC10);
        liga({"ZD01"}, LerZD01);
        liga({"ZD07"}, LerZD07);
        LigarRegistrosDaReforma(t);
        return t;
    }();
    return tabela;
}

} // namespace quiral::nfe::txt
