#pragma once

#include <cstdint>
#include <string>

#include "core/date_time.h"
#include "core/money.h"
#include "nfe/enums.h"
#include "nfe/owned_list.h"
#include "nfe/tax_reform_groups.h"

namespace quiral::nfe {

// The in-memory NF-e / NFC-e document. Every group and field carries the name of the NF-e
// tag it holds, so a field is reached by its dotted path: ide.nNF, emit.CNPJCPF,
// det[i].prod.CFOP, total.ICMSTot.vNF, procNFe.chNFe. Texts are UTF-8. Every group exists
// from the start; a group missing from a file keeps the initial values given here (0, "",
// the zero date-time, an enumeration's first value, unless a member says otherwise).
// CNPJCPF fields hold the CNPJ or, when there is none, the CPF, as digits.
// Each group's type is its tag with the first letter in upper case (gIBSUF -> GIBSUF); where
// tag and type are the same word the member's type is written nfe::ICMS, because inside the
// struct the member's name hides the type's.

// The settings a document list gives the documents it creates.
struct DocumentDefaults {
    int model = 65;  // 65 NFC-e, 55 NF-e
    std::string UF = "MG";
    Environment tpAmb = Environment::Production;
    IssueMode tpEmis = IssueMode::Normal;
    double layoutVersion = 4.00;  // layout version
};

// The infNFe element: its Id attribute and the layout version.
struct InfNFe {
    std::string Id;
    double versao{};

    // The layout version the readers go by: versao when above 0, else 2.0.
    double layoutVersion() const { return versao > 0 ? versao : 2.0; }
};

// A referenced model 1/1A paper invoice.
struct RefNF {
    std::int32_t cUF{}, mod{}, serie{}, nNF{};
    std::string AAMM, CNPJ;
};

// A referenced producer's invoice.
struct RefNFP {
    std::int32_t cUF{}, serie{}, nNF{};
    std::string AAMM, CNPJCPF, IE, mod;
};

// A referenced fiscal-printer coupon.
struct RefECF {
    EcfModel mod{};
    std::string nECF, nCOO;
};

// One referenced document.
struct NFref {
    std::string refNFe, refNFeSig, refCTe;
    RefNF refNF;
    RefNFP refNFP;
    RefECF refECF;
};

// Identification of the document.
struct Ide {
    std::int32_t cUF{}, cNF{}, mod{}, serie{}, nNF{}, cMunFG{}, cDV{};
    std::string natOp, verProc, xJust;
    DateTime dEmi, dSaiEnt, hSaiEnt, dhCont;
    PaymentTerm indPag = PaymentTerm::Cash;
    InvoiceDirection tpNF = InvoiceDirection::Outbound;
    OperationDestination idDest{};
    DanfeFormat tpImp{};
    IssueMode tpEmis{};
    Environment tpAmb{};
    InvoicePurpose finNFe{};
    FinalConsumer indFinal{};
    BuyerPresence indPres{};
    IntermediaryIndicator indIntermed{};
    IssuingProcess procEmi{};
    // The tax reform's fields: the municipality of the IBS, the planned delivery date, the
    // kind of a debit or credit note, a government purchase, the advance-payment keys.
    std::int32_t cMunFGIBS{};
    DateTime dPrevEntrega;
    std::string tpNFDebito, tpNFCredito;
    OwnedList<nfe::NFref> NFref;
    GCompraGov gCompraGov;
    OwnedList<GPagAntecipado> gPagAntecipado;
};

// An address (enderEmit, enderDest).
struct Endereco {
    std::string xLgr, nro, xCpl, xBairro, xMun, UF;
    std::string xPais = "BRASIL";
    std::string fone;
    std::int32_t cMun{}, CEP{};
    std::int32_t cPais = 1058;
};

// The emitter.
struct Emit {
    std::string CNPJCPF, xNome, xFant, IE, IEST, IM, CNAE;
    TaxRegime CRT = TaxRegime::Normal;
    Endereco enderEmit;
};

// Issue by the tax office (avulsa).
struct Avulsa {
    std::string CNPJ, xOrgao, matr, xAgente, fone, UF, nDAR, repEmi;
    DateTime dEmi, dPag;
    Money vDAR;
};

// The recipient.
struct Dest {
    std::string CNPJCPF, idEstrangeiro, xNome, IE, ISUF, IM, email;
    RecipientTaxpayer indIEDest{};
    Endereco enderDest;
};

// A place of pick-up or delivery (retirada, entrega).
struct Local {
    std::string CNPJCPF, xNome, xLgr, nro, xCpl, xBairro, xMun, UF, xPais, fone, email, IE;
    std::int32_t cMun{}, CEP{}, cPais{};
};

// A party authorised to obtain the XML.
struct AutXML {
    std::string CNPJCPF;
};

// A free observation (obsCont, obsFisco).
struct Obs {
    std::string xCampo, xTexto;
};

// A nomenclature code of the item.
struct NVE {
    std::string NVE;
};

// An addition of an import declaration.
struct Adi {
    std::int32_t nAdicao{}, nSeqAdic{};
    std::string cFabricante, nDraw;
    Money vDescDI;
};

// An import declaration.
struct DI {
    std::string nDI, xLocDesemb, UFDesemb, CNPJ, UFTerceiro, cExportador;
    DateTime dDI, dDesemb;
    Money vAFRMM;
    TransportRoute tpViaTransp{};
    ImportIntermediation tpIntermedio{};
    OwnedList<Adi> adi;
};

// An export detail.
struct DetExport {
    std::string nDraw, nRE, chNFe;
    Money qExport;
};

// A traced lot.
struct Rastro {
    std::string nLote, cAgreg;
    Money qLote;
    DateTime dFab, dVal;
};

// A new vehicle.
struct VeicProd {
    VehicleSaleType tpOp{};
    VehicleCondition condVeic{};
    std::string chassi, cCor, xCor, pot, cilin, pesoL, pesoB, nSerie, tpComb, nMotor, CMT, dist, tpPint,
        VIN, cMod, cCorDENATRAN;
    std::int32_t anoMod{}, anoFab{}, tpVeic{}, espVeic{}, lota{}, tpRest{};
};

// A medicine lot.
struct Med {
    std::string cProdANVISA, xMotivoIsencao, nLote;
    Money qLote, vPMC;
    DateTime dFab, dVal;
};

// A weapon.
struct Arma {
    WeaponType tpArma{};
    std::string nSerie, nCano, descr;
};

// CIDE of a fuel.
struct CIDE {
    Money qBCProd, vAliqProd, vCIDE;
};

// Pump meter readings.
struct Encerrante {
    std::int32_t nBico{}, nBomba{}, nTanque{};
    Money vEncIni, vEncFin;
};

// Origin of a fuel.
struct OrigComb {
    ImportIndicator indImport{};
    std::int32_t cUFOrig{};
    Money pOrig;
};

// ICMS of a fuel.
struct ICMSComb {
    Money vBCICMS, vICMS, vBCICMSST, vICMSST;
};

// Interstate ICMS of a fuel.
struct ICMSInter {
    Money vBCICMSSTDest, vICMSSTDest;
};

// ICMS of a fuel in the state of consumption.
struct ICMSCons {
    Money vBCICMSSTCons, vICMSSTCons;
    std::string UFCons;
};

// A fuel.
struct Comb {
    std::int32_t cProdANP{};
    Money pMixGN, pGLP, pGNn, pGNi, vPart, qTemp, pBio;
    std::string descANP, CODIF, UFCons;
    nfe::CIDE CIDE;
    Encerrante encerrante;
    nfe::ICMSComb ICMSComb;
    nfe::ICMSInter ICMSInter;
    nfe::ICMSCons ICMSCons;
    OwnedList<OrigComb> origComb;
};

// The product of an item.
struct Prod {
    std::int32_t nItem{};
    std::string cProd, cEAN, xProd, NCM, EXTIPI, CFOP, uCom, cEANTrib, uTrib, xPed, nItemPed, nRECOPI,
        nFCI, CEST, CNPJFab, cBenef, cBarra, cBarraTrib, indBemMovelUsado, tpCredPresIBSZFM;
    Money qCom, vProd, qTrib, vFrete, vSeg, vDesc, vOutro;
    double vUnCom{}, vUnTrib{};
    TotalIndicator indTot{};
    ScaleIndicator indEscala = ScaleIndicator::None;
    OwnedList<nfe::NVE> NVE;
    OwnedList<nfe::DI> DI;
    OwnedList<DetExport> detExport;
    OwnedList<Rastro> rastro;
    OwnedList<Med> med;
    OwnedList<Arma> arma;
    VeicProd veicProd;
    Comb comb;
};

// ICMS of an item (all ICMS00 ... ICMSSN900 variants).
struct ICMS {
    GoodsOrigin orig{};
    IcmsCst CST{};
    Csosn CSOSN{};
    IcmsBaseMethod modBC{};
    IcmsStBaseMethod modBCST{};
    IcmsReliefReason motDesICMS{}, motDesICMSST{};
    AdRemReductionReason motRedAdRem{};
    std::string UFST;
    Money pRedBC, vBC, pICMS, vICMS, pMVAST, pRedBCST, vBCST, pICMSST, vICMSST, pBCOp, vBCSTRet,
        vICMSSTRet, pCredSN, vCredICMSSN, vBCSTDest, vICMSSTDest, vICMSDeson, vICMSOp, pDif, vICMSDif,
        vBCFCP, pFCP, vFCP, vBCFCPST, pFCPST, vFCPST, vBCFCPSTRet, pFCPSTRet, vFCPSTRet, pST,
        pRedBCEfet, vBCEfet, pICMSEfet, vICMSEfet, vICMSSubstituto, vICMSSTDeson, vFCPDif, vFCPEfet,
        pFCPDif, adRemICMS, vICMSMono, adRemICMSReten, vICMSMonoReten, vICMSMonoDif, adRemICMSRet,
        vICMSMonoRet, qBCMono, qBCMonoReten, pRedAdRem, vICMSMonoOp, qBCMonoRet;
};

// IPI of an item.
struct IPI {
    std::string clEnq, CNPJProd, cSelo, cEnq;
    std::int32_t qSelo{};
    IpiCst CST{};
    Money vBC, qUnid, vUnid, pIPI, vIPI;
};

// Import tax of an item.
struct II {
    Money vBC, vDespAdu, vII, vIOF;
};

// PIS of an item.
struct PIS {
    PisCst CST{};
    Money vBC, pPIS, vPIS, qBCProd, vAliqProd;
};

// PIS by substitution of an item.
struct PISST {
    Money vBC, pPIS, qBCProd, vAliqProd, vPIS;
    PisStInTotal indSomaPISST{};
};

// COFINS of an item.
struct COFINS {
    CofinsCst CST{};
    Money vBC, pCOFINS, vCOFINS, vBCProd, vAliqProd, qBCProd;
};

// COFINS by substitution of an item.
struct COFINSST {
    Money vBC, pCOFINS, qBCProd, vAliqProd, vCOFINS;
    CofinsStInTotal indSomaCOFINSST{};
};

// ISSQN of a service item.
struct ISSQN {
    Money vBC, vAliq, vISSQN, vDeducao, vOutro, vDescIncond, vDescCond, vISSRet;
    std::int32_t cMunFG{}, cMun{}, cPais{};
    std::string cListServ, cServico, nProcesso;
    IssqnTaxSituation cSitTrib{};
    IssWithheld indISSRet{};
    IssDue indISS{};
    TaxIncentive indIncentivo{};
};

// ICMS shared with the state of destination.
struct ICMSUFDest {
    Money vBCUFDest, vBCFCPUFDest, pFCPUFDest, pICMSUFDest, pICMSInter, pICMSInterPart, vFCPUFDest,
        vICMSUFDest, vICMSUFRemet;
};

// Taxes of an item.
struct Imposto {
    Money vTotTrib;
    nfe::ICMS ICMS;
    nfe::IPI IPI;
    nfe::II II;
    nfe::PIS PIS;
    nfe::PISST PISST;
    nfe::COFINS COFINS;
    nfe::COFINSST COFINSST;
    nfe::ISSQN ISSQN;
    nfe::ICMSUFDest ICMSUFDest;
    nfe::IS IS;
    nfe::IBSCBS IBSCBS;
};

// One item of the document.
struct Det {
    Money pDevol, vIPIDevol;
    Money vItem;  // the item's total value (tax reform)
    std::string infAdProd;
    Prod prod;
    Imposto imposto;
    Obs obsCont;
    Obs obsFisco;
    nfe::DFeReferenciado DFeReferenciado;
};

// Totals of the document.
struct ICMSTot {
    Money vBC, vICMS, vICMSDeson, vFCPUFDest, vICMSUFDest, vICMSUFRemet, vFCP, vBCST, vST, vFCPST,
        vFCPSTRet, vProd, vFrete, vSeg, vDesc, vII, vIPI, vIPIDevol, vPIS, vCOFINS, vOutro, vNF,
        vTotTrib, vICMSMono, vICMSMonoReten, vICMSMonoRet, qBCMono, qBCMonoReten, qBCMonoRet;
};

// Service totals.
struct ISSQNtot {
    Money vServ, vBC, vISS, vPIS, vCOFINS, vDeducao, vOutro, vDescIncond, vDescCond, vISSRet;
    DateTime dCompet;
    IssqnRegime cRegTrib{};
};

// Withheld taxes.
struct RetTrib {
    Money vRetPIS, vRetCOFINS, vRetCSLL, vBCIRRF, vIRRF, vBCRetPrev, vRetPrev;
};

// The total groups.
struct Total {
    Money vNFTot;  // the document total with the reform's taxes
    nfe::ICMSTot ICMSTot;
    nfe::ISSQNtot ISSQNtot;
    RetTrib retTrib;
    nfe::ISTot ISTot;
    nfe::IBSCBSTot IBSCBSTot;
};

// The carrier.
struct Transporta {
    std::string CNPJCPF, xNome, IE, xEnder, xMun, UF;
};

// ICMS withheld on the freight.
struct RetTransp {
    Money vServ, vBCRet, pICMSRet, vICMSRet;
    std::string CFOP;
    std::int32_t cMunFG{};
};

// A vehicle or trailer (veicTransp, reboque).
struct Veiculo {
    std::string placa, UF, RNTC;
};

// A seal of a volume.
struct Lacres {
    std::string nLacre;
};

// A transported volume.
struct Vol {
    std::int32_t qVol{};
    std::string esp, marca, nVol;
    Money pesoL, pesoB;
    OwnedList<Lacres> lacres;
};

// Transport.
struct Transp {
    FreightMode modFrete{};
    std::string vagao, balsa;
    Transporta transporta;
    RetTransp retTransp;
    Veiculo veicTransp;
    OwnedList<Veiculo> reboque;
    OwnedList<Vol> vol;
};

// The invoice of the billing.
struct Fat {
    std::string nFat;
    Money vOrig, vDesc, vLiq;
};

// An instalment.
struct Dup {
    std::string nDup;
    DateTime dVenc;
    Money vDup;
};

// Billing.
struct Cobr {
    Fat fat;
    OwnedList<Dup> dup;
};

// One payment entry (detPag).
struct DetPag {
    PaymentTerm indPag = PaymentTerm::None;
    PaymentMethod tPag{};
    std::string xPag, CNPJ, cAut;
    Money vPag;
    PaymentIntegration tpIntegra{};
    CardBrand tBand = CardBrand::None;
};

// The payment group: the detPag entries and the change.
class Pag : public OwnedList<DetPag> {
public:
    Money vTroco;
};

// The intermediary of the sale.
struct InfIntermed {
    std::string CNPJ, idCadIntTran;
};

// A referenced process.
struct ProcRef {
    std::string nProc;
    ProcessOrigin indProc{};
    ConcessionAct tpAto{};
};

// Additional information.
struct InfAdic {
    std::string infAdFisco, infCpl;
    OwnedList<Obs> obsCont;
    OwnedList<Obs> obsFisco;
    OwnedList<ProcRef> procRef;
};

// Export.
struct Exporta {
    std::string UFEmbarq, xLocEmbarq, UFSaidaPais, xLocExporta, xLocDespacho;
};

// Purchase.
struct Compra {
    std::string xNEmp, xPed, xCont;
};

// Daily sugar-cane supply.
struct ForDia {
    std::int32_t dia{};
    Money qtde;
};

// A deduction of the sugar-cane supply.
struct Deduc {
    std::string xDed;
    Money vDed;
};

// Sugar-cane supply.
struct Cana {
    std::string safra, ref;
    double qTotMes{}, qTotAnt{}, qTotGer{};
    Money vFor, vTotDed, vLiqFor;
    OwnedList<ForDia> forDia;
    OwnedList<Deduc> deduc;
};

// The XML signature, copied as it stands (nothing checks it).
struct Signature {
    std::string URI, DigestValue, SignatureValue, X509Certificate;
};

// NFC-e supplement.
struct InfNFeSupl {
    std::string qrCode, urlChave;
};

// The technical party responsible.
struct InfRespTec {
    std::string CNPJ, xContato, email, fone, hashCSRT;
    std::int32_t idCSRT{};
};

// The authorisation protocol (protNFe/infProt).
struct ProcNFe {
    Environment tpAmb{};
    std::string verAplic, chNFe, nProt, digVal, xMotivo, xMsg;
    DateTime dhRecbto;
    std::int32_t cStat{}, cMsg{};
};

// The document. Field dEmi/dSaiEnt of ide hold dhEmi/dhSaiEnt in layouts 3.00 and later;
// det[i].prod.nItem is the nItem attribute of the det element; det[i].prod.comb.pMixGN comes
// from the tag qMixGN.
class NFe {
public:
    NFe() : NFe(DocumentDefaults{}) {}
    explicit NFe(const DocumentDefaults& config) {
        ide.mod = config.model;
        ide.tpAmb = config.tpAmb;
        ide.tpEmis = config.tpEmis;
        infNFe.versao = config.layoutVersion;
    }

    InfNFe infNFe;
    Ide ide;
    Emit emit;
    Avulsa avulsa;
    Dest dest;
    Local retirada;
    Local entrega;
    OwnedList<Det> det;
    Total total;
    Transp transp;
    Cobr cobr;
    Pag pag;
    InfIntermed infIntermed;
    InfAdic infAdic;
    Exporta exporta;
    Compra compra;
    Cana cana;
    nfe::Signature Signature;
    ProcNFe procNFe;
    OwnedList<AutXML> autXML;
    InfNFeSupl infNFeSupl;
    InfRespTec infRespTec;
};

} // namespace quiral::nfe
