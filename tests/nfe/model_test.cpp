/*
 * Checks the starting values of NFe documents and of their list items, how a DocumentList's
 * defaults go into the documents it adds, and how the item lists behave: references that stay
 * valid while a list grows, deep copies, bounds checks and clearing.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "nfe/NFe.h"
#include "nfe/document_list.h"

namespace quiral::nfe {
namespace {

TEST(Model, NewDocumentOfTheListHoldsTheInitialValues) {
    DocumentList documents;
    const NFe& nfe = documents.add().document;

    // A default list gives the Brazil country code and name on both addresses, but SEM NUMERO as
    // street number on the issuer's address only.
    EXPECT_EQ(nfe.emit.enderEmit.cPais, 1058);
    EXPECT_EQ(nfe.dest.enderDest.cPais, 1058);
    EXPECT_EQ(nfe.emit.enderEmit.xPais, "BRASIL");
    EXPECT_EQ(nfe.dest.enderDest.xPais, "BRASIL");
    EXPECT_EQ(nfe.emit.enderEmit.nro, "SEM NUMERO");
    EXPECT_EQ(nfe.dest.enderDest.nro, "");
    EXPECT_EQ(nfe.emit.CRT, TaxRegime::Normal);
    EXPECT_EQ(nfe.ide.mod, 65);
    EXPECT_EQ(nfe.ide.tpNF, InvoiceDirection::Outbound);
    EXPECT_EQ(nfe.ide.indPag, PaymentTerm::Cash);
    EXPECT_EQ(nfe.ide.tpAmb, Environment::Production);
    EXPECT_EQ(nfe.ide.tpEmis, IssueMode::Normal);
    EXPECT_DOUBLE_EQ(nfe.infNFe.versao, 4.0);

    // Everything else starts at 0, "", the zero date-time or the first value.
    EXPECT_EQ(nfe.ide.nNF, 0);
    EXPECT_EQ(nfe.ide.cNF, 0);
    EXPECT_TRUE(nfe.ide.dEmi.empty());
    EXPECT_EQ(nfe.ide.finNFe, InvoicePurpose::Normal);
    EXPECT_EQ(nfe.dest.indIEDest, RecipientTaxpayer::Taxpayer);
    EXPECT_EQ(nfe.retirada.cPais, 0);
    EXPECT_EQ(nfe.retirada.xPais, "");
    EXPECT_TRUE(nfe.total.ICMSTot.vNF.isZero());
    EXPECT_EQ(nfe.procNFe.chNFe, "");
    EXPECT_TRUE(nfe.procNFe.dhRecbto.empty());
    // The empty date-time prints as 1899-12-30 at midnight.
    EXPECT_EQ(nfe.procNFe.dhRecbto.toIsoString(), "1899-12-30T00:00:00");
    EXPECT_EQ(nfe.transp.modFrete, FreightMode::BySender);
    EXPECT_TRUE(nfe.pag.vTroco.isZero());
    EXPECT_EQ(nfe.det.count(), 0);
    EXPECT_EQ(nfe.pag.count(), 0);
    EXPECT_EQ(nfe.autXML.count(), 0);
    EXPECT_EQ(nfe.ide.NFref.count(), 0);
}

TEST(Model, NewListItemsHoldTheirInitialValues) {
    NFe nfe;
    Det& det = nfe.det.add();
    // Items made by add() start from their own initial values, not all zeros: the ICMS base
    // method, withheld ISS and payment method begin at the values listed here.
    EXPECT_EQ(det.prod.indEscala, ScaleIndicator::None);
    EXPECT_EQ(det.prod.indTot, TotalIndicator::NotInTotal);
    EXPECT_EQ(det.imposto.ICMS.CST, IcmsCst::None);
    EXPECT_EQ(det.imposto.ICMS.modBCST, IcmsStBaseMethod::CappedPrice);
    EXPECT_EQ(det.imposto.ISSQN.indISSRet, IssWithheld::Yes);
    EXPECT_EQ(det.prod.CFOP, "");
    EXPECT_EQ(det.prod.vUnCom, 0.0);

    DetPag& pag = nfe.pag.add();
    EXPECT_EQ(pag.indPag, PaymentTerm::None);
    EXPECT_EQ(pag.tBand, CardBrand::None);
    EXPECT_EQ(pag.tPag, PaymentMethod::Cash);
}

TEST(Model, ListConfigurationGoesIntoNewDocuments) {
    DocumentDefaults config;
    config.model = 55;
    config.tpAmb = Environment::Testing;
    config.tpEmis = IssueMode::Offline;
    config.layoutVersion = 3.10;
    // Defaults given at construction set the model, environment, issue mode and layout version of
    // every document the list adds.
    DocumentList documents(config);
    const NFe& nfe = documents.add().document;
    EXPECT_EQ(nfe.ide.mod, 55);
    EXPECT_EQ(nfe.ide.tpAmb, Environment::Testing);
    EXPECT_EQ(nfe.ide.tpEmis, IssueMode::Offline);
    EXPECT_DOUBLE_EQ(nfe.infNFe.versao, 3.10);

    DocumentList pattern;
    EXPECT_EQ(pattern.defaults.model, 65);
    EXPECT_EQ(pattern.defaults.UF, "MG");
}

TEST(Model, GetVersaoFallsBackToTwoWhenVersaoIsNotAboveZero) {
    InfNFe inf;
    inf.versao = 0;
    // layoutVersion returns versao when it is above zero, and 2.0 for zero or a negative value.
    EXPECT_DOUBLE_EQ(inf.layoutVersion(), 2.0);
    inf.versao = -1;
    EXPECT_DOUBLE_EQ(inf.layoutVersion(), 2.0);
    inf.versao = 3.10;
    EXPECT_DOUBLE_EQ(inf.layoutVersion(), 3.10);
    inf.versao = 4.00;
    EXPECT_DOUBLE_EQ(inf.layoutVersion(), 4.0);
}

TEST(Model, ListReferencesStayValidAndClearEmpties) {
    NFe nfe;
    Det& first = nfe.det.add();
    first.prod.CFOP = "5102";
    // Gives the new items nItem 2 to 101, while the first item keeps 0.
    for (int i = 0; i < 100; ++i) nfe.det.add().prod.nItem = i + 2;
    EXPECT_EQ(first.prod.CFOP, "5102");  // still the first item after growth
    EXPECT_EQ(&nfe.det.at(0), &first);
    EXPECT_EQ(nfe.det.count(), 101);
    EXPECT_EQ(nfe.det.back().prod.nItem, 101);

    int sum = 0;
    for (const Det& det : nfe.det) sum += det.prod.nItem;
    // 2 + 3 + … + 101 = 5150, which also shows the first item still reads 0.
    EXPECT_EQ(sum, 5150);

    nfe.det.clear();
    EXPECT_EQ(nfe.det.count(), 0);
    // After clear, at and back throw std::out_of_range, and a negative index throws as well.
    EXPECT_THROW(nfe.det.at(0), std::out_of_range);
    EXPECT_THROW(nfe.det.back(), std::out_of_range);
    EXPECT_THROW(nfe.det.at(-1), std::out_of_range);
}

TEST(Model, CopyingADocumentCopiesItsItems) {
    NFe nfe;
    nfe.det.add().prod.DI.add().adi.add().nAdicao = 7;
    // The copy holds its own nested lists: changing its addition leaves the original's at 7.
    NFe copy = nfe;
    copy.det.at(0).prod.DI.at(0).adi.at(0).nAdicao = 8;
    EXPECT_EQ(nfe.det.at(0).prod.DI.at(0).adi.at(0).nAdicao, 7);
}

TEST(Model, DocumentListAddCountItemsClear) {
    DocumentList documents;
    DocumentEntry& a = documents.add();
    a.document.ide.nNF = 1;
    documents.add().document.ide.nNF = 2;
    EXPECT_EQ(documents.count(), 2);
    EXPECT_EQ(&documents.at(0), &a);
    EXPECT_EQ(documents.at(1).document.ide.nNF, 2);
    EXPECT_THROW(documents.at(2), std::out_of_range);
    documents.clear();
    EXPECT_EQ(documents.count(), 0);
    // After clear, add starts again from a fresh document with nNF 0.
    EXPECT_EQ(documents.add().document.ide.nNF, 0);
}

} // namespace
} // namespace quiral::nfe
