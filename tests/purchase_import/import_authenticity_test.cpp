// The import checks each document's authenticity before writing anything: a document altered
// after signing, with an invalid signature or with another document's protocol is imported
// only when the operator (or the option) accepts it; an unsigned XML or a TXT file goes on
// with a line in the log; the verdicts close the document tree.

#include "import_fixture.h"

#include "datagen/document_signer.h"
#include "purchase_import/import_authenticity.h"

namespace quiral::purchase_import::test {
namespace {

// Stands in for the operator: each question is recorded as "file: verdict" and answered with
// `answer`, and each log line about authenticity goes to `notes`, so a test can check what was
// asked and what was logged.
struct ConsentUi : RecordingUi {
    bool answer = false;
    std::vector<std::string> asked;  // "file: verdict"
    std::vector<std::string> notes;
    // The reply is whatever `answer` holds when the import asks, so a test sets `answer` before
    // each import.
    bool acceptUnauthentic(const std::string& fileName, const nfe::DocumentAuthenticity& document) override {
        asked.push_back(fileName + ": " + std::string(nfe::verdictText(document.verdict())));
        return answer;
    }
    void authenticityNote(const std::string& text) override { notes.push_back(text); }
};

// Any signatures in the generated XML are removed and the document is signed again with the
// standard test signer, so every case starts from a document whose signature checks.
std::string signedXml(const datagen::SupplierInvoice& inv) {
    return datagen::TestSigner::standard().signDocuments(
        datagen::TestSigner::withoutSignatures(datagen::renderSupplierNfeXml(inv)));
}

// Only the first match is replaced; if `from` is absent the expectation fails and the text comes
// back unchanged.
std::string replacedOnce(std::string text, const std::string& from, const std::string& to) {
    const auto at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos) text.replace(at, from.size(), to);
    return text;
}

// Gives the text after the first `open` up to the next `close`; for example "<vNF>12.50</vNF>"
// with "<vNF>" and "</vNF>" gives "12.50".
std::string between(const std::string& text, const std::string& open, const std::string& close) {
    const auto a = text.find(open) + open.size();
    return text.substr(a, text.find(close, a) - a);
}

// `make` builds a file's content from an invoice, and `verdict` is the text the question, the tree
// and the refusal message must carry for it.
struct UnauthenticCase {
    const char* name;
    std::function<std::string(const datagen::SupplierInvoice&)> make;
    const char* verdict;
};

// Three ways a signed document stops being authentic, each with the verdict it must get.
const UnauthenticCase kUnauthentic[] = {
    {"TotalRaisedAfterSigning",
     [](const datagen::SupplierInvoice& inv) {
         const std::string xml = signedXml(inv);
         const std::string vNF = between(xml, "<vNF>", "</vNF>");
         // Putting a 9 in front of the total (12.50 becomes 912.50) changes signed content after
         // signing, so the digest no longer matches.
         return replacedOnce(xml, "<vNF>" + vNF + "</vNF>", "<vNF>9" + vNF + "</vNF>");
     },
     "Alterado após a assinatura"},
    {"SignatureValueChanged",
     [](const datagen::SupplierInvoice& inv) {
         std::string xml = signedXml(inv);
         // "<SignatureValue>" is 16 characters long, so this lands 4 characters into the value;
         // swapping that character between 'A' and 'B' breaks the signature and leaves the digest
         // as it was.
         const auto at = xml.find("<SignatureValue>") + 20;
         xml[at] = xml[at] == 'A' ? 'B' : 'A';
         return xml;
     },
     "Assinatura inválida"},
    {"ProtocolOfAnotherDocument",
     [](const datagen::SupplierInvoice& inv) {
         // A second invoice with another number and protocol is signed on its own; its protNFe
         // block then replaces this document's, so the protocol names a different document.
         auto other = inv;
         other.number += 50;
         other.protocol = "131260000999999";
         const std::string xml = signedXml(inv);
         return replacedOnce(xml, between(xml, "<protNFe", "</protNFe>"),
                             between(signedXml(other), "<protNFe", "</protNFe>"));
     },
     "Protocolo não corresponde ao documento"},
};

// The import is rebuilt on `consent`, so its questions and notes reach the ConsentUi instead of
// the fixture's plain UI.
class ImportAuthenticityTest : public ImportTest {
protected:
    ConsentUi consent;
    void SetUp() override {
        ImportTest::SetUp();
        import = std::make_unique<PurchaseImport>(*connection, consent, FormatSettings{}, [] { return Date{2026, 12, 16}; });
    }
    std::vector<std::string> verdictsInTree() const {
        // With no authenticity node in the tree the list is empty, so a missing node shows up as a
        // mismatch and not as a crash.
        const int node = import->tree.find({kAuthenticityNode});
        return node == DocumentTree::kNone ? std::vector<std::string>{} : import->tree.childTexts(node);
    }
};

TEST_F(ImportAuthenticityTest, ValidDocumentIsImportedWithoutQuestionAndItsVerdictClosesTheTree) {
    const auto path = files.write("a.xml", signedXml(sampleInvoice(1)));
    EXPECT_EQ(importOne(path), FileOutcome::Completed) << ::testing::PrintToString(consent.messages);
    EXPECT_TRUE(consent.asked.empty());
    EXPECT_TRUE(consent.notes.empty());
    EXPECT_EQ(consent.messages, std::vector<std::string>{"I:Importação completada "});
    // A valid document still gets a verdict in the tree, and the authenticity node is the last
    // top-level node.
    EXPECT_EQ(verdictsInTree(), std::vector<std::string>{"Assinatura válida"});
    ASSERT_FALSE(import->tree.topLevel().empty());
    EXPECT_EQ(import->tree.topLevel().back(), import->tree.find({kAuthenticityNode}));
    EXPECT_NE(import->tree.find({kAuthenticityNode, "Assinatura válida",
                                 "assinatura conferida com o certificado do próprio documento"}),
              DocumentTree::kNone);
}

TEST_F(ImportAuthenticityTest, UnauthenticDocumentIsRefusedUnlessAcceptedByTheOperatorOrTheOption) {
    enum class Way { Refused, Answered, Option };
    // Every file gets a new number, so no import is turned away as a document already imported
    // instead of being judged on authenticity.
    int number = 2000;
    for (const UnauthenticCase& c : kUnauthentic) {
        for (const Way way : {Way::Refused, Way::Answered, Way::Option}) {
            SCOPED_TRACE(std::string(c.name) + (way == Way::Refused ? " refused" : way == Way::Answered ? " answered" : " option"));
            auto inv = sampleInvoice(1);
            inv.number = ++number;
            const std::string name = "n" + std::to_string(number) + ".xml";
            const auto path = files.write(name, c.make(inv));
            const std::int64_t ledgerBefore = count("lancnf1");
            // Refused: no answer and option off. Answered: the operator says yes. Option:
            // acceptUnauthentic is set, and no question may be asked.
            consent.answer = way == Way::Answered;
            import->options.acceptUnauthentic = way == Way::Option;
            consent.asked.clear();
            consent.notes.clear();
            consent.messages.clear();

            const FileOutcome outcome = importOne(path);
            // The question is asked exactly once, except when the option accepts the document.
            EXPECT_EQ(consent.asked, way == Way::Option ? std::vector<std::string>{}
                                                        : std::vector<std::string>{name + ": " + c.verdict});
            EXPECT_EQ(verdictsInTree(), std::vector<std::string>{c.verdict});
            // A refusal writes no ledger entry and no note, and it gives a single message naming
            // the file and the verdict.
            if (way == Way::Refused) {
                EXPECT_EQ(outcome, FileOutcome::Refused);
                ASSERT_EQ(consent.messages.size(), 1u);
                const std::string& m = consent.messages[0];
                EXPECT_EQ(m.rfind("I:Importação recusada: O documento ", 0), 0u) << m;
                EXPECT_NE(m.find("do arquivo " + name + " não é autêntico: " + c.verdict), std::string::npos) << m;
                EXPECT_NE(m.find("Nada deste arquivo foi gravado."), std::string::npos) << m;
                EXPECT_TRUE(consent.notes.empty());
                EXPECT_EQ(count("lancnf1"), ledgerBefore);
            } else {
                // An accepted document adds one ledger entry and one note that starts with the
                // file name and the verdict.
                EXPECT_EQ(outcome, FileOutcome::Completed) << ::testing::PrintToString(consent.messages);
                EXPECT_EQ(count("lancnf1"), ledgerBefore + 1);
                ASSERT_EQ(consent.notes.size(), 1u);
                EXPECT_EQ(consent.notes[0].rfind(name + ": " + c.verdict, 0), 0u) << consent.notes[0];
            }
        }
    }
}

TEST_F(ImportAuthenticityTest, ARefusedFileWritesNothingAtAll) {
    const auto path = files.write("a.xml", kUnauthentic[0].make(sampleInvoice(2)));
    EXPECT_EQ(importOne(path), FileOutcome::Refused);
    // endRun still succeeds after a refusal, and the fixture check confirms the refused file left
    // no rows behind.
    EXPECT_TRUE(import->endRun());
    expectNothingWritten();
}

TEST_F(ImportAuthenticityTest, UnsignedXmlAndTxtGoOnWithALineInTheLog) {
    auto inv = sampleInvoice(1);
    EXPECT_EQ(importOne(writeXml(inv, "sem.xml")), FileOutcome::Completed) << ::testing::PrintToString(consent.messages);
    EXPECT_EQ(verdictsInTree(), std::vector<std::string>{"Sem assinatura"});
    // A new number keeps the TXT document from being refused as already imported.
    inv.number = 3001;
    EXPECT_EQ(importOne(writeTxt(inv, "nota.txt")), FileOutcome::Completed) << ::testing::PrintToString(consent.messages);
    EXPECT_TRUE(consent.asked.empty());
    ASSERT_EQ(consent.notes.size(), 2u);
    EXPECT_EQ(consent.notes[0].rfind("sem.xml: Sem assinatura", 0), 0u) << consent.notes[0];
    EXPECT_EQ(consent.notes[1].rfind("nota.txt: Sem assinatura", 0), 0u) << consent.notes[1];
    // The TXT note has to say that the file is TXT, since that format carries no signature.
    EXPECT_NE(consent.notes[1].find("TXT"), std::string::npos) << consent.notes[1];
    EXPECT_EQ(count("lancnf1"), 2);
}

TEST(ImportAuthenticityTexts, QuestionNamesTheFileTheDocumentTheVerdictAndWhatWasChecked) {
    nfe::DocumentAuthenticity altered;
    altered.accessKey = "31261211222333000181550010000012341000012345";
    altered.signature = nfe::SignatureStatus::Altered;
    altered.signatureProblem = "o resumo (digest) do infNFe não confere com o DigestValue assinado";
    // An altered signature needs the operator's consent; a valid signature with only an access-key
    // problem does not, and neither does a default authenticity value.
    EXPECT_TRUE(needsAcceptance(altered));
    EXPECT_EQ(unauthenticQuestion("a.xml", altered),
              "O documento 31261211222333000181550010000012341000012345 do arquivo a.xml não é autêntico: "
              "Alterado após a assinatura (o resumo (digest) do infNFe não confere com o DigestValue assinado).\n"
              "(assinatura conferida com o certificado do próprio documento)\n\n"
              "Importar este documento mesmo assim?");
    nfe::DocumentAuthenticity keyMismatch;
    keyMismatch.signature = nfe::SignatureStatus::Valid;
    keyMismatch.accessKeyProblem = "campo nNF da chave difere";
    EXPECT_FALSE(needsAcceptance(keyMismatch));
    EXPECT_FALSE(needsAcceptance(nfe::DocumentAuthenticity{}));
}

} // namespace
} // namespace quiral::purchase_import::test
