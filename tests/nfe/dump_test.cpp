/*
 * Tests dumpFields on a document built in memory. Each field of the document is compared with a
 * fresh DocumentList::newDocument(), and only the differing fields are printed unless all is set.
 * It also tests that dumpFiles reports every failing file and prints nothing to out.
 */
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "nfe/document_list.h"
#include "nfe/nfe_dump.h"

namespace quiral::nfe {
namespace {

TEST(Dump, PrintsOnlyFieldsThatDifferFromANewDocument) {
    DocumentList documents;
    // add() returns an entry whose document is edited in place through this reference.
    NFe& nfe = documents.add().document;
    nfe.infNFe.Id = "NFe3123";
    nfe.ide.nNF = 123;
    nfe.emit.xNome = "Loja Ação";
    nfe.emit.CRT = TaxRegime::SimplesNacional;
    Det& det = nfe.det.add();
    det.prod.nItem = 1;
    det.prod.CFOP = "5102";
    det.prod.vProd = Money::fromCents(1050);
    det.prod.vUnCom = 10.5;
    nfe.pag.vTroco = Money::fromCents(25);
    nfe.pag.add().tPag = PaymentMethod::DebitCard;

    std::ostringstream out;
    // The expected text shows the formats: Money::fromCents(1050) prints as 10.5000, the real 10.5
    // as 10.5, SimplesNacional as 1 and DebitCard as 04. pag.vTroco comes before the pag[0]
    // entries.
    dumpFields(out, nfe, documents.newDocument(), false);
    EXPECT_EQ(out.str(),
              "infNFe.Id=NFe3123\n"
              "ide.nNF=123\n"
              "emit.xNome=Loja Ação\n"
              "emit.CRT=1\n"
              "det[0].prod.nItem=1\n"
              "det[0].prod.CFOP=5102\n"
              "det[0].prod.vProd=10.5000\n"
              "det[0].prod.vUnCom=10.5\n"
              "pag.vTroco=0.2500\n"
              "pag[0].tPag=04\n");
}

TEST(Dump, AllPrintsEveryField) {
    DocumentList documents;
    const NFe& nfe = documents.add().document;
    std::ostringstream out;
    // With all set, untouched fields print with their initial values: an empty Id, versao 4, nro
    // "SEM NUMERO", and the zero DateTime as 1899-12-30T00:00:00.
    dumpFields(out, nfe, documents.newDocument(), true);
    const std::string text = out.str();
    EXPECT_EQ(text.rfind("infNFe.Id=\ninfNFe.versao=4\nide.cUF=0\n", 0), 0u);
    EXPECT_NE(text.find("\nemit.enderEmit.nro=SEM NUMERO\n"), std::string::npos);
    EXPECT_NE(text.find("\nide.mod=65\n"), std::string::npos);
    EXPECT_NE(text.find("\nprocNFe.dhRecbto=1899-12-30T00:00:00\n"), std::string::npos);

    std::ostringstream changedOnly;
    // A freshly added document equals newDocument(), so the changed-only dump is empty.
    dumpFields(changedOnly, nfe, documents.newDocument(), false);
    EXPECT_EQ(changedOnly.str(), "");
}

TEST(Dump, FailingFilesAreReportedAndTheOthersStillRun) {
    const std::vector<std::string> files = {QUIRAL_TEST_DATA_DIR "/nao_existe_1.xml",
                                            QUIRAL_TEST_DATA_DIR "/nao_existe_2.xml"};
    std::ostringstream out, err;
    // Both files are missing, so the result is 1 with nothing on out and one error line for each
    // file.
    EXPECT_EQ(dumpFiles(files, false, out, err), 1);
    EXPECT_EQ(out.str(), "");
    const std::string errors = err.str();
    EXPECT_NE(errors.find("Arquivo NFe Inválido: " + files[0] + ": "), std::string::npos) << errors;
    EXPECT_NE(errors.find("Arquivo NFe Inválido: " + files[1] + ": "), std::string::npos) << errors;
}

} // namespace
} // namespace quiral::nfe
