/*
 * Generates reform invoices, renders each in both the TXT and the XML form, reads both through
 * DocumentList, and compares the two models after flattening each into a map from field path to
 * formatted value. The first test requires every path outside the XML-only set to be present in
 * both maps with equal values. It records which reform paths held a value other than a fresh
 * document's, a zero or an empty form, to prove filled groups were compared, and it checks which B
 * forms were generated. The second test checks chosen ide, total and item values against what the
 * generator computed.
 */
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

#include "datagen/reform_nfe.h"
#include "nfe/document_list.h"
#include "nfe/nfe_fields.h"
#include "txt_test_util.h"

// Documents of the 2026 tax reform written by the generator in both forms: the TXT reader
// and the XML reader must give the same model, field by field.
namespace quiral::nfe {
namespace {

using teste::LerTextoTxt;

// Flattens a document through visitFields into path and formatted value; a path visited twice
// keeps its last value.
std::map<std::string, std::string> FieldPositions(const NFe& nfe) {
    std::map<std::string, std::string> fields;
    visitFields(nfe, [&](const std::string& caminho, const FieldValue& value) { fields[caminho] = formatFieldValue(value); });
    return fields;
}

// rfind from position 0 can only match at the start, so this is a prefix test.
bool ComecaCom(const std::string& caminho, const char* prefixo) { return caminho.rfind(prefixo, 0) == 0; }

// The size check comes first, so a path shorter than the suffix is never compared.
bool TerminaCom(const std::string& caminho, const std::string& sufixo) {
    return caminho.size() >= sufixo.size() && caminho.compare(caminho.size() - sufixo.size(), sufixo.size(), sufixo) == 0;
}

// Fields only the XML form carries (the protocol, the signature, the supplement), and those
// the TXT layout has no place for (see txt_xml_test.cpp).
bool SoNoXml(const std::string& caminho) {
    if (caminho == "ide.indPag" || caminho == "infNFe.Id") return true;
    for (const char* prefixo : {"procNFe.", "Signature.", "infNFeSupl."})
        if (ComecaCom(caminho, prefixo)) return true;
    // Suffixes match at any depth, so these fields are skipped under every item index.
    for (const char* sufixo : {".ICMS.motDesICMSST", ".ICMS.motRedAdRem", ".prod.cBarra", ".prod.cBarraTrib", ".pag.xPag"})
        if (TerminaCom(caminho, sufixo)) return true;
    return false;
}

// The same document read once from each form, each into its own list.
struct Par {
    DocumentList txt, xml;
};

// The ASSERT macros only return from this helper on failure, so callers must check HasFatalFailure
// themselves. The XML must give exactly one document, the one that at(0) reads.
void LerPar(const datagen::ReformInvoice& document, Par& par) {
    const std::string txt = datagen::renderReformNfeTxt(document);
    ASSERT_TRUE(LerTextoTxt(par.txt, txt)) << txt;
    ASSERT_TRUE(par.xml.loadBytes(datagen::renderReformNfeXml(document)));
    ASSERT_EQ(par.xml.count(), 1);
}

TEST(ReformTxtXml, BothFormsOfEveryGeneratedDocumentGiveTheSameModel) {
    // Seed 7, asked for 30 invoices.
    const auto documents = datagen::makeReformInvoices(7, 30);
    std::set<int> forms;
    // Reform fields that held a value somewhere: proof that the comparison is not between
    // two empty models.
    std::set<std::string> reformaPreenchida;
    for (const auto& document : documents) {
        // The trace names the invoice number, its B form and whether the trailing empty fields
        // were left out of the TXT.
        SCOPED_TRACE("nNF " + std::to_string(document.number) + ", B de " + std::to_string(document.bForm) + " campos" +
                     (document.leaveOutTrailing ? " sem os vazios finais" : ""));
        forms.insert(document.bForm);
        Par par;
        LerPar(document, par);
        // A fatal failure inside LerPar only returned from it, so the test stops here rather than
        // compare an incomplete pair.
        if (HasFatalFailure()) return;
        auto camposTxt = FieldPositions(par.txt.at(0).document);
        auto camposXml = FieldPositions(par.xml.at(0).document);
        // Values of a fresh document: a field equal to its starting value does not count as
        // filled.
        const auto iniciais = FieldPositions(par.xml.newDocument());

        std::set<std::string> caminhos;
        // The union of both forms' paths, so a path missing from one form fails the assertion
        // below instead of being skipped.
        for (const auto& [caminho, value] : camposTxt) caminhos.insert(caminho);
        for (const auto& [caminho, value] : camposXml) caminhos.insert(caminho);
        for (const std::string& caminho : caminhos) {
            if (SoNoXml(caminho)) continue;
            SCOPED_TRACE(caminho);
            // ASSERT ends the whole test at the first path found in only one form, so the later
            // EXPECT checks never see a missing side.
            ASSERT_TRUE(camposTxt.count(caminho) && camposXml.count(caminho)) << "campo presente num só formato";
            EXPECT_EQ(camposTxt[caminho], camposXml[caminho]);
            // Reform paths are picked by substring or by exact name, so one substring such as
            // "IBSCBS" covers every path under that group, in items and totals alike.
            const bool daReforma = caminho.find("IBSCBS") != std::string::npos || caminho.find(".IS.") != std::string::npos ||
                                   caminho.find("vItem") != std::string::npos || caminho.find("vNFTot") != std::string::npos ||
                                   caminho.find("DFeReferenciado") != std::string::npos ||
                                   caminho.find("gCompraGov") != std::string::npos ||
                                   caminho.find("gPagAntecipado") != std::string::npos ||
                                   caminho.find("ISTot") != std::string::npos ||
                                   caminho == "ide.tpNFDebito" || caminho == "ide.tpNFCredito" ||
                                   caminho == "ide.cMunFGIBS" || caminho == "ide.dPrevEntrega" ||
                                   caminho == "ide.finNFe" || caminho == "ide.indIntermed" ||
                                   TerminaCom(caminho, ".indBemMovelUsado");
            // A reform value counts as filled only when it is none of the zero, empty or default
            // date-time forms listed here and also differs from the fresh document's value.
            if (daReforma && camposXml[caminho] != "0" && camposXml[caminho] != "0.0000" &&
                camposXml[caminho] != "1899-12-30T00:00:00" && !camposXml[caminho].empty() &&
                !(iniciais.count(caminho) && iniciais.at(caminho) == camposXml[caminho])) {
                std::string geral = caminho;
                // Indexes are stripped to make the path generic: the text between each "[" and its
                // "]" is erased, so "det[3].vItem" becomes "det[].vItem".
                for (std::size_t a = geral.find('['); a != std::string::npos; a = geral.find('[', a + 1))
                    geral.erase(a + 1, geral.find(']', a) - a - 1);
                reformaPreenchida.insert(geral);
            }
        }
    }
    // Exactly these five B forms must appear among the 30 invoices, no more and no fewer.
    EXPECT_EQ(forms, (std::set<int>{22, 23, 25, 26, 27}));
    // Every group the generator writes was compared with a value in it.
    for (const char* esperado : {
             "ide.tpNFDebito", "ide.tpNFCredito", "ide.cMunFGIBS", "ide.dPrevEntrega", "ide.finNFe",
             "ide.gCompraGov.tpEnteGov", "ide.gCompraGov.pRedutor", "ide.gPagAntecipado[].refNFe",
             "det[].vItem", "det[].prod.indBemMovelUsado", "det[].DFeReferenciado.chaveAcesso",
             "det[].DFeReferenciado.nItem", "det[].imposto.IS.vIS", "det[].imposto.IS.qTrib",
             "det[].imposto.IBSCBS.CST", "det[].imposto.IBSCBS.cClassTrib", "det[].imposto.IBSCBS.gIBSCBS.vBC",
             "det[].imposto.IBSCBS.gIBSCBS.vIBS", "det[].imposto.IBSCBS.gIBSCBS.gIBSUF.pIBSUF",
             "det[].imposto.IBSCBS.gIBSCBS.gIBSUF.vIBSUF", "det[].imposto.IBSCBS.gIBSCBS.gIBSUF.gDif.pDif",
             "det[].imposto.IBSCBS.gIBSCBS.gIBSUF.gDif.vDif", "det[].imposto.IBSCBS.gIBSCBS.gIBSUF.gRed.pRedAliq",
             "det[].imposto.IBSCBS.gIBSCBS.gIBSUF.gRed.pAliqEfet", "det[].imposto.IBSCBS.gIBSCBS.gIBSMun.pIBSMun",
             "det[].imposto.IBSCBS.gIBSCBS.gIBSMun.vIBSMun", "det[].imposto.IBSCBS.gIBSCBS.gCBS.pCBS",
             "det[].imposto.IBSCBS.gIBSCBS.gCBS.vCBS", "det[].imposto.IBSCBS.gIBSCBS.gCBS.gRed.pAliqEfet",
             "det[].imposto.IBSCBS.gIBSCBS.gTribRegular.CSTReg",
             "det[].imposto.IBSCBS.gIBSCBS.gTribRegular.vTribRegCBS",
             "det[].imposto.IBSCBS.gIBSCBS.gTribCompraGov.vTribCBS",
             "det[].imposto.IBSCBS.gIBSCBSMono.gMonoRet.qBCMonoRet",
             "det[].imposto.IBSCBS.gIBSCBSMono.gMonoRet.vCBSMonoRet",
             "det[].imposto.IBSCBS.gEstornoCred.vIBSEstCred", "det[].imposto.IBSCBS.gCredPresOper.vBCCredPres",
             "det[].imposto.IBSCBS.gCredPresOper.cCredPres",
             "det[].imposto.IBSCBS.gCredPresOper.gIBSCredPres.vCredPres",
             "det[].imposto.IBSCBS.gCredPresOper.gCBSCredPres.pCredPres", "total.vNFTot", "total.ISTot.vIS",
             "total.IBSCBSTot.vBCIBSCBS", "total.IBSCBSTot.gIBS.vIBS", "total.IBSCBSTot.gIBS.vCredPres",
             "total.IBSCBSTot.gIBS.gIBSUF.vIBSUF", "total.IBSCBSTot.gIBS.gIBSUF.vDif",
             "total.IBSCBSTot.gIBS.gIBSMun.vIBSMun", "total.IBSCBSTot.gCBS.vCBS",
             "total.IBSCBSTot.gMono.vCBSMonoRet", "total.IBSCBSTot.gEstornoCred.vCBSEstCred"}) {
        // Each listed generic path must have held a filled value in at least one document.
        EXPECT_TRUE(reformaPreenchida.count(esperado)) << esperado << " nunca teve valor";
    }
}

// The values of one generated document, read from the TXT form: the forms of B put each
// field where the XML has it.
TEST(ReformTxtXml, TheFieldsOfTheReformFormsOfBLandInTheirPlaces) {
    // Seed 3, asked for ten invoices, each read in both forms.
    for (const auto& document : datagen::makeReformInvoices(3, 10)) {
        SCOPED_TRACE("B de " + std::to_string(document.bForm) + " campos");
        Par par;
        LerPar(document, par);
        if (HasFatalFailure()) return;
        // The ide values below come from the TXT reading.
        const Ide& ide = par.txt.at(0).document.ide;
        EXPECT_EQ(ide.cMunFG, std::stoi(document.supplier.cityCode));
        EXPECT_EQ(ide.tpNF, InvoiceDirection::Outbound);
        EXPECT_EQ(ide.verProc, "ERP FORNECEDOR 2026.1");
        EXPECT_EQ(ide.procEmi, IssuingProcess::TaxpayerApplication);
        EXPECT_EQ(ide.indPres, BuyerPresence::Other);
        EXPECT_EQ(ide.tpAmb, Environment::Testing);
        EXPECT_EQ(ide.tpNFDebito, document.tpNFDebito);
        EXPECT_EQ(ide.tpNFCredito, document.tpNFCredito);
        // Only B form 22 expects NotGiven; every other form expects WithoutIntermediary.
        EXPECT_EQ(ide.indIntermed, document.bForm == 22 ? IntermediaryIndicator::NotGiven : IntermediaryIndicator::WithoutIntermediary);
        // "6" maps to DebitNote, "5" to CreditNote, and any other value to Normal.
        const InvoicePurpose finalidade = document.finNFe == "6"   ? InvoicePurpose::DebitNote
                                          : document.finNFe == "5" ? InvoicePurpose::CreditNote
                                                               : InvoicePurpose::Normal;
        EXPECT_EQ(ide.finNFe, finalidade);
        EXPECT_EQ(par.txt.at(0).document.total.vNFTot, document.totalWithTaxes());
        // And the XML reader finds the generator's values where the layout puts them.
        const NFe& xml = par.xml.at(0).document;
        EXPECT_EQ(xml.total.IBSCBSTot.vBCIBSCBS, document.baseTotal());
        EXPECT_EQ(xml.total.IBSCBSTot.gIBS.vIBS, document.ibsTotal());
        EXPECT_EQ(xml.total.IBSCBSTot.gIBS.gIBSUF.vIBSUF, document.ibsUFTotal());
        EXPECT_EQ(xml.total.IBSCBSTot.gCBS.vCBS, document.cbsTotal());
        // The counts must match before document.items is indexed by the XML item position.
        ASSERT_EQ(xml.det.count(), static_cast<int>(document.items.size()));
        for (int i = 0; i < xml.det.count(); ++i) {
            const auto& item = document.items[static_cast<std::size_t>(i)];
            const IBSCBS& t = xml.det.at(i).imposto.IBSCBS;
            EXPECT_EQ(xml.det.at(i).vItem, item.itemTotal());
            EXPECT_EQ(t.CST, item.cst);
            EXPECT_EQ(t.gIBSCBS.gCBS.vCBS, item.cbs());
            EXPECT_EQ(t.gIBSCBS.gIBSUF.gRed.pRedAliq, item.pRedAliq);
        }
    }
}

} // namespace
} // namespace quiral::nfe
