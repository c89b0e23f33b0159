/*
 * Builds the TXT layout of each known version as one text line per record, and indexes field
 * positions by record id and field name. Layout 4.00 is the base table: 4.00 appends the reform
 * records to it, while each older version replaces or inserts the records in its differences list
 * and then drops its absent ones. txtLayout builds every version once and hands out the lines.
 * prepareLayoutLine reduces a line to the "§ID|NAME¨|..." form that TxtLayoutIndex parses, and
 * Hash and Igual compare ids and names ignoring ASCII letter case.
 */
#include "nfe/txt_layouts.h"

#include <algorithm>
#include <map>
#include <span>

#include "core/text_helpers.h"

namespace quiral::nfe {
namespace {

// One record line: its id and its field names in order, separated by ", ".
struct LayoutRecord {
    // The id the record line starts with; ids are compared ignoring ASCII letter case (sameId), so
    // the case written in the tables does not matter.
    std::string_view id;
    // Field names in line order; an empty string gives a record with no fields, and blank pieces
    // between commas are skipped by buildLine.
    std::string_view fields;
};

// Layout 4.00 in table order. The older layouts are this table with their own field lists
// put in (replacing a record or adding one after the previously changed record) and their
// missing records taken out.
constexpr LayoutRecord kLayout400[] = {
    {"B", "cUF, cNF, NatOp, mod, serie, nNF, dhEmi, dhSaiEnt, tpNF, idDest, cMunFG, tpImp, tpEmis, CDV, tpAmb, finNFe, indFinal, indPres, procEmi, verProc, dhCont, xJust"},
    {"BA02", "refNFe"},
    {"BA03", "cUF, AAMM, CNPJ, Mod, serie, nNF"},
    {"BA10", "cUF, AAMM, IE, Mod, serie, nNF, refCTe"},
    {"BA13", "CNPJ"},
    {"BA14", "CPF"},
    {"BA20", "mod, nECF, nCOO"},
    {"C", "XNome, XFant, IE, IEST, IM, CNAE, CRT"},
    {"C02", "CNPJ"},
    {"C02a", "CPF"},
    {"C05", "XLgr, Nro, xCpl, xBairro, CMun, XMun, UF, CEP, CPais, XPais, Fone"},
    {"D", "CNPJ, XOrgao, Matr, XAgente, Fone, UF, NDAR, DEmi, VDAR, RepEmi, DPag"},
    {"E", "XNome, indIEDest, IE, ISUF, IM, EMAIL"},
    {"E02", "CNPJ"},
    {"E03", "CPF"},
    {"E03a", "idEstrangeiro"},
    {"E05", "XLgr, Nro, XCpl, XBairro, CMun, XMun, UF, CEP, CPais, XPais, Fone"},
    {"F", "XLgr, Nro, XCpl, XBairro, CMun, XMun, UF, CEP, CPais, XPais, Fone, Email, IE"},
    {"F02", "CNPJ"},
    {"F02a", "CPF"},
    {"F02b", "XNome"},
    {"G", "XLgr, Nro, XCpl, XBairro, CMun, XMun, UF, CEP, CPais, XPais, Fone, Email, IE"},
    {"G02", "CNPJ"},
    {"G02a", "CPF"},
    {"G02b", "XNome"},
    {"GA02", "CNPJ"},
    {"GA03", "CPF"},
    {"H", "NItem, InfAdProd"},
    {"I", "CProd, CEAN, XProd, NCM, EXTIPI, CFOP, UCom, QCom, VUnCom, VProd, CEANTrib, UTrib, QTrib, VUnTrib, VFrete, VSeg, VDesc, VOutro, indTot, xPed, nItemPed, nFCI, indEscala, CNPJFab, cBenef"},
    {"I05a", "NVE"},
    {"I05c", "CEST"},
    {"I18", "NDI, DDI, XLocDesemb, UFDesemb, DDesemb, tpViaTransp, vAFRMM, tpIntermedio, CNPJ, UFTerceiro, CExportador"},
    {"I25", "NAdicao, NSeqAdic, CFabricante, VDescDI, nDraw"},
    {"I50", "nDraw"},
    {"I52", "nRE, chNFe, qExport"},
    {"I80", "nLote, qLote, dFab, dVal, cAgreg"},
    {"JA", "tpOp, chassi, cCor, xCor, pot, Cilin, pesoL, pesoB, NSerie, TpComb, NMotor, CMT, Dist, AnoMod, AnoFab, TpPint, TpVeic, EspVeic, VIN, CondVeic, CMod, cCorDENATRAN, lota, tpRest"},
    {"K", "cProdANVISA, xMotivoIsencao, vPMC"},
    {"L", "TpArma, NSerie, NCano, Descr"},
    {"LA", "cProdANP, descANP, pGLP, pGNn, pGNi, vPart, CODIF, qTemp, UFCons"},
    {"LA07", "QBCProd, VAliqProd, VCIDE"},
    {"LA11", "nBico, nBomba, nTanque, vEncIni, vEncFin"},
    {"LB", "nRECOPI"},
    {"M", "VTotTrib"},
    {"N", ""},
    {"N02", "Orig, CST, ModBC, VBC, PICMS, VICMS, pFCP, vFCP"},
    {"N03", "Orig, CST, ModBC, VBC, PICMS, VICMS, vBCFCP, pFCP, vFCP, ModBCST, PMVAST, PRedBCST, VBCST, PICMSST, VICMSST, vBCFCPST, pFCPST, vFCPST"},
    {"N04", "Orig, CST, ModBC, PRedBC, VBC, PICMS, VICMS, vBCFCP, pFCP, vFCP, VICMSDeson, MotDesICMS"},
    {"N05", "Orig, CST, ModBCST, PMVAST, PRedBCST, VBCST, PICMSST, VICMSST, vBCFCPST, pFCPST, vFCPST, VICMSDeson, MotDesICMS"},
    {"N06", "Orig, CST, vICMSDeson, MotDesICMS"},
    {"N07", "Orig, CST, ModBC, PRedBC, VBC, PICMS, VICMSOp, PDif, VICMSDif, VICMS, vBCFCP, pFCP, vFCP"},
    {"N08", "Orig, CST, VBCSTRet, pST, vICMSSubstituto, vICMSSTRet, vBCFCPSTRet, pFCPSTRet, vFCPSTRet, pRedBCEfet, vBCEfet, pICMSEfet, vICMSEfet"},
    {"N09", "Orig, CST, ModBC, PRedBC, VBC, PICMS, VICMS, vBCFCP, pFCP, vFCP, ModBCST, PMVAST, PRedBCST, VBCST, PICMSST, VICMSST, vBCFCPST, pFCPST, vFCPST, VICMSDeson, MotDesICMS"},
    {"N10", "Orig, CST, ModBC, VBC, PRedBC, PICMS, VICMS, vBCFCP, pFCP, vFCP, ModBCST, PMVAST, PRedBCST, VBCST, PICMSST, VICMSST, vBCFCPST, pFCPST, vFCPST, VICMSDeson, MotDesICMS"},
    {"N10a", "Orig, CST, ModBC, VBC, PRedBC, PICMS, VICMS, ModBCST, PMVAST, PRedBCST, VBCST, PICMSST, VICMSST, pBCOp, UFST"},
    {"N10b", "Orig, CST, vBCSTRet, pST, vICMSSubstituto, vICMSSTRet, vBCFCPSTRet, pFCPSTRet, vFCPSTRet, vBCSTDest, vICMSSTDest, pRedBCEfet, vBCEfet, pICMSEfet, vICMSEfet"},
    {"N10c", "Orig, CSOSN, pCredSN, vCredICMSSN"},
    {"N10d", "Orig, CSOSN"},
    {"N10e", "Orig, CSOSN, modBCST, pMVAST, pRedBCST, vBCST, pICMSST, vICMSST, vBCFCPST, pFCPST, vFCPST, pCredSN, vCredICMSSN"},
    {"N10f", "Orig, CSOSN, modBCST, pMVAST, pRedBCST, vBCST, pICMSST, vICMSST, vBCFCPST, pFCPST, vFCPST"},
    {"N10g", "Orig, CSOSN, vBCSTRet, pST, vICMSSubstituto, vICMSSTRet, vBCFCPSTRet, pFCPSTRet, vFCPSTRet, pRedBCEfet, vBCEfet, pICMSEfet, vICMSEfet"},
    {"N10h", "Orig, CSOSN, modBC, vBC, pRedBC, pICMS, vICMS, modBCST, pMVAST, pRedBCST, vBCST, pICMSST, vICMSST, vBCFCPST, pFCPST, vFCPST, pCredSN, vCredICMSSN"},
    {"NA", "vBCUFDest, vBCFCPUFDest, pFCPUFDest, pICMSUFDest, pICMSInter, pICMSInterPart, vFCPUFDest, vICMSUFDest, vICMSUFRemet"},
    {"O", "CNPJProd, CSelo, QSelo, CEnq"},
    {"O07", "CST, VIPI"},
    {"O10", "VBC, PIPI, VIPI"},
    {"O11", "QUnid, VUnid, VIPI"},
    {"O08", "CST"},
    {"P", "VBC, VDespAdu, VII, VIOF"},
    {"Q", ""},
    {"Q02", "CST, VBC, PPIS, VPIS"},
    {"Q03", "CST, QBCProd, VAliqProd, VPIS"},
    {"Q04", "CST"},
    {"Q05", "CST, VPIS"},
    {"Q07", "VBC, PPIS, VPIS"},
    {"Q10", "QBCProd, VAliqProd"},
    {"R", "VPIS"},
    {"R02", "VBC, PPIS, VPIS"},
    {"R04", "QBCProd, VAliqProd, VPIS"},
    {"S", ""},
    {"S02", "CST, VBC, PCOFINS, VCOFINS"},
    {"S03", "CST, QBCProd, VAliqProd, VCOFINS"},
    {"S04", "CST"},
    {"S05", "CST, VCOFINS"},
    {"S07", "VBC, PCOFINS"},
    {"S09", "QBCProd, VAliqProd"},
    {"T", "VCOFINS"},
    {"T02", "VBC, PCOFINS"},
    {"T04", "QBCProd, VAliqProd"},
    {"U", "VBC, VAliq, VISSQN, CMunFG, CListServ, VDeducao, VOutro, VDescIncond, VDescCond, VISSRet, IndISS, CServico, CMun, CPais, NProcesso, IndIncentivo"},
    {"UA", "PDevol"},
    {"UA3", "vIPIDevol"},
    {"W", ""},
    {"W02", "vBC, vICMS, vICMSDeson, vFCP, vBCST, vST, vFCPST, vFCPSTRet, vProd, vFrete, vSeg, vDesc, vII, vIPI, vIPIDevol, vPIS, vCOFINS, vOutro, vNF, vTotTrib"},
    {"W04c", "vFCPUFDest"},
    {"W04e", "vICMSUFDest"},
    {"W04g", "vICMSUFRemet"},
    {"W17", "VServ, VBC, VISS, VPIS, VCOFINS, dCompet, vDeducao, vOutro, vDescIncond, vDescCond, vISSRet, cRegTrib"},
    {"W23", "VRetPIS, VRetCOFINS, VRetCSLL, VBCIRRF, VIRRF, VBCRetPrev, VRetPrev"},
    {"X", "ModFrete"},
    {"X03", "XNome, IE, XEnder, XMun, UF"},
    {"X04", "CNPJ"},
    {"X05", "CPF"},
    {"X11", "VServ, VBCRet, PICMSRet, VICMSRet, CFOP, CMunFG"},
    {"X18", "Placa, UF, RNTC"},
    {"X22", "Placa, UF, RNTC"},
    {"X25a", "Vagao"},
    {"X25b", "Balsa"},
    {"X26", "QVol, Esp, Marca, NVol, PesoL, PesoB"},
    {"X33", "NLacre"},
    {"Y", ""},
    {"Y02", "NFat, VOrig, VDesc, VLiq"},
    {"Y07", "NDup, DVenc, VDup"},
    {"YA", ""},
    {"YA01", "indPag, tPag, vPag"},
    {"YA04", "CNPJ, tBand, cAut"},
    {"YA09", "vTroco"},
    {"Z", "InfAdFisco, InfCpl"},
    {"Z04", "XCampo, XTexto"},
    {"Z07", "XCampo, XTexto"},
    {"Z10", "NProc, IndProc"},
    {"ZA", "UFSaidaPais, XLocExporta, XLocDespacho"},
    {"ZB", "XNEmp, XPed, XCont"},
    {"ZC", "Safra, Ref, QTotMes, QTotAnt, QTotGer, VFor, VTotDed, VLiqFor"},
    {"ZC04", "Dia, Qtde"},
    {"ZC10", "XDed, VDed"},
    {"ZD01", "CNPJ, xContato, email, fone"},
    {"ZD07", "idCSRT, hashCSRT"},
};
// The records of the 2026 tax reform (IBS, CBS, IS) and the reform's forms of classic records,
// known to layout 4.00 only. The B forms and the long or flat forms of a record are looked up
// under an id of their own ("B#27"), which no record of a file can name: the reader picks the
// form from the record's own fields (txt_reform_form.h).
constexpr LayoutRecord kReform400[] = {
    {"B#23", "cUF, cNF, NatOp, mod, serie, nNF, dhEmi, dhSaiEnt, tpNF, idDest, cMunFG, tpImp, tpEmis, CDV, tpAmb, finNFe, indFinal, indPres, indIntermed, procEmi, verProc, dhCont, xJust"},
    {"B#25", "cUF, cNF, NatOp, mod, serie, nNF, dhEmi, dhSaiEnt, tpNF, idDest, cMunFG, tpImp, tpEmis, CDV, tpAmb, finNFe, tpNFDebito, tpNFCredito, indFinal, indPres, indIntermed, procEmi, verProc, dhCont, xJust"},
    {"B#26", "cUF, cNF, NatOp, mod, serie, nNF, dhEmi, dhSaiEnt, tpNF, idDest, cMunFG, cMunFGIBS, tpImp, tpEmis, CDV, tpAmb, finNFe, tpNFDebito, tpNFCredito, indFinal, indPres, indIntermed, procEmi, verProc, dhCont, xJust"},
    {"B#27", "cUF, cNF, NatOp, mod, serie, nNF, dhEmi, dhSaiEnt, dPrevEntrega, tpNF, idDest, cMunFG, cMunFGIBS, tpImp, tpEmis, CDV, tpAmb, finNFe, tpNFDebito, tpNFCredito, indFinal, indPres, indIntermed, procEmi, verProc, dhCont, xJust"},
    {"BB01", "tpEnteGov, pRedutor, tpOperGov"},
    {"BC01", "refNFe"},
    {"I05k", "tpCredPresIBSZFM"},
    {"I17", "indBemMovelUsado"},
    {"UB01", "CSTIS, cClassTribIS, vBCIS, pIS, pISEspec, uTrib, qTrib, vIS"},
    {"UB12", "CST, cClassTrib"},
    {"UB14a", "indDoacao"},
    {"UB15", "vBC, vIBS"},
    {"UB17", "pIBSUF, pDif, vDif, vDevTrib, pRedAliq, pAliqEfet, vIBSUF"},
    {"UB17#8", "pIBSUF, pDif, vDif, pDevTrib, vDevTrib, pRedAliq, pAliqEfet, vIBSUF"},
    {"UB36", "pIBSMun, pDif, vDif, vDevTrib, pRedAliq, pAliqEfet, vIBSMun"},
    {"UB36#8", "pIBSMun, pDif, vDif, pDevTrib, vDevTrib, pRedAliq, pAliqEfet, vIBSMun"},
    {"UB55", "pCBS, pDif, vDif, vDevTrib, pRedAliq, pAliqEfet, vCBS"},
    {"UB55#8", "pCBS, pDif, vDif, pDevTrib, vDevTrib, pRedAliq, pAliqEfet, vCBS"},
    {"UB68", "CSTReg, cClassTribReg, pAliqEfetRegIBSUF, vTribRegIBSUF, pAliqEfetRegIBSMun, vTribRegIBSMun, pAliqEfetRegCBS, vTribRegCBS"},
    {"UB82", "pAliqIBSUF, vTribIBSUF, pAliqIBSMun, vTribIBSMun, pAliqCBS, vTribCBS"},
    {"UB84", "vTotIBSMonoItem, vTotCBSMonoItem"},
    {"UB84#21", "qBCMono, adRemIBS, adRemCBS, vIBSMono, vCBSMono, qBCMonoReten, adRemIBSReten, vIBSMonoReten, adRemCBSReten, vCBSMonoReten, qBCMonoRet, adRemIBSRet, vIBSMonoRet, adRemCBSRet, vCBSMonoRet, pDifIBS, vIBSMonoDif, pDifCBS, vCBSMonoDif, vTotIBSMonoItem, vTotCBSMonoItem"},
    {"UB85", "qBCMono, adRemIBS, adRemCBS, vIBSMono, vCBSMono"},
    {"UB91", "qBCMonoReten, adRemIBSReten, vIBSMonoReten, adRemCBSReten, vCBSMonoReten"},
    {"UB95", "qBCMonoRet, adRemIBSRet, vIBSMonoRet, adRemCBSRet, vCBSMonoRet"},
    {"UB100", "pDifIBS, vIBSMonoDif, pDifCBS, vCBSMonoDif"},
    {"UB106", "vIBS, vCBS"},
    {"UB112", "competApur, vIBS, vCBS"},
    {"UB116", "vIBSEstCred, vCBSEstCred"},
    {"UB120", "vBCCredPres, cCredPres"},
    {"UB123", "pCredPres, vCredPres, vCredPresCondSus"},
    {"UB127", "pCredPres, vCredPres, vCredPresCondSus"},
    {"UB131", "competApur, tpCredPresIBSZFM, vCredPresIBSZFM"},
    {"VB01", "vItem"},
    {"VC01", "chaveAcesso, nItem"},
    {"W31", "vIS"},
    {"W34", "vBCIBSCBS"},
    {"W36", "vIBS, vCredPres, vCredPresCondSus"},
    {"W37", "vDif, vDevTrib, vIBSUF"},
    {"W42", "vDif, vDevTrib, vIBSMun"},
    {"W50", "vDif, vDevTrib, vCBS, vCredPres, vCredPresCondSus"},
    {"W57", "vIBSMono, vCBSMono, vIBSMonoReten, vCBSMonoReten, vIBSMonoRet, vCBSMonoRet"},
    {"W59e", "vIBSEstCred, vCBSEstCred"},
    {"W60", "vNFTot"},
};

// Records of layout 3.10 that differ from 4.00. An id found in the table replaces that record's
// field list; an id the table lacks is inserted after the record handled just before it in this
// list, so the order of entries here decides where new records land.
constexpr LayoutRecord kDiferencas310[] = {
    {"B", "cUF, cNF, NatOp, indPag, mod, serie, nNF, dhEmi, dhSaiEnt, tpNF, idDest, cMunFG, tpImp, tpEmis, CDV, tpAmb, finNFe, indFinal, indPres, procEmi, verProc, dhCont, xJust"},
    {"F", "XLgr, Nro, XCpl, XBairro, CMun, XMun, UF"},
    {"G", "XLgr, Nro, XCpl, XBairro, CMun, XMun, UF"},
    {"I", "CProd, CEAN, XProd, NCM, EXTIPI, CFOP, UCom, QCom, VUnCom, VProd, CEANTrib, UTrib, QTrib, VUnTrib, VFrete, VSeg, VDesc, VOutro, indTot, xPed, nItemPed, nFCI"},
    {"K", "NLote, QLote, DFab, DVal, VPMC"},
    {"LA", "CProdANP, PpMixGN, CODIF, QTemp, UFCons"},
    {"N02", "Orig, CST, ModBC, VBC, PICMS, VICMS"},
    {"N03", "Orig, CST, ModBC, VBC, PICMS, VICMS, ModBCST, PMVAST, PRedBCST, VBCST, PICMSST, VICMSST"},
    {"N04", "Orig, CST, ModBC, PRedBC, VBC, PICMS, VICMS, VICMSDeson, MotDesICMS"},
    {"N05", "Orig, CST, ModBCST, PMVAST, PRedBCST, VBCST, PICMSST, VICMSST, VICMSDeson, MotDesICMS"},
    {"N07", "Orig, CST, ModBC, PRedBC, VBC, PICMS, VICMSOp, PDif, VICMSDif, VICMS"},
    {"N08", "Orig, CST, VBCSTRet, VICMSSTRet"},
    {"N09", "Orig, CST, ModBC, PRedBC, VBC, PICMS, VICMS, ModBCST, PMVAST, PRedBCST, VBCST, PICMSST, VICMSST, VICMSDeson, MotDesICMS"},
    {"N10", "Orig, CST, ModBC, VBC, PRedBC, PICMS, VICMS, ModBCST, PMVAST, PRedBCST, VBCST, PICMSST, VICMSST, VICMSDeson, MotDesICMS"},
    {"N10b", "Orig, CST, vBCSTRet, vICMSSTRet, vBCSTDest, vICMSSTDest"},
    {"N10e", "Orig, CSOSN, modBCST, pMVAST, pRedBCST, vBCST, pICMSST, vICMSST, pCredSN, vCredICMSSN"},
    {"N10f", "Orig, CSOSN, modBCST, pMVAST, pRedBCST, vBCST, pICMSST, vICMSST"},
    {"N10g", "Orig, CSOSN, vBCSTRet, vICMSSTRet"},
    {"N10h", "Orig, CSOSN, modBC, vBC, pRedBC, pICMS, vICMS, modBCST, pMVAST, pRedBCST, vBCST, pICMSST, vICMSST, pCredSN, vCredICMSSN"},
    {"NA", "vBCUFDest, pFCPUFDest, pICMSUFDest, pICMSInter, pICMSInterPart, vFCPUFDest, vICMSUFDest, vICMSUFRemet"},
    {"O", "ClEnq, CNPJProd, CSelo, QSelo, CEnq"},
    {"R02", "VBC, PPIS"},
    {"R04", "QBCProd, VAliqProd"},
    {"UA", "ImpostoDevol, PDevol, IPI, VIPIDevol"},
    {"W02", "vBC, vICMS, vICMSDeson, vBCST, vST, vProd, vFrete, vSeg, vDesc, vII, vIPI, vPIS, vCOFINS, vOutro, vNF, vTotTrib"},
    {"X22", "Placa, UF, RNTC, Vagao, Balsa"},
    {"YA", "TPag, VPag, Card, CNPJ, TBand, CAut"},
};
// Records of 4.00 that layout 3.10 lacks; they are removed after the differences are applied, so
// an id listed here is dropped even if a difference replaced or inserted it.
constexpr std::string_view kAbsent310[] = {
    "F02b", "G02b", "I80", "LA11", "UA3", "X25a", "X25b", "YA01", "YA04", "YA09", "ZD01", "ZD07",
};
// The 2.00 differences. Example of insertion: B replaces record 0, then B13, unknown to 4.00, goes
// in right after it, B14 after B13, and so on through B20j; the BA records are then removed by
// kAbsent200. Likewise J lands after I25, the last record changed before it, and L01 to L117
// follow K.
constexpr LayoutRecord kDiferencas200[] = {
    {"B", "cUF, cNF, NatOp, indPag, mod, serie, nNF, dEmi, dSaiEnt, hSaiEnt, tpNF, cMunFG, TpImp, TpEmis, CDV, TpAmb, FinNFe, ProcEmi, VerProc, dhCont, xJust"},
    {"B13", "refNFe"},
    {"B14", "cUF, AAMM, CNPJ, Mod, serie, nNF"},
    {"B20a", "cUF, AAMM, IE, Mod, serie, nNF"},
    {"B20d", "CNPJ"},
    {"B20e", "CPF"},
    {"B20i", "refCTe"},
    {"B20j", "mod, nECF, nCOO"},
    {"E", "XNome, IE, ISUF, EMAIL"},
    {"F", "XLgr, Nro, XCpl, XBairro, CMun, XMun, UF"},
    {"G", "XLgr, Nro, XCpl, XBairro, CMun, XMun, UF"},
    {"I", "CProd, CEAN, XProd, NCM, EXTIPI, CFOP, UCom, QCom, VUnCom, VProd, CEANTrib, UTrib, QTrib, VUnTrib, VFrete, VSeg, VDesc, VOutro, indTot, xPed, nItemPed, nFCI"},
    {"I18", "NDI, DDI, XLocDesemb, UFDesemb, DDesemb, CExportador"},
    {"I25", "NAdicao, NSeqAdic, CFabricante, VDescDI"},
    {"J", "tpOp, chassi, cCor, xCor, pot, Cilin, pesoL, pesoB, NSerie, TpComb, NMotor, CMT, Dist, AnoMod, AnoFab, TpPint, TpVeic, EspVeic, VIN, CondVeic, CMod, cCorDENATRAN, lota, tpRest"},
    {"K", "NLote, QLote, DFab, DVal, VPMC"},
    {"L01", "CProdANP, CODIF, QTemp, UFCons"},
    {"L105", "QBCProd, VAliqProd, VCIDE"},
    {"L109", "VBCICMS, VICMS, VBCICMSST, VICMSST"},
    {"L114", "VBCICMSSTDest, VICMSSTDest"},
    {"L117", "VBCICMSSTCons, VICMSSTCons, UFCons"},
    {"N02", "Orig, CST, ModBC, VBC, PICMS, VICMS"},
    {"N03", "Orig, CST, ModBC, VBC, PICMS, VICMS, ModBCST, PMVAST, PRedBCST, VBCST, PICMSST, VICMSST"},
    {"N04", "Orig, CST, ModBC, PRedBC, VBC, PICMS, VICMS"},
    {"N05", "Orig, CST, ModBCST, PMVAST, PRedBCST, VBCST, PICMSST, VICMSST"},
    {"N06", "Orig, CST"},
    {"N07", "Orig, CST, ModBC, PRedBC, VBC, PICMS, VICMS"},
    {"N08", "Orig, CST, VBCSTRet, VICMSSTRet"},
    {"N09", "Orig, CST, ModBC, PRedBC, VBC, PICMS, VICMS, ModBCST, PMVAST, PRedBCST, VBCST, PICMSST, VICMSST"},
    {"N10", "Orig, CST, ModBC, PRedBC, VBC, PICMS, VICMS, ModBCST, PMVAST, PRedBCST, VBCST, PICMSST, VICMSST"},
    {"N10a", "Orig, CST, ModBC, PRedBC, VBC, PICMS, VICMS, ModBCST, PMVAST, PRedBCST, VBCST, PICMSST, VICMSST, pBCOp, UFST"},
    {"N10b", "Orig, CST, vBCSTRet, vICMSSTRet, vBCSTDest, vICMSSTDest"},
    {"N10e", "Orig, CSOSN, modBCST, pMVAST, pRedBCST, vBCST, pICMSST, vICMSST, pCredSN, vCredICMSSN"},
    {"N10f", "Orig, CSOSN, modBCST, pMVAST, pRedBCST, vBCST, pICMSST, vICMSST"},
    {"N10g", "Orig, CSOSN, modBCST, vBCSTRet, vICMSSTRet"},
    {"N10h", "Orig, CSOSN, modBC, vBC, pRedBC, pICMS, vICMS, modBCST, pMVAST, pRedBCST, vBCST, pICMSST, vICMSST, pCredSN, vCredICMSSN"},
    {"O", "ClEnq, CNPJProd, CSelo, QSelo, CEnq"},
    {"O10", "VBC, PIPI"},
    {"O11", "QUnid, VUnid"},
    {"Q07", "VBC, PPIS"},
    {"R02", "VBC, PPIS"},
    {"R04", "QBCProd, VAliqProd"},
    {"U", "VBC, VAliq, VISSQN, CMunFG, CListServ, CSitTrib"},
    {"W02", "VBC, VICMS, VBCST, VST, VProd, VFrete, VSeg, VDesc, VII, VIPI, VPIS, VCOFINS, VOutro, VNF, VTotTrib"},
    {"W17", "VServ, VBC, VISS, VPIS, VCOFINS"},
    {"X03", "XNome, IE, XEnder, UF, XMun"},
    {"ZA", "UFEmbarq, XLocEmbarq"},
};
// Records of 4.00 missing from 2.00, matched ignoring case like the differences.
constexpr std::string_view kAbsent200[] = {
    "BA02", "BA03", "BA10", "BA13", "BA14", "BA20", "E03a", "F02b", "G02b", "GA02", "GA03", "I05a", "I05c", "I50", "I52", "I80", "JA", "LA", "LA07", "LA11", "LB", "NA", "UA", "UA3", "W04c", "W04e", "W04g", "X25a", "X25b", "YA", "YA01", "YA04", "YA09", "ZC", "ZC04", "ZC10", "ZD01", "ZD07",
};
// Applied like the 2.00 list; here F and G carry CNPJ in their own field lists, while F02 and G02
// are in kAbsent110.
constexpr LayoutRecord kDiferencas110[] = {
    {"B", "cUF, cNF, NatOp, indPag, mod, serie, nNF, dEmi, dSaiEnt, tpNF, cMunFG, TpImp, TpEmis, CDV, TpAmb, FinNFe, ProcEmi, VerProc"},
    {"B13", "refNFe"},
    {"B14", "cUF, AAMM, CNPJ, Mod, serie, nNF"},
    {"C", "XNome, XFant, IE, IEST, IM, CNAE"},
    {"E", "XNome, IE, ISUF"},
    {"F", "CNPJ, XLgr, Nro, XCpl, XBairro, CMun, XMun, UF"},
    {"G", "CNPJ, XLgr, Nro, XCpl, XBairro, CMun, XMun, UF"},
    {"I", "CProd, CEAN, XProd, NCM, EXTIPI, Genero, CFOP, UCom, QCom, VUnCom, VProd, CEANTrib, UTrib, QTrib, VUnTrib, VFrete, VSeg, VDesc"},
    {"I18", "NDI, DDI, XLocDesemb, UFDesemb, DDesemb, CExportador"},
    {"I25", "NAdicao, NSeqAdic, CFabricante, VDescDI"},
    {"J", "TpOp, Chassi, CCor, XCor, Pot, CM3, PesoL, PesoB, NSerie, TpComb, NMotor, CMKG, Dist, RENAVAM, AnoMod, AnoFab, TpPint, TpVeic, EspVeic, VIN, CondVeic, CMod"},
    {"K", "NLote, QLote, DFab, DVal, VPMC"},
    {"L01", "CProdANP, CODIF, QTemp"},
    {"L105", "QBCProd, VAliqProd, VCIDE"},
    {"L109", "VBCICMS, VICMS, VBCICMSST, VICMSST"},
    {"L114", "VBCICMSSTDest, VICMSSTDest"},
    {"L117", "VBCICMSSTCons, VICMSSTCons, UFCons"},
    {"N02", "Orig, CST, ModBC, VBC, PICMS, VICMS"},
    {"N03", "Orig, CST, ModBC, VBC, PICMS, VICMS, ModBCST, PMVAST, PRedBCST, VBCST, PICMSST, VICMSST"},
    {"N04", "Orig, CST, ModBC, PRedBC, VBC, PICMS, VICMS"},
    {"N05", "Orig, CST, ModBCST, PMVAST, PRedBCST, VBCST, PICMSST, VICMSST"},
    {"N06", "Orig, CST"},
    {"N07", "Orig, CST, ModBC, PRedBC, VBC, PICMS, VICMS"},
    {"N08", "Orig, CST, VBCST, VICMSST"},
    {"N09", "Orig, CST, ModBC, PRedBC, VBC, PICMS, VICMS, ModBCST, PMVAST, PRedBCST, VBCST, PICMSST, VICMSST"},
    {"N10", "Orig, CST, ModBC, VBC, PRedBC, PICMS, VICMS, ModBCST, PMVAST, PRedBCST, VBCST, PICMSST, VICMSST"},
    {"O", "ClEnq, CNPJProd, CSelo, QSelo, CEnq"},
    {"O10", "VBC, PIPI"},
    {"O11", "QUnid, VUnid"},
    {"Q07", "VBC, PPIS"},
    {"R02", "VBC, PPIS"},
    {"R04", "QBCProd, VAliqProd"},
    {"U", "VBC, VAliq, VISSQN, CMunFG, CListServ"},
    {"W02", "VBC, VICMS, VBCST, VST, VProd, VFrete, VSeg, VDesc, VII, VIPI, VPIS, VCOFINS, VOutro, VNF, VTotTrib"},
    {"W17", "VServ, VBC, VISS, VPIS, VCOFINS"},
    {"X03", "XNome, IE, XEnder, UF, XMun"},
    {"ZA", "UFEmbarq, XLocEmbarq"},
};
// Records of 4.00 missing from 1.10, removed last as for the other versions.
constexpr std::string_view kAbsent110[] = {
    "BA02", "BA03", "BA10", "BA13", "BA14", "BA20", "E03a", "F02", "F02a", "F02b", "G02", "G02a", "G02b", "GA02", "GA03", "I05a", "I05c", "I50", "I52", "I80", "JA", "LA", "LA07", "LA11", "LB", "N10a", "N10b", "N10c", "N10d", "N10e", "N10f", "N10g", "N10h", "NA", "UA", "UA3", "W04c", "W04e", "W04g", "X25a", "X25b", "YA", "YA01", "YA04", "YA09", "Z07", "ZC", "ZC04", "ZC10", "ZD01", "ZD07",
};

// How one version is derived from the 4.00 table: acrescimos are appended first, then each entry
// of diferencas replaces or inserts a record, then every record named in absents is removed.
struct LayoutVersion {
    std::string_view name;
    std::span<const LayoutRecord> diferencas;
    std::span<const std::string_view> absents;
    std::span<const LayoutRecord> acrescimos = {};  // records added after the table's
};

// 4.00 takes the table as it stands plus the reform records; no older version lists acrescimos, so
// the reform records appear in no older layout. Names are compared exactly by findVersion and
// txtLayout, so "4.0" or "4" is unknown.
const LayoutVersion kVersions[] = {
    {"4.00", {}, {}, kReform400},
    {"3.10", kDiferencas310, kAbsent310},
    {"2.00", kDiferencas200, kAbsent200},
    {"1.10", kDiferencas110, kAbsent110},
};

// Linear search over kVersions; nullptr for any name not listed.
const LayoutVersion* findVersion(std::string_view version) {
    for (const LayoutVersion& v : kVersions)
        if (v.name == version) return &v;
    return nullptr;
}

// Ids match ignoring letter case: "c02a" and "C02A" name the same record.
bool sameId(std::string_view a, std::string_view b) { return upperAscii(a) == upperAscii(b); }

// Renders a record as "<ID>ID|NAME¨|NAME¨..." with id and names upper-cased and each name closed
// by "¨". Example: {"BA13", "CNPJ"} gives "<BA13>BA13|CNPJ¨"; a record with no fields, such as N,
// gives "<N>N|".
std::string buildLine(const LayoutRecord& record) {
    std::string id = upperAscii(record.id);
    std::string line = "<" + id + ">" + id + "|";
    std::string_view rest = record.fields;
    bool first = true;
    while (!rest.empty()) {
        std::size_t virgula = rest.find(',');
        // Each comma-separated piece is trimmed, so the ", " separators leave no spaces in the
        // names.
        std::string_view name = trimText(rest.substr(0, virgula));
        rest = virgula == std::string_view::npos ? std::string_view{} : rest.substr(virgula + 1);
        // Empty pieces (an empty list, a doubled or trailing comma) add neither a field nor a bar.
        if (name.empty()) continue;
        // The bar goes before every name but the first; the bar after the id is already in the
        // line.
        if (!first) line += '|';
        line += upperAscii(name);
        line += "¨";
        first = false;
    }
    return line;
}

std::vector<std::string> buildLayout(const LayoutVersion& version) {
    // The copy holds views into the constexpr tables, so replacing a record's fields only changes
    // which string_view it holds; the tables themselves stay unchanged.
    std::vector<LayoutRecord> records(std::begin(kLayout400), std::end(kLayout400));
    // Appended before any difference is applied, so a difference can also replace or anchor on one
    // of these records.
    records.insert(records.end(), version.acrescimos.begin(), version.acrescimos.end());
    // inserirApos is the index of the record handled last; it starts at records.size(), so a new
    // id coming before any known one is appended at the end.
    std::size_t inserirApos = records.size();
    for (const LayoutRecord& diferenca : version.diferencas) {
        auto it = std::find_if(records.begin(), records.end(),
                               [&](const LayoutRecord& r) { return sameId(r.id, diferenca.id); });
        if (it != records.end()) {
            // Replacing keeps the record's place in the 4.00 order and makes it the anchor for the
            // next new record.
            it->fields = diferenca.fields;
            inserirApos = static_cast<std::size_t>(it - records.begin());
        } else {
            // A new id goes right after the anchor and becomes the next anchor, so a run of new
            // ids keeps the order of the differences list.
            std::size_t position = inserirApos < records.size() ? inserirApos + 1 : records.size();
            records.insert(records.begin() + static_cast<std::ptrdiff_t>(position), diferenca);
            inserirApos = position;
        }
    }
    // Removal comes after every insertion, so the anchors used above still pointed at records that
    // may now go.
    std::erase_if(records, [&](const LayoutRecord& r) {
        return std::any_of(version.absents.begin(), version.absents.end(),
                           [&](std::string_view absent) { return sameId(r.id, absent); });
    });
    std::vector<std::string> lines;
    lines.reserve(records.size());
    for (const LayoutRecord& r : records) lines.push_back(buildLine(r));
    return lines;
}

} // namespace

bool isKnownTxtLayoutVersion(std::string_view version) { return findVersion(version) != nullptr; }

// The returned reference stays valid for the rest of the program: every layout lives in a
// function-local static map, and an unknown version gets a reference to one static empty vector,
// not an error.
const std::vector<std::string>& txtLayout(std::string_view version) {
    // Built once per version on first use; the tables never change afterwards.
    static const std::map<std::string_view, std::vector<std::string>> layouts = [] {
        std::map<std::string_view, std::vector<std::string>> m;
        // The keys view the version names in kVersions, string literals that outlive the map.
        for (const LayoutVersion& v : kVersions) m.emplace(v.name, buildLayout(v));
        return m;
    }();
    static const std::vector<std::string> vazio;
    auto it = layouts.find(version);
    return it == layouts.end() ? vazio : it->second;
}

// Turns a built layout line into the form TxtLayoutIndex reads: everything up to and including the
// first '>' is dropped, the rest is trimmed and prefixed with "§". Example: "<BA13>BA13|CNPJ¨"
// becomes "§BA13|CNPJ¨". A line with no '>' is trimmed and prefixed whole.
std::string prepareLayoutLine(std::string_view line) {
    std::size_t maior = line.find('>');
    std::string_view rest = maior == std::string_view::npos ? line : line.substr(maior + 1);
    return "§" + std::string(trimText(rest));
}

// Maps each record id to its field names and their positions; the id is the text between the "§"
// marker and the first '|'.
TxtLayoutIndex::TxtLayoutIndex(const std::vector<std::string>& preparedLines) {
    static constexpr std::string_view kStart = "§";
    static constexpr std::string_view kNameEnd = "¨";
    for (const std::string& line : preparedLines) {
        std::string_view text = line;
        // Lines from prepareLayoutLine always carry the marker; any other line is not a record and
        // is skipped, as is one with no bar.
        if (!text.starts_with(kStart)) continue;
        text.remove_prefix(kStart.size());
        std::size_t barra = text.find('|');
        if (barra == std::string_view::npos) continue;
        auto [record, added] = records_.try_emplace(std::string(text.substr(0, barra)));
        // An id seen again keeps the fields of its first line; the later line is ignored whole.
        if (!added) continue;
        text.remove_prefix(barra + 1);
        // Positions count the segments after the id from 1. Example: "§BA03|CUF¨|AAMM¨|CNPJ¨"
        // gives CUF 1, AAMM 2, CNPJ 3. A segment without "¨" names no field but still takes a
        // position, so later fields keep the number of their place in the line.
        int position = 1;
        while (true) {
            std::size_t end = text.find('|');
            std::string_view segmento = text.substr(0, end);
            std::size_t marca = segmento.find(kNameEnd);
            if (marca != std::string_view::npos)
                record->second.try_emplace(std::string(segmento.substr(0, marca)), position);
            // The last segment has no bar after it. For "§N|" the only segment is empty, so N is
            // kept as a record with no fields.
            if (end == std::string_view::npos) break;
            text.remove_prefix(end + 1);
            ++position;
        }
    }
}

// 0 when the record or the field is unknown; positions start at 1, so 0 never stands for a real
// field.
int TxtLayoutIndex::position(std::string_view id, std::string_view field) const {
    auto record = records_.find(id);
    if (record == records_.end()) return 0;
    auto position = record->second.find(field);
    return position == record->second.end() ? 0 : position->second;
}

namespace {
// Upper-cases ASCII letters only; every other byte, including the bytes of multibyte characters,
// passes unchanged.
char Maiuscula(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }
} // namespace

// Each upper-cased byte is XORed into h, which is then multiplied by the second constant. Folding
// case here is what lets Igual ignore case: keys equal under Igual must hash alike, so "cnpj" and
// "CNPJ" land in the same bucket.
std::size_t TxtLayoutIndex::Hash::operator()(std::string_view s) const noexcept {
    std::size_t h = 1469598103934665603ull;
    for (char c : s) h = (h ^ static_cast<unsigned char>(Maiuscula(c))) * 1099511628211ull;
    return h;
}

// Equal when the lengths match and every byte matches after ASCII upper-casing, the same folding
// Hash uses.
bool TxtLayoutIndex::Igual::operator()(std::string_view a, std::string_view b) const noexcept {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (Maiuscula(a[i]) != Maiuscula(b[i])) return false;
    return true;
}

} // namespace quiral::nfe
