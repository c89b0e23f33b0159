#pragma once

#include <concepts>
#include <span>
#include <string_view>

namespace quiral::nfe {

// Enumerations of the NF-e layout. Each value has the code text the layout uses; the
// conversions are table-driven (see EnumTable). Where an enumeration has a "no value"
// marker it is the last enumerator, `SemValor`: it has no code and is written as "".

enum class TIndicadorPagamento { ipVista, ipPrazo, ipOutras, ipNenhum };
enum class TTipoNFe { tnEntrada, tnSaida };
enum class TDestinoOperacao { doInterna, doInterestadual, doExterior };
enum class TTipoImpressao {
    tiSemGeracao, tiRetrato, tiPaisagem, tiSimplificado, tiNFCe, tiMsgEletronica
};
enum class TTipoEmissao {
    teNormal, teContingencia, teSCAN, teDPEC, teFSDA, teSVCAN, teSVCRS, teSVCSP, teOffLine
};
enum class TTipoAmbiente { taProducao, taHomologacao };
// 5 and 6 (credit and debit notes) came with the tax reform.
enum class TFinalidadeNFe { fnNormal, fnComplementar, fnAjuste, fnDevolucao, fnNotaCredito, fnNotaDebito };
enum class TConsumidorFinal { cfNao, cfConsumidorFinal };
enum class TPresencaComprador {
    pcNao, pcPresencial, pcInternet, pcTeleatendimento, pcEntregaDomicilio,
    pcPresencialForaEstabelecimento, pcOutros
};
enum class TindIntermed { iiSemOperacao, iiOperacaoSemIntermediador, iiOperacaoComIntermediador };
enum class TProcessoEmissao {
    peAplicativoContribuinte, peAvulsaFisco, peAvulsaContribuinte, peContribuinteAplicativoFisco
};
enum class TECFModRef { ECFModRefVazio, ECFModRef2B, ECFModRef2C, ECFModRef2D };
enum class TCRT { crtRegimeNormal, crtSimplesNacional, crtSimplesExcessoReceita };
enum class TindIEDest { inContribuinte, inIsento, inNaoContribuinte };
enum class TIndEscala { ieRelevante, ieNaoRelevante, ieNenhum };
enum class TIndicadorTotal { itNaoSomaTotalNFe, itSomaTotalNFe };
enum class TTipoViaTransp {
    tvMaritima, tvFluvial, tvLacustre, tvAerea, tvPostal, tvFerroviaria, tvRodoviaria, tvConduto,
    tvMeiosProprios, tvEntradaSaidaFicta, tvCourier, tvEmMaos, tvPorReboque
};
enum class TTipoIntermedio { tiContaPropria, tiContaOrdem, tiEncomenda };
enum class TTipoOperacao { toVendaConcessionaria, toFaturamentoDireto, toVendaDireta, toOutros };
enum class TCondicaoVeiculo { cvAcabado, cvInacabado, cvSemiAcabado };
enum class TTipoArma { taUsoPermitido, taUsoRestrito };
enum class TindImport { iiNacional, iiImportado };
enum class TOrigemMercadoria {
    oeNacional, oeEstrangeiraImportacaoDireta, oeEstrangeiraAdquiridaBrasil,
    oeNacionalConteudoImportacaoSuperior40, oeNacionalProcessosBasicos,
    oeNacionalConteudoImportacaoInferiorIgual40, oeEstrangeiraImportacaoDiretaSemSimilar,
    oeEstrangeiraAdquiridaBrasilSemSimilar, oeNacionalConteudoImportacaoSuperior70,
    oeReservadoParaUsoFuturo, oeVazio
};
enum class TCSTIcms {
    cstVazio, cst00, cst10, cst20, cst30, cst40, cst41, cst45, cst50, cst51, cst60, cst70, cst80,
    cst81, cst90, cstICMSOutraUF, cstICMSSN, cstPart10, cstPart90, cstRep41, cstRep60, cst02, cst15,
    cst53, cst61
};
enum class TCSOSNIcms {
    csosnVazio, csosn101, csosn102, csosn103, csosn201, csosn202, csosn203, csosn300, csosn400,
    csosn500, csosn900
};
enum class TDeterminacaoBaseIcms {
    dbiMargemValorAgregado, dbiPauta, dbiPrecoTabelado, dbiValorOperacao, dbiNenhum
};
enum class TDeterminacaoBaseIcmsST {
    dbisPrecoTabelado, dbisListaNegativa, dbisListaPositiva, dbisListaNeutra,
    dbisMargemValorAgregado, dbisPauta, dbisValordaOperacao, SemValor
};
enum class TMotivoDesoneracaoICMS {
    mdiTaxi, mdiDeficienteFisico, mdiProdutorAgropecuario, mdiFrotistaLocadora,
    mdiDiplomaticoConsular, mdiAmazoniaLivreComercio, mdiSuframa, mdiVendaOrgaosPublicos, mdiOutros,
    mdiDeficienteCondutor, mdiDeficienteNaoCondutor, mdiOrgaoFomento, mdiOlimpiadaRio2016,
    mdiSolicitadoFisco, SemValor
};
enum class TmotRedAdRem { motTranspColetivo, motOutros };
enum class TCstIpi {
    ipi00, ipi49, ipi50, ipi99, ipi01, ipi02, ipi03, ipi04, ipi05, ipi51, ipi52, ipi53, ipi54,
    ipi55
};
enum class TCstPis {
    pis01, pis02, pis03, pis04, pis05, pis06, pis07, pis08, pis09, pis49, pis50, pis51, pis52,
    pis53, pis54, pis55, pis56, pis60, pis61, pis62, pis63, pis64, pis65, pis66, pis67, pis70,
    pis71, pis72, pis73, pis74, pis75, pis98, pis99
};
enum class TCstCofins {
    cof01, cof02, cof03, cof04, cof05, cof06, cof07, cof08, cof09, cof49, cof50, cof51, cof52,
    cof53, cof54, cof55, cof56, cof60, cof61, cof62, cof63, cof64, cof65, cof66, cof67, cof70,
    cof71, cof72, cof73, cof74, cof75, cof98, cof99
};
enum class TIndSomaPISST { ispNenhum, ispPISSTNaoCompoe, ispPISSTCompoe };
enum class TIndSomaCOFINSST { iscNenhum, iscCOFINSSTNaoCompoe, iscCOFINSSTCompoe };
enum class TISSQNcSitTrib {
    ISSQNcSitTribVazio, ISSQNcSitTribNORMAL, ISSQNcSitTribRETIDA, ISSQNcSitTribSUBSTITUTA,
    ISSQNcSitTribISENTA
};
enum class TindISSRet { iirSim, iirNao };
enum class TindISS {
    iiExigivel, iiNaoIncidencia, iiIsencao, iiExportacao, iiImunidade, iiExigSuspDecisaoJudicial,
    iiExigSuspProcessoAdm
};
enum class TindIncentivo { iiSim, iiNao };
enum class TRegTribISSQN {
    RTISSNenhum, RTISSMicroempresaMunicipal, RTISSEstimativa, RTISSSociedadeProfissionais,
    RTISSCooperativa, RTISSMEI, RTISSMEEPP
};
enum class TModalidadeFrete {
    mfContaEmitente, mfContaDestinatario, mfContaTerceiros, mfProprioRemetente,
    mfProprioDestinatario, mfSemFrete
};
enum class TFormaPagamento {
    fpDinheiro, fpCheque, fpCartaoCredito, fpCartaoDebito, fpCreditoLoja, fpValeAlimentacao,
    fpValeRefeicao, fpValePresente, fpValeCombustivel, fpDuplicataMercantil, fpBoletoBancario,
    fpDepositoBancario, fpPagamentoInstantaneo, fpTransfBancario, fpProgramaFidelidade,
    fpSemPagamento, fpRegimeEspecial, fpOutro
};
enum class TtpIntegra { tiNaoInformado, tiPagIntegrado, tiPagNaoIntegrado };
enum class TBandeiraCartao {
    bcVisa, bcMasterCard, bcAmericanExpress, bcSorocred, bcDinersClub, bcElo, bcHipercard, bcAura,
    bcCabal, bcAlelo, bcBanesCard, bcCalCard, bcCredz, bcDiscover, bcGoodCard, bcGreenCard, bcHiper,
    bcJcB, bcMais, bcMaxVan, bcPolicard, bcRedeCompras, bcSodexo, bcValeCard, bcVerocheque, bcVR,
    bcTicket, bcOutros, SemValor
};
enum class TIndicadorProcesso {
    ipSEFAZ, ipJusticaFederal, ipJusticaEstadual, ipSecexRFB, ipOutros
};
enum class TtpAto { taNenhum, taTermoAcordo, taRegimeEspecial, taAutorizacaoEspecifica };

// One entry of an enumeration row: a code text and the value it stands for. `writtenAs`,
// when set, is the text the value is written out as instead of `text` (several CST codes
// read as distinct values but are written with the plain code).
struct EnumEntry {
    std::string_view text;
    int value;
    const char* writtenAs = nullptr;
};

// The row of one enumeration: its entries in table order and the names of its values by
// ordinal.
struct EnumTable {
    std::string_view name;
    std::span<const EnumEntry> entries;
    std::span<const std::string_view> valueNames;

    // The value whose text equals `text` ignoring ASCII letter case; when none does, the
    // value of the first entry and found = false.
    int fromText(std::string_view text, bool& found) const;
    // The text of the last entry holding `value`; "" when no entry does.
    std::string_view toText(int value) const;
    // The enumerator name of `value` ("" when out of range).
    std::string_view valueName(int value) const;
};

const EnumTable& enumTableOf(TIndicadorPagamento);
const EnumTable& enumTableOf(TTipoNFe);
const EnumTable& enumTableOf(TDestinoOperacao);
const EnumTable& enumTableOf(TTipoImpressao);
const EnumTable& enumTableOf(TTipoEmissao);
const EnumTable& enumTableOf(TTipoAmbiente);
const EnumTable& enumTableOf(TFinalidadeNFe);
const EnumTable& enumTableOf(TConsumidorFinal);
const EnumTable& enumTableOf(TPresencaComprador);
const EnumTable& enumTableOf(TindIntermed);
const EnumTable& enumTableOf(TProcessoEmissao);
const EnumTable& enumTableOf(TECFModRef);
const EnumTable& enumTableOf(TCRT);
const EnumTable& enumTableOf(TindIEDest);
const EnumTable& enumTableOf(TIndEscala);
const EnumTable& enumTableOf(TIndicadorTotal);
const EnumTable& enumTableOf(TTipoViaTransp);
const EnumTable& enumTableOf(TTipoIntermedio);
const EnumTable& enumTableOf(TTipoOperacao);
const EnumTable& enumTableOf(TCondicaoVeiculo);
const EnumTable& enumTableOf(TTipoArma);
const EnumTable& enumTableOf(TindImport);
const EnumTable& enumTableOf(TOrigemMercadoria);
const EnumTable& enumTableOf(TCSTIcms);
const EnumTable& enumTableOf(TCSOSNIcms);
const EnumTable& enumTableOf(TDeterminacaoBaseIcms);
const EnumTable& enumTableOf(TDeterminacaoBaseIcmsST);
const EnumTable& enumTableOf(TMotivoDesoneracaoICMS);
const EnumTable& enumTableOf(TmotRedAdRem);
const EnumTable& enumTableOf(TCstIpi);
const EnumTable& enumTableOf(TCstPis);
const EnumTable& enumTableOf(TCstCofins);
const EnumTable& enumTableOf(TIndSomaPISST);
const EnumTable& enumTableOf(TIndSomaCOFINSST);
const EnumTable& enumTableOf(TISSQNcSitTrib);
const EnumTable& enumTableOf(TindISSRet);
const EnumTable& enumTableOf(TindISS);
const EnumTable& enumTableOf(TindIncentivo);
const EnumTable& enumTableOf(TRegTribISSQN);
const EnumTable& enumTableOf(TModalidadeFrete);
const EnumTable& enumTableOf(TFormaPagamento);
const EnumTable& enumTableOf(TtpIntegra);
const EnumTable& enumTableOf(TBandeiraCartao);
const EnumTable& enumTableOf(TIndicadorProcesso);
const EnumTable& enumTableOf(TtpAto);

template <typename E>
concept NFeEnum = std::is_enum_v<E> && requires(E e) {
    { enumTableOf(e) } -> std::same_as<const EnumTable&>;
};

// Text to value: ignores letter case; an unknown text gives the first value of the row and
// found = false.
template <NFeEnum E>
E textToEnum(std::string_view text, bool& found) {
    return static_cast<E>(enumTableOf(E{}).fromText(text, found));
}

template <NFeEnum E>
E textToEnum(std::string_view text) {
    bool found = false;
    return textToEnum<E>(text, found);
}

// Value to its code text ("" for a value without one, such as SemValor).
template <NFeEnum E>
std::string_view enumToText(E value) {
    return enumTableOf(value).toText(static_cast<int>(value));
}

} // namespace quiral::nfe
