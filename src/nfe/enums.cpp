#include "nfe/enums.h"

namespace quiral::nfe {
namespace {

bool equalsIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        char x = a[i], y = b[i];
        if (x >= 'a' && x <= 'z') x = static_cast<char>(x - 'a' + 'A');
        if (y >= 'a' && y <= 'z') y = static_cast<char>(y - 'a' + 'A');
        if (x != y) return false;
    }
    return true;
}

template <typename E>
constexpr EnumEntry e(std::string_view text, E value, const char* writtenAs = nullptr) {
    return EnumEntry{text, static_cast<int>(value), writtenAs};
}

} // namespace

int EnumTable::fromText(std::string_view text, bool& found) const {
    // The texts of a row are distinct, so at most one entry matches.
    for (const EnumEntry& entry : entries) {
        if (equalsIgnoringCase(entry.text, text)) {
            found = true;
            return entry.value;
        }
    }
    found = false;
    return entries.front().value;
}

std::string_view EnumTable::toText(int value) const {
    std::string_view text;
    for (const EnumEntry& entry : entries) {
        if (entry.value == value) text = entry.writtenAs ? std::string_view(entry.writtenAs) : entry.text;
    }
    return text;
}

std::string_view EnumTable::valueName(int value) const {
    if (value < 0 || static_cast<std::size_t>(value) >= valueNames.size()) return {};
    return valueNames[static_cast<std::size_t>(value)];
}

const EnumTable& enumTableOf(TIndicadorPagamento) {
    using enum TIndicadorPagamento;
    static constexpr EnumEntry entries[] = {
        e("0", ipVista), e("1", ipPrazo), e("2", ipOutras), e("", ipNenhum)};
    static constexpr std::string_view names[] = {
        "ipVista", "ipPrazo", "ipOutras", "ipNenhum"};
    static constexpr EnumTable table{"TIndicadorPagamento", entries, names};
    return table;
}

const EnumTable& enumTableOf(TTipoNFe) {
    using enum TTipoNFe;
    static constexpr EnumEntry entries[] = {
        e("0", tnEntrada), e("1", tnSaida)};
    static constexpr std::string_view names[] = {
        "tnEntrada", "tnSaida"};
    static constexpr EnumTable table{"TTipoNFe", entries, names};
    return table;
}

const EnumTable& enumTableOf(TDestinoOperacao) {
    using enum TDestinoOperacao;
    static constexpr EnumEntry entries[] = {
        e("1", doInterna), e("2", doInterestadual), e("3", doExterior)};
    static constexpr std::string_view names[] = {
        "doInterna", "doInterestadual", "doExterior"};
    static constexpr EnumTable table{"TDestinoOperacao", entries, names};
    return table;
}

const EnumTable& enumTableOf(TTipoImpressao) {
    using enum TTipoImpressao;
    static constexpr EnumEntry entries[] = {
        e("0", tiSemGeracao), e("1", tiRetrato), e("2", tiPaisagem), e("3", tiSimplificado),
        e("4", tiNFCe), e("5", tiMsgEletronica)};
    static constexpr std::string_view names[] = {
        "tiSemGeracao", "tiRetrato", "tiPaisagem", "tiSimplificado", "tiNFCe", "tiMsgEletronica"};
    static constexpr EnumTable table{"TTipoImpressao", entries, names};
    return table;
}

const EnumTable& enumTableOf(TTipoEmissao) {
    using enum TTipoEmissao;
    static constexpr EnumEntry entries[] = {
        e("1", teNormal), e("2", teContingencia), e("3", teSCAN), e("4", teDPEC), e("5", teFSDA),
        e("6", teSVCAN), e("7", teSVCRS), e("8", teSVCSP), e("9", teOffLine)};
    static constexpr std::string_view names[] = {
        "teNormal", "teContingencia", "teSCAN", "teDPEC", "teFSDA", "teSVCAN", "teSVCRS", "teSVCSP",
        "teOffLine"};
    static constexpr EnumTable table{"TTipoEmissao", entries, names};
    return table;
}

const EnumTable& enumTableOf(TTipoAmbiente) {
    using enum TTipoAmbiente;
    static constexpr EnumEntry entries[] = {
        e("1", taProducao), e("2", taHomologacao)};
    static constexpr std::string_view names[] = {
        "taProducao", "taHomologacao"};
    static constexpr EnumTable table{"TTipoAmbiente", entries, names};
    return table;
}

const EnumTable& enumTableOf(TFinalidadeNFe) {
    using enum TFinalidadeNFe;
    static constexpr EnumEntry entries[] = {
        e("1", fnNormal), e("2", fnComplementar), e("3", fnAjuste), e("4", fnDevolucao),
        e("5", fnNotaCredito), e("6", fnNotaDebito)};
    static constexpr std::string_view names[] = {
        "fnNormal", "fnComplementar", "fnAjuste", "fnDevolucao", "fnNotaCredito", "fnNotaDebito"};
    static constexpr EnumTable table{"TFinalidadeNFe", entries, names};
    return table;
}

const EnumTable& enumTableOf(TConsumidorFinal) {
    using enum TConsumidorFinal;
    static constexpr EnumEntry entries[] = {
        e("0", cfNao), e("1", cfConsumidorFinal)};
    static constexpr std::string_view names[] = {
        "cfNao", "cfConsumidorFinal"};
    static constexpr EnumTable table{"TConsumidorFinal", entries, names};
    return table;
}

const EnumTable& enumTableOf(TPresencaComprador) {
    using enum TPresencaComprador;
    static constexpr EnumEntry entries[] = {
        e("0", pcNao), e("1", pcPresencial), e("2", pcInternet), e("3", pcTeleatendimento),
        e("4", pcEntregaDomicilio), e("5", pcPresencialForaEstabelecimento), e("9", pcOutros)};
    static constexpr std::string_view names[] = {
        "pcNao", "pcPresencial", "pcInternet", "pcTeleatendimento", "pcEntregaDomicilio",
        "pcPresencialForaEstabelecimento", "pcOutros"};
    static constexpr EnumTable table{"TPresencaComprador", entries, names};
    return table;
}

const EnumTable& enumTableOf(TindIntermed) {
    using enum TindIntermed;
    static constexpr EnumEntry entries[] = {
        e("", iiSemOperacao), e("0", iiOperacaoSemIntermediador),
        e("1", iiOperacaoComIntermediador)};
    static constexpr std::string_view names[] = {
        "iiSemOperacao", "iiOperacaoSemIntermediador", "iiOperacaoComIntermediador"};
    static constexpr EnumTable table{"TindIntermed", entries, names};
    return table;
}

const EnumTable& enumTableOf(TProcessoEmissao) {
    using enum TProcessoEmissao;
    static constexpr EnumEntry entries[] = {
        e("0", peAplicativoContribuinte), e("1", peAvulsaFisco), e("2", peAvulsaContribuinte),
        e("3", peContribuinteAplicativoFisco)};
    static constexpr std::string_view names[] = {
        "peAplicativoContribuinte", "peAvulsaFisco", "peAvulsaContribuinte",
        "peContribuinteAplicativoFisco"};
    static constexpr EnumTable table{"TProcessoEmissao", entries, names};
    return table;
}

const EnumTable& enumTableOf(TECFModRef) {
    using enum TECFModRef;
    static constexpr EnumEntry entries[] = {
        e("", ECFModRefVazio), e("2B", ECFModRef2B), e("2C", ECFModRef2C), e("2D", ECFModRef2D)};
    static constexpr std::string_view names[] = {
        "ECFModRefVazio", "ECFModRef2B", "ECFModRef2C", "ECFModRef2D"};
    static constexpr EnumTable table{"TECFModRef", entries, names};
    return table;
}

const EnumTable& enumTableOf(TCRT) {
    using enum TCRT;
    static constexpr EnumEntry entries[] = {
        e("", crtRegimeNormal), e("1", crtSimplesNacional), e("2", crtSimplesExcessoReceita),
        e("3", crtRegimeNormal)};
    static constexpr std::string_view names[] = {
        "crtRegimeNormal", "crtSimplesNacional", "crtSimplesExcessoReceita"};
    static constexpr EnumTable table{"TCRT", entries, names};
    return table;
}

const EnumTable& enumTableOf(TindIEDest) {
    using enum TindIEDest;
    static constexpr EnumEntry entries[] = {
        e("1", inContribuinte), e("2", inIsento), e("9", inNaoContribuinte)};
    static constexpr std::string_view names[] = {
        "inContribuinte", "inIsento", "inNaoContribuinte"};
    static constexpr EnumTable table{"TindIEDest", entries, names};
    return table;
}

const EnumTable& enumTableOf(TIndEscala) {
    using enum TIndEscala;
    static constexpr EnumEntry entries[] = {
        e("S", ieRelevante), e("N", ieNaoRelevante), e("", ieNenhum)};
    static constexpr std::string_view names[] = {
        "ieRelevante", "ieNaoRelevante", "ieNenhum"};
    static constexpr EnumTable table{"TIndEscala", entries, names};
    return table;
}

const EnumTable& enumTableOf(TIndicadorTotal) {
    using enum TIndicadorTotal;
    static constexpr EnumEntry entries[] = {
        e("0", itNaoSomaTotalNFe), e("1", itSomaTotalNFe)};
    static constexpr std::string_view names[] = {
        "itNaoSomaTotalNFe", "itSomaTotalNFe"};
    static constexpr EnumTable table{"TIndicadorTotal", entries, names};
    return table;
}

const EnumTable& enumTableOf(TTipoViaTransp) {
    using enum TTipoViaTransp;
    static constexpr EnumEntry entries[] = {
        e("1", tvMaritima), e("2", tvFluvial), e("3", tvLacustre), e("4", tvAerea),
        e("5", tvPostal), e("6", tvFerroviaria), e("7", tvRodoviaria), e("8", tvConduto),
        e("9", tvMeiosProprios), e("10", tvEntradaSaidaFicta), e("11", tvCourier),
        e("12", tvEmMaos), e("13", tvPorReboque)};
    static constexpr std::string_view names[] = {
        "tvMaritima", "tvFluvial", "tvLacustre", "tvAerea", "tvPostal", "tvFerroviaria",
        "tvRodoviaria", "tvConduto", "tvMeiosProprios", "tvEntradaSaidaFicta", "tvCourier",
        "tvEmMaos", "tvPorReboque"};
    static constexpr EnumTable table{"TTipoViaTransp", entries, names};
    return table;
}

const EnumTable& enumTableOf(TTipoIntermedio) {
    using enum TTipoIntermedio;
    static constexpr EnumEntry entries[] = {
        e("1", tiContaPropria), e("2", tiContaOrdem), e("3", tiEncomenda)};
    static constexpr std::string_view names[] = {
        "tiContaPropria", "tiContaOrdem", "tiEncomenda"};
    static constexpr EnumTable table{"TTipoIntermedio", entries, names};
    return table;
}

const EnumTable& enumTableOf(TTipoOperacao) {
    using enum TTipoOperacao;
    static constexpr EnumEntry entries[] = {
        e("1", toVendaConcessionaria), e("2", toFaturamentoDireto), e("3", toVendaDireta),
        e("0", toOutros)};
    static constexpr std::string_view names[] = {
        "toVendaConcessionaria", "toFaturamentoDireto", "toVendaDireta", "toOutros"};
    static constexpr EnumTable table{"TTipoOperacao", entries, names};
    return table;
}

const EnumTable& enumTableOf(TCondicaoVeiculo) {
    using enum TCondicaoVeiculo;
    static constexpr EnumEntry entries[] = {
        e("1", cvAcabado), e("2", cvInacabado), e("3", cvSemiAcabado)};
    static constexpr std::string_view names[] = {
        "cvAcabado", "cvInacabado", "cvSemiAcabado"};
    static constexpr EnumTable table{"TCondicaoVeiculo", entries, names};
    return table;
}

const EnumTable& enumTableOf(TTipoArma) {
    using enum TTipoArma;
    static constexpr EnumEntry entries[] = {
        e("0", taUsoPermitido), e("1", taUsoRestrito)};
    static constexpr std::string_view names[] = {
        "taUsoPermitido", "taUsoRestrito"};
    static constexpr EnumTable table{"TTipoArma", entries, names};
    return table;
}

const EnumTable& enumTableOf(TindImport) {
    using enum TindImport;
    static constexpr EnumEntry entries[] = {
        e("0", iiNacional), e("1", iiImportado)};
    static constexpr std::string_view names[] = {
        "iiNacional", "iiImportado"};
    static constexpr EnumTable table{"TindImport", entries, names};
    return table;
}

const EnumTable& enumTableOf(TOrigemMercadoria) {
    using enum TOrigemMercadoria;
    static constexpr EnumEntry entries[] = {
        e("0", oeNacional), e("1", oeEstrangeiraImportacaoDireta),
        e("2", oeEstrangeiraAdquiridaBrasil), e("3", oeNacionalConteudoImportacaoSuperior40),
        e("4", oeNacionalProcessosBasicos), e("5", oeNacionalConteudoImportacaoInferiorIgual40),
        e("6", oeEstrangeiraImportacaoDiretaSemSimilar),
        e("7", oeEstrangeiraAdquiridaBrasilSemSimilar),
        e("8", oeNacionalConteudoImportacaoSuperior70), e("9", oeReservadoParaUsoFuturo),
        e("", oeVazio)};
    static constexpr std::string_view names[] = {
        "oeNacional", "oeEstrangeiraImportacaoDireta", "oeEstrangeiraAdquiridaBrasil",
        "oeNacionalConteudoImportacaoSuperior40", "oeNacionalProcessosBasicos",
        "oeNacionalConteudoImportacaoInferiorIgual40", "oeEstrangeiraImportacaoDiretaSemSimilar",
        "oeEstrangeiraAdquiridaBrasilSemSimilar", "oeNacionalConteudoImportacaoSuperior70",
        "oeReservadoParaUsoFuturo", "oeVazio"};
    static constexpr EnumTable table{"TOrigemMercadoria", entries, names};
    return table;
}

const EnumTable& enumTableOf(TCSTIcms) {
    using enum TCSTIcms;
    static constexpr EnumEntry entries[] = {
        e("", cstVazio), e("00", cst00), e("10", cst10), e("20", cst20), e("30", cst30),
        e("40", cst40), e("41", cst41), e("45", cst45), e("50", cst50), e("51", cst51),
        e("60", cst60), e("70", cst70), e("80", cst80), e("81", cst81), e("90", cst90),
        e("91", cstICMSOutraUF, "90"), e("SN", cstICMSSN), e("10part", cstPart10, "10"),
        e("90part", cstPart90, "90"), e("41rep", cstRep41, "41"), e("60rep", cstRep60, "60"),
        e("02", cst02), e("15", cst15), e("53", cst53), e("61", cst61)};
    static constexpr std::string_view names[] = {
        "cstVazio", "cst00", "cst10", "cst20", "cst30", "cst40", "cst41", "cst45", "cst50", "cst51",
        "cst60", "cst70", "cst80", "cst81", "cst90", "cstICMSOutraUF", "cstICMSSN", "cstPart10",
        "cstPart90", "cstRep41", "cstRep60", "cst02", "cst15", "cst53", "cst61"};
    static constexpr EnumTable table{"TCSTIcms", entries, names};
    return table;
}

const EnumTable& enumTableOf(TCSOSNIcms) {
    using enum TCSOSNIcms;
    static constexpr EnumEntry entries[] = {
        e("", csosnVazio), e("101", csosn101), e("102", csosn102), e("103", csosn103),
        e("201", csosn201), e("202", csosn202), e("203", csosn203), e("300", csosn300),
        e("400", csosn400), e("500", csosn500), e("900", csosn900)};
    static constexpr std::string_view names[] = {
        "csosnVazio", "csosn101", "csosn102", "csosn103", "csosn201", "csosn202", "csosn203",
        "csosn300", "csosn400", "csosn500", "csosn900"};
    static constexpr EnumTable table{"TCSOSNIcms", entries, names};
    return table;
}

const EnumTable& enumTableOf(TDeterminacaoBaseIcms) {
    using enum TDeterminacaoBaseIcms;
    static constexpr EnumEntry entries[] = {
        e("0", dbiMargemValorAgregado), e("1", dbiPauta), e("2", dbiPrecoTabelado),
        e("3", dbiValorOperacao), e("", dbiNenhum)};
    static constexpr std::string_view names[] = {
        "dbiMargemValorAgregado", "dbiPauta", "dbiPrecoTabelado", "dbiValorOperacao", "dbiNenhum"};
    static constexpr EnumTable table{"TDeterminacaoBaseIcms", entries, names};
    return table;
}

const EnumTable& enumTableOf(TDeterminacaoBaseIcmsST) {
    using enum TDeterminacaoBaseIcmsST;
    static constexpr EnumEntry entries[] = {
        e("0", dbisPrecoTabelado), e("1", dbisListaNegativa), e("2", dbisListaPositiva),
        e("3", dbisListaNeutra), e("4", dbisMargemValorAgregado), e("5", dbisPauta),
        e("6", dbisValordaOperacao), e("", SemValor)};
    static constexpr std::string_view names[] = {
        "dbisPrecoTabelado", "dbisListaNegativa", "dbisListaPositiva", "dbisListaNeutra",
        "dbisMargemValorAgregado", "dbisPauta", "dbisValordaOperacao", "SemValor"};
    static constexpr EnumTable table{"TDeterminacaoBaseIcmsST", entries, names};
    return table;
}

const EnumTable& enumTableOf(TMotivoDesoneracaoICMS) {
    using enum TMotivoDesoneracaoICMS;
    static constexpr EnumEntry entries[] = {
        e("1", mdiTaxi), e("2", mdiDeficienteFisico), e("3", mdiProdutorAgropecuario),
        e("4", mdiFrotistaLocadora), e("5", mdiDiplomaticoConsular),
        e("6", mdiAmazoniaLivreComercio), e("7", mdiSuframa), e("8", mdiVendaOrgaosPublicos),
        e("9", mdiOutros), e("10", mdiDeficienteCondutor), e("11", mdiDeficienteNaoCondutor),
        e("12", mdiOrgaoFomento), e("16", mdiOlimpiadaRio2016), e("90", mdiSolicitadoFisco),
        e("", SemValor)};
    static constexpr std::string_view names[] = {
        "mdiTaxi", "mdiDeficienteFisico", "mdiProdutorAgropecuario", "mdiFrotistaLocadora",
        "mdiDiplomaticoConsular", "mdiAmazoniaLivreComercio", "mdiSuframa",
        "mdiVendaOrgaosPublicos", "mdiOutros", "mdiDeficienteCondutor", "mdiDeficienteNaoCondutor",
        "mdiOrgaoFomento", "mdiOlimpiadaRio2016", "mdiSolicitadoFisco", "SemValor"};
    static constexpr EnumTable table{"TMotivoDesoneracaoICMS", entries, names};
    return table;
}

const EnumTable& enumTableOf(TmotRedAdRem) {
    using enum TmotRedAdRem;
    static constexpr EnumEntry entries[] = {
        e("1", motTranspColetivo), e("9", motOutros)};
    static constexpr std::string_view names[] = {
        "motTranspColetivo", "motOutros"};
    static constexpr EnumTable table{"TmotRedAdRem", entries, names};
    return table;
}

const EnumTable& enumTableOf(TCstIpi) {
    using enum TCstIpi;
    static constexpr EnumEntry entries[] = {
        e("00", ipi00), e("49", ipi49), e("50", ipi50), e("99", ipi99), e("01", ipi01),
        e("02", ipi02), e("03", ipi03), e("04", ipi04), e("05", ipi05), e("51", ipi51),
        e("52", ipi52), e("53", ipi53), e("54", ipi54), e("55", ipi55)};
    static constexpr std::string_view names[] = {
        "ipi00", "ipi49", "ipi50", "ipi99", "ipi01", "ipi02", "ipi03", "ipi04", "ipi05", "ipi51",
        "ipi52", "ipi53", "ipi54", "ipi55"};
    static constexpr EnumTable table{"TCstIpi", entries, names};
    return table;
}

const EnumTable& enumTableOf(TCstPis) {
    using enum TCstPis;
    static constexpr EnumEntry entries[] = {
        e("01", pis01), e("02", pis02), e("03", pis03), e("04", pis04), e("05", pis05),
        e("06", pis06), e("07", pis07), e("08", pis08), e("09", pis09), e("49", pis49),
        e("50", pis50), e("51", pis51), e("52", pis52), e("53", pis53), e("54", pis54),
        e("55", pis55), e("56", pis56), e("60", pis60), e("61", pis61), e("62", pis62),
        e("63", pis63), e("64", pis64), e("65", pis65), e("66", pis66), e("67", pis67),
        e("70", pis70), e("71", pis71), e("72", pis72), e("73", pis73), e("74", pis74),
        e("75", pis75), e("98", pis98), e("99", pis99)};
    static constexpr std::string_view names[] = {
        "pis01", "pis02", "pis03", "pis04", "pis05", "pis06", "pis07", "pis08", "pis09", "pis49",
        "pis50", "pis51", "pis52", "pis53", "pis54", "pis55", "pis56", "pis60", "pis61", "pis62",
        "pis63", "pis64", "pis65", "pis66", "pis67", "pis70", "pis71", "pis72", "pis73", "pis74",
        "pis75", "pis98", "pis99"};
    static constexpr EnumTable table{"TCstPis", entries, names};
    return table;
}

const EnumTable& enumTableOf(TCstCofins) {
    using enum TCstCofins;
    static constexpr EnumEntry entries[] = {
        e("01", cof01), e("02", cof02), e("03", cof03), e("04", cof04), e("05", cof05),
        e("06", cof06), e("07", cof07), e("08", cof08), e("09", cof09), e("49", cof49),
        e("50", cof50), e("51", cof51), e("52", cof52), e("53", cof53), e("54", cof54),
        e("55", cof55), e("56", cof56), e("60", cof60), e("61", cof61), e("62", cof62),
        e("63", cof63), e("64", cof64), e("65", cof65), e("66", cof66), e("67", cof67),
        e("70", cof70), e("71", cof71), e("72", cof72), e("73", cof73), e("74", cof74),
        e("75", cof75), e("98", cof98), e("99", cof99)};
    static constexpr std::string_view names[] = {
        "cof01", "cof02", "cof03", "cof04", "cof05", "cof06", "cof07", "cof08", "cof09", "cof49",
        "cof50", "cof51", "cof52", "cof53", "cof54", "cof55", "cof56", "cof60", "cof61", "cof62",
        "cof63", "cof64", "cof65", "cof66", "cof67", "cof70", "cof71", "cof72", "cof73", "cof74",
        "cof75", "cof98", "cof99"};
    static constexpr EnumTable table{"TCstCofins", entries, names};
    return table;
}

const EnumTable& enumTableOf(TIndSomaPISST) {
    using enum TIndSomaPISST;
    static constexpr EnumEntry entries[] = {
        e("", ispNenhum), e("0", ispPISSTNaoCompoe), e("1", ispPISSTCompoe)};
    static constexpr std::string_view names[] = {
        "ispNenhum", "ispPISSTNaoCompoe", "ispPISSTCompoe"};
    static constexpr EnumTable table{"TIndSomaPISST", entries, names};
    return table;
}

const EnumTable& enumTableOf(TIndSomaCOFINSST) {
    using enum TIndSomaCOFINSST;
    static constexpr EnumEntry entries[] = {
        e("", iscNenhum), e("0", iscCOFINSSTNaoCompoe), e("1", iscCOFINSSTCompoe)};
    static constexpr std::string_view names[] = {
        "iscNenhum", "iscCOFINSSTNaoCompoe", "iscCOFINSSTCompoe"};
    static constexpr EnumTable table{"TIndSomaCOFINSST", entries, names};
    return table;
}

const EnumTable& enumTableOf(TISSQNcSitTrib) {
    using enum TISSQNcSitTrib;
    static constexpr EnumEntry entries[] = {
        e("", ISSQNcSitTribVazio), e("N", ISSQNcSitTribNORMAL), e("R", ISSQNcSitTribRETIDA),
        e("S", ISSQNcSitTribSUBSTITUTA), e("I", ISSQNcSitTribISENTA)};
    static constexpr std::string_view names[] = {
        "ISSQNcSitTribVazio", "ISSQNcSitTribNORMAL", "ISSQNcSitTribRETIDA",
        "ISSQNcSitTribSUBSTITUTA", "ISSQNcSitTribISENTA"};
    static constexpr EnumTable table{"TISSQNcSitTrib", entries, names};
    return table;
}

const EnumTable& enumTableOf(TindISSRet) {
    using enum TindISSRet;
    static constexpr EnumEntry entries[] = {
        e("1", iirSim), e("2", iirNao)};
    static constexpr std::string_view names[] = {
        "iirSim", "iirNao"};
    static constexpr EnumTable table{"TindISSRet", entries, names};
    return table;
}

const EnumTable& enumTableOf(TindISS) {
    using enum TindISS;
    static constexpr EnumEntry entries[] = {
        e("1", iiExigivel), e("2", iiNaoIncidencia), e("3", iiIsencao), e("4", iiExportacao),
        e("5", iiImunidade), e("6", iiExigSuspDecisaoJudicial), e("7", iiExigSuspProcessoAdm)};
    static constexpr std::string_view names[] = {
        "iiExigivel", "iiNaoIncidencia", "iiIsencao", "iiExportacao", "iiImunidade",
        "iiExigSuspDecisaoJudicial", "iiExigSuspProcessoAdm"};
    static constexpr EnumTable table{"TindISS", entries, names};
    return table;
}

const EnumTable& enumTableOf(TindIncentivo) {
    using enum TindIncentivo;
    static constexpr EnumEntry entries[] = {
        e("1", iiSim), e("2", iiNao)};
    static constexpr std::string_view names[] = {
        "iiSim", "iiNao"};
    static constexpr EnumTable table{"TindIncentivo", entries, names};
    return table;
}

const EnumTable& enumTableOf(TRegTribISSQN) {
    using enum TRegTribISSQN;
    static constexpr EnumEntry entries[] = {
        e("0", RTISSNenhum), e("1", RTISSMicroempresaMunicipal), e("2", RTISSEstimativa),
        e("3", RTISSSociedadeProfissionais), e("4", RTISSCooperativa), e("5", RTISSMEI),
        e("6", RTISSMEEPP)};
    static constexpr std::string_view names[] = {
        "RTISSNenhum", "RTISSMicroempresaMunicipal", "RTISSEstimativa",
        "RTISSSociedadeProfissionais", "RTISSCooperativa", "RTISSMEI", "RTISSMEEPP"};
    static constexpr EnumTable table{"TRegTribISSQN", entries, names};
    return table;
}

const EnumTable& enumTableOf(TModalidadeFrete) {
    using enum TModalidadeFrete;
    static constexpr EnumEntry entries[] = {
        e("0", mfContaEmitente), e("1", mfContaDestinatario), e("2", mfContaTerceiros),
        e("3", mfProprioRemetente), e("4", mfProprioDestinatario), e("9", mfSemFrete)};
    static constexpr std::string_view names[] = {
        "mfContaEmitente", "mfContaDestinatario", "mfContaTerceiros", "mfProprioRemetente",
        "mfProprioDestinatario", "mfSemFrete"};
    static constexpr EnumTable table{"TModalidadeFrete", entries, names};
    return table;
}

const EnumTable& enumTableOf(TFormaPagamento) {
    using enum TFormaPagamento;
    static constexpr EnumEntry entries[] = {
        e("01", fpDinheiro), e("02", fpCheque), e("03", fpCartaoCredito), e("04", fpCartaoDebito),
        e("05", fpCreditoLoja), e("10", fpValeAlimentacao), e("11", fpValeRefeicao),
        e("12", fpValePresente), e("13", fpValeCombustivel), e("14", fpDuplicataMercantil),
        e("15", fpBoletoBancario), e("16", fpDepositoBancario), e("17", fpPagamentoInstantaneo),
        e("18", fpTransfBancario), e("19", fpProgramaFidelidade), e("90", fpSemPagamento),
        e("98", fpRegimeEspecial), e("99", fpOutro)};
    static constexpr std::string_view names[] = {
        "fpDinheiro", "fpCheque", "fpCartaoCredito", "fpCartaoDebito", "fpCreditoLoja",
        "fpValeAlimentacao", "fpValeRefeicao", "fpValePresente", "fpValeCombustivel",
        "fpDuplicataMercantil", "fpBoletoBancario", "fpDepositoBancario", "fpPagamentoInstantaneo",
        "fpTransfBancario", "fpProgramaFidelidade", "fpSemPagamento", "fpRegimeEspecial", "fpOutro"};
    static constexpr EnumTable table{"TFormaPagamento", entries, names};
    return table;
}

const EnumTable& enumTableOf(TtpIntegra) {
    using enum TtpIntegra;
    static constexpr EnumEntry entries[] = {
        e("", tiNaoInformado), e("1", tiPagIntegrado), e("2", tiPagNaoIntegrado)};
    static constexpr std::string_view names[] = {
        "tiNaoInformado", "tiPagIntegrado", "tiPagNaoIntegrado"};
    static constexpr EnumTable table{"TtpIntegra", entries, names};
    return table;
}

const EnumTable& enumTableOf(TBandeiraCartao) {
    using enum TBandeiraCartao;
    static constexpr EnumEntry entries[] = {
        e("01", bcVisa), e("02", bcMasterCard), e("03", bcAmericanExpress), e("04", bcSorocred),
        e("05", bcDinersClub), e("06", bcElo), e("07", bcHipercard), e("08", bcAura),
        e("09", bcCabal), e("10", bcAlelo), e("11", bcBanesCard), e("12", bcCalCard),
        e("13", bcCredz), e("14", bcDiscover), e("15", bcGoodCard), e("16", bcGreenCard),
        e("17", bcHiper), e("18", bcJcB), e("19", bcMais), e("20", bcMaxVan), e("21", bcPolicard),
        e("22", bcRedeCompras), e("23", bcSodexo), e("24", bcValeCard), e("25", bcVerocheque),
        e("26", bcVR), e("27", bcTicket), e("99", bcOutros), e("", SemValor)};
    static constexpr std::string_view names[] = {
        "bcVisa", "bcMasterCard", "bcAmericanExpress", "bcSorocred", "bcDinersClub", "bcElo",
        "bcHipercard", "bcAura", "bcCabal", "bcAlelo", "bcBanesCard", "bcCalCard", "bcCredz",
        "bcDiscover", "bcGoodCard", "bcGreenCard", "bcHiper", "bcJcB", "bcMais", "bcMaxVan",
        "bcPolicard", "bcRedeCompras", "bcSodexo", "bcValeCard", "bcVerocheque", "bcVR", "bcTicket",
        "bcOutros", "SemValor"};
    static constexpr EnumTable table{"TBandeiraCartao", entries, names};
    return table;
}

const EnumTable& enumTableOf(TIndicadorProcesso) {
    using enum TIndicadorProcesso;
    static constexpr EnumEntry entries[] = {
        e("0", ipSEFAZ), e("1", ipJusticaFederal), e("2", ipJusticaEstadual), e("3", ipSecexRFB),
        e("9", ipOutros)};
    static constexpr std::string_view names[] = {
        "ipSEFAZ", "ipJusticaFederal", "ipJusticaEstadual", "ipSecexRFB", "ipOutros"};
    static constexpr EnumTable table{"TIndicadorProcesso", entries, names};
    return table;
}

const EnumTable& enumTableOf(TtpAto) {
    using enum TtpAto;
    static constexpr EnumEntry entries[] = {
        e("", taNenhum), e("08", taTermoAcordo), e("10", taRegimeEspecial),
        e("12", taAutorizacaoEspecifica)};
    static constexpr std::string_view names[] = {
        "taNenhum", "taTermoAcordo", "taRegimeEspecial", "taAutorizacaoEspecifica"};
    static constexpr EnumTable table{"TtpAto", entries, names};
    return table;
}

} // namespace quiral::nfe
