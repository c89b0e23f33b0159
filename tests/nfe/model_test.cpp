#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "nfe/NFe.h"
#include "nfe/document_list.h"

namespace quiral::nfe {
namespace {

TEST(Model, NewDocumentOfTheListHoldsTheInitialValues) {
    DocumentList notas;
    const TNFe& nfe = notas.Add().document;

    EXPECT_EQ(nfe.emit.enderEmit.cPais, 1058);
    EXPECT_EQ(nfe.dest.enderDest.cPais, 1058);
    EXPECT_EQ(nfe.emit.enderEmit.xPais, "BRASIL");
    EXPECT_EQ(nfe.dest.enderDest.xPais, "BRASIL");
    EXPECT_EQ(nfe.emit.enderEmit.nro, "SEM NUMERO");
    EXPECT_EQ(nfe.dest.enderDest.nro, "");
    EXPECT_EQ(nfe.emit.CRT, TCRT::crtRegimeNormal);
    EXPECT_EQ(nfe.ide.mod, 65);
    EXPECT_EQ(nfe.ide.tpNF, TTipoNFe::tnSaida);
    EXPECT_EQ(nfe.ide.indPag, TIndicadorPagamento::ipVista);
    EXPECT_EQ(nfe.ide.tpAmb, TTipoAmbiente::taProducao);
    EXPECT_EQ(nfe.ide.tpEmis, TTipoEmissao::teNormal);
    EXPECT_DOUBLE_EQ(nfe.infNFe.versao, 4.0);

    // Everything else starts at 0, "", the zero date-time or the first value.
    EXPECT_EQ(nfe.ide.nNF, 0);
    EXPECT_EQ(nfe.ide.cNF, 0);
    EXPECT_TRUE(nfe.ide.dEmi.empty());
    EXPECT_EQ(nfe.ide.finNFe, TFinalidadeNFe::fnNormal);
    EXPECT_EQ(nfe.dest.indIEDest, TindIEDest::inContribuinte);
    EXPECT_EQ(nfe.retirada.cPais, 0);
    EXPECT_EQ(nfe.retirada.xPais, "");
    EXPECT_TRUE(nfe.total.ICMSTot.vNF.isZero());
    EXPECT_EQ(nfe.procNFe.chNFe, "");
    EXPECT_TRUE(nfe.procNFe.dhRecbto.empty());
    EXPECT_EQ(nfe.procNFe.dhRecbto.toIsoString(), "1899-12-30T00:00:00");
    EXPECT_EQ(nfe.transp.modFrete, TModalidadeFrete::mfContaEmitente);
    EXPECT_TRUE(nfe.pag.vTroco.isZero());
    EXPECT_EQ(nfe.det.Count(), 0);
    EXPECT_EQ(nfe.pag.Count(), 0);
    EXPECT_EQ(nfe.autXML.Count(), 0);
    EXPECT_EQ(nfe.ide.NFref.Count(), 0);
}

TEST(Model, NewListItemsHoldTheirInitialValues) {
    TNFe nfe;
    TDet& det = nfe.det.New();
    EXPECT_EQ(det.prod.indEscala, TIndEscala::ieNenhum);
    EXPECT_EQ(det.prod.indTot, TIndicadorTotal::itNaoSomaTotalNFe);
    EXPECT_EQ(det.imposto.ICMS.CST, TCSTIcms::cstVazio);
    EXPECT_EQ(det.imposto.ICMS.modBCST, TDeterminacaoBaseIcmsST::dbisPrecoTabelado);
    EXPECT_EQ(det.imposto.ISSQN.indISSRet, TindISSRet::iirSim);
    EXPECT_EQ(det.prod.CFOP, "");
    EXPECT_EQ(det.prod.vUnCom, 0.0);

    TPag& pag = nfe.pag.New();
    EXPECT_EQ(pag.indPag, TIndicadorPagamento::ipNenhum);
    EXPECT_EQ(pag.tBand, TBandeiraCartao::SemValor);
    EXPECT_EQ(pag.tPag, TFormaPagamento::fpDinheiro);
}

TEST(Model, ListConfigurationGoesIntoNewDocuments) {
    DocumentDefaults config;
    config.ModeloDF = 55;
    config.tpAmb = TTipoAmbiente::taHomologacao;
    config.tpEmis = TTipoEmissao::teOffLine;
    config.VersaoDF = 3.10;
    DocumentList notas(config);
    const TNFe& nfe = notas.Add().document;
    EXPECT_EQ(nfe.ide.mod, 55);
    EXPECT_EQ(nfe.ide.tpAmb, TTipoAmbiente::taHomologacao);
    EXPECT_EQ(nfe.ide.tpEmis, TTipoEmissao::teOffLine);
    EXPECT_DOUBLE_EQ(nfe.infNFe.versao, 3.10);

    DocumentList padrao;
    EXPECT_EQ(padrao.defaults.ModeloDF, 65);
    EXPECT_EQ(padrao.defaults.UF, "MG");
}

TEST(Model, GetVersaoFallsBackToTwoWhenVersaoIsNotAboveZero) {
    TinfNFe inf;
    inf.versao = 0;
    EXPECT_DOUBLE_EQ(inf.GetVersao(), 2.0);
    inf.versao = -1;
    EXPECT_DOUBLE_EQ(inf.GetVersao(), 2.0);
    inf.versao = 3.10;
    EXPECT_DOUBLE_EQ(inf.GetVersao(), 3.10);
    inf.versao = 4.00;
    EXPECT_DOUBLE_EQ(inf.GetVersao(), 4.0);
}

TEST(Model, ListReferencesStayValidAndClearEmpties) {
    TNFe nfe;
    TDet& first = nfe.det.New();
    first.prod.CFOP = "5102";
    for (int i = 0; i < 100; ++i) nfe.det.New().prod.nItem = i + 2;
    EXPECT_EQ(first.prod.CFOP, "5102");  // still the first item after growth
    EXPECT_EQ(&nfe.det.Items(0), &first);
    EXPECT_EQ(nfe.det.Count(), 101);
    EXPECT_EQ(nfe.det.Last().prod.nItem, 101);

    int sum = 0;
    for (const TDet& det : nfe.det) sum += det.prod.nItem;
    EXPECT_EQ(sum, 5150);

    nfe.det.Clear();
    EXPECT_EQ(nfe.det.Count(), 0);
    EXPECT_THROW(nfe.det.Items(0), std::out_of_range);
    EXPECT_THROW(nfe.det.Last(), std::out_of_range);
    EXPECT_THROW(nfe.det.Items(-1), std::out_of_range);
}

TEST(Model, CopyingADocumentCopiesItsItems) {
    TNFe nfe;
    nfe.det.New().prod.DI.New().adi.New().nAdicao = 7;
    TNFe copy = nfe;
    copy.det.Items(0).prod.DI.Items(0).adi.Items(0).nAdicao = 8;
    EXPECT_EQ(nfe.det.Items(0).prod.DI.Items(0).adi.Items(0).nAdicao, 7);
}

TEST(Model, DocumentListAddCountItemsClear) {
    DocumentList notas;
    DocumentEntry& a = notas.Add();
    a.document.ide.nNF = 1;
    notas.Add().document.ide.nNF = 2;
    EXPECT_EQ(notas.Count(), 2);
    EXPECT_EQ(&notas.Items(0), &a);
    EXPECT_EQ(notas.Items(1).document.ide.nNF, 2);
    EXPECT_THROW(notas.Items(2), std::out_of_range);
    notas.Clear();
    EXPECT_EQ(notas.Count(), 0);
    EXPECT_EQ(notas.Add().document.ide.nNF, 0);
}

} // namespace
} // namespace quiral::nfe
