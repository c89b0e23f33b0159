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

// The settings a document list gives the documents it creates.
struct DocumentDefaults {
    int ModeloDF = 65;  // 65 NFC-e, 55 NF-e
    std::string UF = "MG";
    TTipoAmbiente tpAmb = TTipoAmbiente::taProducao;
    TTipoEmissao tpEmis = TTipoEmissao::teNormal;
    double VersaoDF = 4.00;  // layout version
};

// The infNFe element: its Id attribute and the layout version.
struct TinfNFe {
    std::string Id;
    double versao{};

    // The layout version the readers go by: versao when above 0, else 2.0.
    double GetVersao() const { return versao > 0 ? versao : 2.0; }
};

// A referenced model 1/1A paper invoice.
struct TRefNF {
    std::int32_t cUF{}, mod{}, serie{}, nNF{};
    std::string AAMM, CNPJ;
};

// A referenced producer's invoice.
struct TRefNFP {
    std::int32_t cUF{}, serie{}, nNF{};
    std::string AAMM, CNPJCPF, IE, mod;
};

// A referenced fiscal-printer coupon.
struct TRefECF {
    TECFModRef mod{};
    std::string nECF, nCOO;
};

// One referenced document.
struct TNFref {
    std::string refNFe, refNFeSig, refCTe;
    TRefNF refNF;
    TRefNFP refNFP;
    TRefECF refECF;
};

// Identification of the document.
struct TIde {
    std::int32_t cUF{}, cNF{}, mod{}, serie{}, nNF{}, cMunFG{}, cDV{};
    std::string natOp, verProc, xJust;
    DateTime dEmi, dSaiEnt, hSaiEnt, dhCont;
    TIndicadorPagamento indPag = TIndicadorPagamento::ipVista;
    TTipoNFe tpNF = TTipoNFe::tnSaida;
    TDestinoOperacao idDest{};
    TTipoImpressao tpImp{};
    TTipoEmissao tpEmis{};
    TTipoAmbiente tpAmb{};
    TFinalidadeNFe finNFe{};
    TConsumidorFinal indFinal{};
    TPresencaComprador indPres{};
    TindIntermed indIntermed{};
    TProcessoEmissao procEmi{};
    // The tax reform's fields: the municipality of the IBS, the planned delivery date, the
    // kind of a debit or credit note, a government purchase, the advance-payment keys.
    std::int32_t cMunFGIBS{};
    DateTime dPrevEntrega;
    std::string tpNFDebito, tpNFCredito;
    TOwnedList<TNFref> NFref;
    TgCompraGov gCompraGov;
    TOwnedList<TgPagAntecipado> gPagAntecipado;
};

// An address (enderEmit, enderDest).
struct TEndereco {
    std::string xLgr, nro, xCpl, xBairro, xMun, UF;
    std::string xPais = "BRASIL";
    std::string fone;
    std::int32_t cMun{}, CEP{};
    std::int32_t cPais = 1058;
};

// The emitter.
struct TEmit {
    std::string CNPJCPF, xNome, xFant, IE, IEST, IM, CNAE;
    TCRT CRT = TCRT::crtRegimeNormal;
    TEndereco enderEmit;
};

// Issue by the tax office (avulsa).
struct TAvulsa {
    std::string CNPJ, xOrgao, matr, xAgente, fone, UF, nDAR, repEmi;
    DateTime dEmi, dPag;
    Money vDAR;
};

// The recipient.
struct TDest {
    std::string CNPJCPF, idEstrangeiro, xNome, IE, ISUF, IM, email;
    TindIEDest indIEDest{};
    TEndereco enderDest;
};

// A place of pick-up or delivery (retirada, entrega).
struct TLocal {
    std::string CNPJCPF, xNome, xLgr, nro, xCpl, xBairro, xMun, UF, xPais, fone, email, IE;
    std::int32_t cMun{}, CEP{}, cPais{};
};

// A party authorised to obtain the XML.
struct TautXML {
    std::string CNPJCPF;
};

// A free observation (obsCont, obsFisco).
struct TObs {
    std::string xCampo, xTexto;
};

// A nomenclature code of the item.
struct TNVE {
    std::string NVE;
};

// An addition of an import declaration.
struct TAdi {
    std::int32_t nAdicao{}, nSeqAdic{};
    std::string cFabricante, nDraw;
    Money vDescDI;
};

// An import declaration.
struct TDI {
    std::string nDI, xLocDesemb, UFDesemb, CNPJ, UFTerceiro, cExportador;
    DateTime dDI, dDesemb;
    Money vAFRMM;
    TTipoViaTransp tpViaTransp{};
    TTipoIntermedio tpIntermedio{};
    TOwnedList<TAdi> adi;
};

// An export detail.
struct TDetExport {
    std::string nDraw, nRE, chNFe;
    Money qExport;
};

// A traced lot.
struct TRastro {
    std::string nLote, cAgreg;
    Money qLote;
    DateTime dFab, dVal;
};

// A new vehicle.
struct TVeicProd {
    TTipoOperacao tpOp{};
    TCondicaoVeiculo condVeic{};
    std::string chassi, cCor, xCor, pot, cilin, pesoL, pesoB, nSerie, tpComb, nMotor, CMT, dist, tpPint,
        VIN, cMod, cCorDENATRAN;
    std::int32_t anoMod{}, anoFab{}, tpVeic{}, espVeic{}, lota{}, tpRest{};
};

// A medicine lot.
struct TMed {
    std::string cProdANVISA, xMotivoIsencao, nLote;
    Money qLote, vPMC;
    DateTime dFab, dVal;
};

// A weapon.
struct TArma {
    TTipoArma tpArma{};
    std::string nSerie, nCano, descr;
};

// CIDE of a fuel.
struct TCIDE {
    Money qBCProd, vAliqProd, vCIDE;
};

// Pump meter readings.
struct TEncerrante {
    std::int32_t nBico{}, nBomba{}, nTanque{};
    Money vEncIni, vEncFin;
};

// Origin of a fuel.
struct TOrigComb {
    TindImport indImport{};
    std::int32_t cUFOrig{};
    Money pOrig;
};

// ICMS of a fuel.
struct TICMSComb {
    Money vBCICMS, vICMS, vBCICMSST, vICMSST;
};

// Interstate ICMS of a fuel.
struct TICMSInter {
    Money vBCICMSSTDest, vICMSSTDest;
};

// ICMS of a fuel in the state of consumption.
struct TICMSCons {
    Money vBCICMSSTCons, vICMSSTCons;
    std::string UFCons;
};

// A fuel.
struct TComb {
    std::int32_t cProdANP{};
    Money pMixGN, pGLP, pGNn, pGNi, vPart, qTemp, pBio;
    std::string descANP, CODIF, UFCons;
    TCIDE CIDE;
    TEncerrante encerrante;
    TICMSComb ICMSComb;
    TICMSInter ICMSInter;
    TICMSCons ICMSCons;
    TOwnedList<TOrigComb> origComb;
};

// The product of an item.
struct TProd {
    std::int32_t nItem{};
    std::string cProd, cEAN, xProd, NCM, EXTIPI, CFOP, uCom, cEANTrib, uTrib, xPed, nItemPed, nRECOPI,
        nFCI, CEST, CNPJFab, cBenef, cBarra, cBarraTrib, indBemMovelUsado, tpCredPresIBSZFM;
    Money qCom, vProd, qTrib, vFrete, vSeg, vDesc, vOutro;
    double vUnCom{}, vUnTrib{};
    TIndicadorTotal indTot{};
    TIndEscala indEscala = TIndEscala::ieNenhum;
    TOwnedList<TNVE> NVE;
    TOwnedList<TDI> DI;
    TOwnedList<TDetExport> detExport;
    TOwnedList<TRastro> rastro;
    TOwnedList<TMed> med;
    TOwnedList<TArma> arma;
    TVeicProd veicProd;
    TComb comb;
};

// ICMS of an item (all ICMS00 ... ICMSSN900 variants).
struct TICMS {
    TOrigemMercadoria orig{};
    TCSTIcms CST{};
    TCSOSNIcms CSOSN{};
    TDeterminacaoBaseIcms modBC{};
    TDeterminacaoBaseIcmsST modBCST{};
    TMotivoDesoneracaoICMS motDesICMS{}, motDesICMSST{};
    TmotRedAdRem motRedAdRem{};
    std::string UFST;
    Money pRedBC, vBC, pICMS, vICMS, pMVAST, pRedBCST, vBCST, pICMSST, vICMSST, pBCOp, vBCSTRet,
        vICMSSTRet, pCredSN, vCredICMSSN, vBCSTDest, vICMSSTDest, vICMSDeson, vICMSOp, pDif, vICMSDif,
        vBCFCP, pFCP, vFCP, vBCFCPST, pFCPST, vFCPST, vBCFCPSTRet, pFCPSTRet, vFCPSTRet, pST,
        pRedBCEfet, vBCEfet, pICMSEfet, vICMSEfet, vICMSSubstituto, vICMSSTDeson, vFCPDif, vFCPEfet,
        pFCPDif, adRemICMS, vICMSMono, adRemICMSReten, vICMSMonoReten, vICMSMonoDif, adRemICMSRet,
        vICMSMonoRet, qBCMono, qBCMonoReten, pRedAdRem, vICMSMonoOp, qBCMonoRet;
};

// IPI of an item.
struct TIPI {
    std::string clEnq, CNPJProd, cSelo, cEnq;
    std::int32_t qSelo{};
    TCstIpi CST{};
    Money vBC, qUnid, vUnid, pIPI, vIPI;
};

// Import tax of an item.
struct TII {
    Money vBC, vDespAdu, vII, vIOF;
};

// PIS of an item.
struct TPIS {
    TCstPis CST{};
    Money vBC, pPIS, vPIS, qBCProd, vAliqProd;
};

// PIS by substitution of an item.
struct TPISST {
    Money vBC, pPIS, qBCProd, vAliqProd, vPIS;
    TIndSomaPISST indSomaPISST{};
};

// COFINS of an item.
struct TCOFINS {
    TCstCofins CST{};
    Money vBC, pCOFINS, vCOFINS, vBCProd, vAliqProd, qBCProd;
};

// COFINS by substitution of an item.
struct TCOFINSST {
    Money vBC, pCOFINS, qBCProd, vAliqProd, vCOFINS;
    TIndSomaCOFINSST indSomaCOFINSST{};
};

// ISSQN of a service item.
struct TISSQN {
    Money vBC, vAliq, vISSQN, vDeducao, vOutro, vDescIncond, vDescCond, vISSRet;
    std::int32_t cMunFG{}, cMun{}, cPais{};
    std::string cListServ, cServico, nProcesso;
    TISSQNcSitTrib cSitTrib{};
    TindISSRet indISSRet{};
    TindISS indISS{};
    TindIncentivo indIncentivo{};
};

// ICMS shared with the state of destination.
struct TICMSUFDest {
    Money vBCUFDest, vBCFCPUFDest, pFCPUFDest, pICMSUFDest, pICMSInter, pICMSInterPart, vFCPUFDest,
        vICMSUFDest, vICMSUFRemet;
};

// Taxes of an item.
struct TImposto {
    Money vTotTrib;
    TICMS ICMS;
    TIPI IPI;
    TII II;
    TPIS PIS;
    TPISST PISST;
    TCOFINS COFINS;
    TCOFINSST COFINSST;
    TISSQN ISSQN;
    TICMSUFDest ICMSUFDest;
    TIS IS;
    TIBSCBS IBSCBS;
};

// One item of the document.
struct TDet {
    Money pDevol, vIPIDevol;
    Money vItem;  // the item's total value (tax reform)
    std::string infAdProd;
    TProd prod;
    TImposto imposto;
    TObs obsCont;
    TObs obsFisco;
    TDFeReferenciado DFeReferenciado;
};

// Totals of the document.
struct TICMSTot {
    Money vBC, vICMS, vICMSDeson, vFCPUFDest, vICMSUFDest, vICMSUFRemet, vFCP, vBCST, vST, vFCPST,
        vFCPSTRet, vProd, vFrete, vSeg, vDesc, vII, vIPI, vIPIDevol, vPIS, vCOFINS, vOutro, vNF,
        vTotTrib, vICMSMono, vICMSMonoReten, vICMSMonoRet, qBCMono, qBCMonoReten, qBCMonoRet;
};

// Service totals.
struct TISSQNtot {
    Money vServ, vBC, vISS, vPIS, vCOFINS, vDeducao, vOutro, vDescIncond, vDescCond, vISSRet;
    DateTime dCompet;
    TRegTribISSQN cRegTrib{};
};

// Withheld taxes.
struct TretTrib {
    Money vRetPIS, vRetCOFINS, vRetCSLL, vBCIRRF, vIRRF, vBCRetPrev, vRetPrev;
};

// The total groups.
struct TTotal {
    Money vNFTot;  // the document total with the reform's taxes
    TICMSTot ICMSTot;
    TISSQNtot ISSQNtot;
    TretTrib retTrib;
    TISTot ISTot;
    TIBSCBSTot IBSCBSTot;
};

// The carrier.
struct TTransporta {
    std::string CNPJCPF, xNome, IE, xEnder, xMun, UF;
};

// ICMS withheld on the freight.
struct TRetTransp {
    Money vServ, vBCRet, pICMSRet, vICMSRet;
    std::string CFOP;
    std::int32_t cMunFG{};
};

// A vehicle or trailer (veicTransp, reboque).
struct TVeiculo {
    std::string placa, UF, RNTC;
};

// A seal of a volume.
struct TLacres {
    std::string nLacre;
};

// A transported volume.
struct TVol {
    std::int32_t qVol{};
    std::string esp, marca, nVol;
    Money pesoL, pesoB;
    TOwnedList<TLacres> lacres;
};

// Transport.
struct TTransp {
    TModalidadeFrete modFrete{};
    std::string vagao, balsa;
    TTransporta transporta;
    TRetTransp retTransp;
    TVeiculo veicTransp;
    TOwnedList<TVeiculo> reboque;
    TOwnedList<TVol> vol;
};

// The invoice of the billing.
struct TFat {
    std::string nFat;
    Money vOrig, vDesc, vLiq;
};

// An instalment.
struct TDup {
    std::string nDup;
    DateTime dVenc;
    Money vDup;
};

// Billing.
struct TCobr {
    TFat fat;
    TOwnedList<TDup> dup;
};

// One payment entry (detPag).
struct TPag {
    TIndicadorPagamento indPag = TIndicadorPagamento::ipNenhum;
    TFormaPagamento tPag{};
    std::string xPag, CNPJ, cAut;
    Money vPag;
    TtpIntegra tpIntegra{};
    TBandeiraCartao tBand = TBandeiraCartao::SemValor;
};

// The payment group: the detPag entries and the change.
class TpagCollection : public TOwnedList<TPag> {
public:
    Money vTroco;
};

// The intermediary of the sale.
struct TinfIntermed {
    std::string CNPJ, idCadIntTran;
};

// A referenced process.
struct TProcRef {
    std::string nProc;
    TIndicadorProcesso indProc{};
    TtpAto tpAto{};
};

// Additional information.
struct TInfAdic {
    std::string infAdFisco, infCpl;
    TOwnedList<TObs> obsCont;
    TOwnedList<TObs> obsFisco;
    TOwnedList<TProcRef> procRef;
};

// Export.
struct TExporta {
    std::string UFEmbarq, xLocEmbarq, UFSaidaPais, xLocExporta, xLocDespacho;
};

// Purchase.
struct TCompra {
    std::string xNEmp, xPed, xCont;
};

// Daily sugar-cane supply.
struct TForDia {
    std::int32_t dia{};
    Money qtde;
};

// A deduction of the sugar-cane supply.
struct TDeduc {
    std::string xDed;
    Money vDed;
};

// Sugar-cane supply.
struct TCana {
    std::string safra, ref;
    double qTotMes{}, qTotAnt{}, qTotGer{};
    Money vFor, vTotDed, vLiqFor;
    TOwnedList<TForDia> forDia;
    TOwnedList<TDeduc> deduc;
};

// The XML signature, copied as it stands (nothing checks it).
struct TSignature {
    std::string URI, DigestValue, SignatureValue, X509Certificate;
};

// NFC-e supplement.
struct TinfNFeSupl {
    std::string qrCode, urlChave;
};

// The technical party responsible.
struct TinfRespTec {
    std::string CNPJ, xContato, email, fone, hashCSRT;
    std::int32_t idCSRT{};
};

// The authorisation protocol (protNFe/infProt).
struct TProcNFe {
    TTipoAmbiente tpAmb{};
    std::string verAplic, chNFe, nProt, digVal, xMotivo, xMsg;
    DateTime dhRecbto;
    std::int32_t cStat{}, cMsg{};
};

// The document. Field dEmi/dSaiEnt of ide hold dhEmi/dhSaiEnt in layouts 3.00 and later;
// det[i].prod.nItem is the nItem attribute of the det element; det[i].prod.comb.pMixGN comes
// from the tag qMixGN.
class TNFe {
public:
    TNFe() : TNFe(DocumentDefaults{}) {}
    explicit TNFe(const DocumentDefaults& config) {
        ide.mod = config.ModeloDF;
        ide.tpAmb = config.tpAmb;
        ide.tpEmis = config.tpEmis;
        infNFe.versao = config.VersaoDF;
    }

    TinfNFe infNFe;
    TIde ide;
    TEmit emit;
    TAvulsa avulsa;
    TDest dest;
    TLocal retirada;
    TLocal entrega;
    TOwnedList<TDet> det;
    TTotal total;
    TTransp transp;
    TCobr cobr;
    TpagCollection pag;
    TinfIntermed infIntermed;
    TInfAdic infAdic;
    TExporta exporta;
    TCompra compra;
    TCana cana;
    TSignature Signature;
    TProcNFe procNFe;
    TOwnedList<TautXML> autXML;
    TinfNFeSupl infNFeSupl;
    TinfRespTec infRespTec;
};

} // namespace quiral::nfe
