/*
 * Checks the readers of fiscal event and number-voiding files against fixture files from the test
 * data folder and against edited copies of them. Each test loads a fixture with fixture(), often
 * rewrites one exact piece of text with replaceOnce() to build a variant or a bad case, and hands
 * the text to readFiscalEvent, readNumberVoiding or classifyFiscalFile. Refusals are checked by
 * their FiscalFileError type and by the start of the message. A final test feeds cut and randomly
 * altered files, and any exception other than FiscalFileError fails it. The key constants are used
 * both to name fixture files and as expected field values.
 */
#include "nfe/fiscal_events.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>

#include "nfe/document_list.h"
#include "nfe/nfe_file_loader.h"

namespace quiral::nfe {
namespace {

// Both keys appear in fixture file names and as expected chNFe values; kOtherKey also serves as a
// key that differs from the event's own.
const std::string kDocKey = "31231012345678000190650010000123451123456784";
const std::string kOtherKey = "31231012345678000190650010000123461123456790";
// Paths are relative to QUIRAL_TEST_DATA_DIR, and the event file names are built from a key and an
// event type code.
const std::string kCancellationFile = "events/" + kDocKey + "_110111_01-procEventoNFe.xml";
const std::string kCorrectionFile = "events/" + kOtherKey + "_110110_01-procEventoNFe.xml";
const std::string kDocumentFile = "events/" + kDocKey + "-procNFe.xml";
const std::string kVoidingFile = "inut/31231234567800019065001000012340000012344-procInutNFe.xml";

// Reads a fixture as raw bytes; a missing file is recorded as a nonfatal failure and yields an
// empty string, so the test goes on and fails at its own checks.
std::string fixture(const std::string& relative) {
    std::ifstream in(std::string(QUIRAL_TEST_DATA_DIR) + "/" + relative, std::ios::binary);
    EXPECT_TRUE(in) << relative;
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Builds the DateTime the readers should produce, from date parts and clock time parts.
DateTime at(int y, int mo, int d, int h, int mi, int s) { return DateTime::encode({y, mo, d}, {h, mi, s}); }

// Replaces only the first occurrence of from, so calling it twice with the same text edits the
// first occurrence and then the next one.
void replaceOnce(std::string& s, const std::string& from, const std::string& to) {
    const auto p = s.find(from);
    // A fatal assertion returns only from this helper, so the caller goes on with the text
    // unedited after the failure is recorded.
    ASSERT_NE(p, std::string::npos) << from;
    s.replace(p, from.size(), to);
}

TEST(FiscalEvents, ReadsTheCancellationOfTheFixtureFolder) {
    const FiscalEvent ev = readFiscalEvent(fixture(kCancellationFile));
    EXPECT_EQ(ev.tpEvento, kTpEventoCancelamento);
    EXPECT_EQ(ev.chNFe, kDocKey);
    EXPECT_EQ(ev.nSeqEvento, 1);
    EXPECT_EQ(ev.dhEvento, at(2023, 10, 19, 10, 41, 7)) << "the clock time as written, offset ignored";
    EXPECT_EQ(ev.descEvento, "Cancelamento");
    EXPECT_EQ(ev.nProtNFe, "131230012345678");
    EXPECT_EQ(ev.xJust, "Cliente desistiu da compra & pediu o estorno");
    EXPECT_TRUE(ev.chNFeRef.empty());
    EXPECT_TRUE(ev.answered);
    EXPECT_EQ(ev.cStat, 135);
    EXPECT_EQ(ev.nProt, "131230012399001");
    EXPECT_EQ(ev.dhRegEvento, at(2023, 10, 19, 10, 41, 9));
    EXPECT_EQ(ev.xMotivo, "Evento registrado e vinculado a NF-e");
    EXPECT_TRUE(ev.inForce());
    EXPECT_TRUE(ev.isCancellation());
}

TEST(FiscalEvents, ReadsTheCorrectionLetterOfTheFixtureFolder) {
    const FiscalEvent ev = readFiscalEvent(fixture(kCorrectionFile));
    EXPECT_EQ(ev.tpEvento, kTpEventoCartaCorrecao);
    EXPECT_EQ(ev.chNFe, kOtherKey);
    EXPECT_EQ(ev.xCorrecao, "Endereço do destinatário: Rua das Acácias, 12");
    EXPECT_TRUE(ev.inForce());
    EXPECT_FALSE(ev.isCancellation());
}

TEST(FiscalEvents, InForceByTheAnswersStatus) {
    struct Case {
        int cStat;
        bool inForce;
    };
    // Only 135, 136 and 155 make the event in force; every other status, including 1, gives false,
    // while cStat is still read as written.
    const Case cases[] = {{135, true}, {136, true}, {155, true}, {101, false}, {573, false}, {580, false}, {1, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cStat);
        std::string xml = fixture(kCancellationFile);
        // The fixture's answer carries cStat 135, the text each case rewrites.
        replaceOnce(xml, "<cStat>135</cStat>", "<cStat>" + std::to_string(c.cStat) + "</cStat>");
        const FiscalEvent ev = readFiscalEvent(xml);
        EXPECT_EQ(ev.cStat, c.cStat);
        EXPECT_EQ(ev.inForce(), c.inForce);
    }
}

TEST(FiscalEvents, CancellationBySubstitutionCarriesTheSubstitute) {
    std::string xml = fixture(kCancellationFile);
    // The type code appears twice, in the request and again in the answer, so both are changed;
    // leaving the answer at 110111 would hit the answer-of-another-type refusal tested below.
    replaceOnce(xml, "<tpEvento>110111</tpEvento>", "<tpEvento>110112</tpEvento>");
    replaceOnce(xml, "<tpEvento>110111</tpEvento>", "<tpEvento>110112</tpEvento>");
    replaceOnce(xml, "</xJust>", "</xJust><chNFeRef>" + kOtherKey + "</chNFeRef>");
    const FiscalEvent ev = readFiscalEvent(xml);
    EXPECT_EQ(ev.tpEvento, kTpEventoCancelamentoSubstituicao);
    EXPECT_EQ(ev.chNFeRef, kOtherKey);
    EXPECT_TRUE(ev.isCancellation());
    EXPECT_TRUE(ev.inForce());
}

TEST(FiscalEvents, AnEventWithoutAnswerIsNotInForce) {
    std::string xml = fixture(kCancellationFile);
    // Cuts the whole answer element; 12 is the length of the closing tag </retEvento>, so the
    // erase ends just past it.
    xml.erase(xml.find("<retEvento"), xml.find("</retEvento>") + 12 - xml.find("<retEvento"));
    FiscalEvent ev = readFiscalEvent(xml);
    EXPECT_FALSE(ev.answered);
    EXPECT_FALSE(ev.inForce());

    // A bare request, as the point of sale keeps it before sending.
    const std::string bare = xml.substr(xml.find("<evento "), xml.find("</evento>") + 9 - xml.find("<evento "));
    // The slice runs from the opening <evento to just past </evento>, whose length is 9, so the
    // reader gets a request with no answer and no outer wrapper.
    ev = readFiscalEvent(bare);
    EXPECT_EQ(ev.chNFe, kDocKey);
    EXPECT_FALSE(ev.inForce());
}

TEST(FiscalEvents, RefusesInconsistentOrIncompleteEvents) {
    struct Case {
        const char* name;
        std::string from, to;
        const char* message;  // start of the error text
    };
    // Each from text takes in the following tag and its indentation so that it matches one exact
    // place; for example, the chNFe followed by tpEvento and xEvento is the one in the answer, not
    // the one in the request.
    const Case cases[] = {
        {"no chNFe", "<chNFe>" + kDocKey + "</chNFe>\n      <dhEvento>", "<dhEvento>", "Evento da NF-e sem o campo chNFe"},
        {"short chNFe", "<chNFe>" + kDocKey + "</chNFe>\n      <dhEvento>",
         "<chNFe>" + kDocKey.substr(1) + "</chNFe><dhEvento>", "Evento da NF-e: campo chNFe inválido"},
        {"tpEvento letters", "<tpEvento>110111</tpEvento>\n      <nSeq", "<tpEvento>11O111</tpEvento><nSeq",
         "Evento da NF-e: campo tpEvento inválido"},
        {"no nSeqEvento", "<nSeqEvento>1</nSeqEvento>\n      <verEvento>", "<verEvento>",
         "Evento da NF-e sem o campo nSeqEvento"},
        {"bad dhEvento", "2023-10-19T10:41:07", "2023-13-19T10:41:07", "Evento da NF-e: campo dhEvento inválido"},
        {"dhEvento other form", "2023-10-19T10:41:07", "19/10/2023 10:41:07", "Evento da NF-e: campo dhEvento inválido"},
        {"answer about another key", "<chNFe>" + kDocKey + "</chNFe>\n      <tpEvento>110111</tpEvento>\n      <xEvento>",
         "<chNFe>" + kOtherKey + "</chNFe><tpEvento>110111</tpEvento><xEvento>", "Evento da NF-e: a chave do retorno"},
        {"answer about another type", "<tpEvento>110111</tpEvento>\n      <xEvento>", "<tpEvento>110110</tpEvento><xEvento>",
         "Evento da NF-e: o tipo do retorno"},
        {"answer without status", "<cStat>135</cStat>", "", "Evento da NF-e sem o campo cStat"},
        {"answer without group", "<infEvento Id=\"ID131230012399001\">", "<outro>", "XML inválido"},
        {"bad chNFeRef", "</xJust>", "</xJust><chNFeRef>123</chNFeRef>", "Evento da NF-e: campo chNFeRef inválido"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string xml = fixture(kCancellationFile);
        replaceOnce(xml, c.from, c.to);
        try {
            readFiscalEvent(xml);
            ADD_FAILURE() << "no error";
        } catch (const FiscalFileError& e) {
            // rfind at position 0 returns 0 only when the message starts with the expected text,
            // so only the start of each message is checked.
            EXPECT_EQ(std::string(e.what()).rfind(c.message, 0), 0u) << e.what();
        }
    }
}

TEST(FiscalEvents, ReadsTheVoidingFixture) {
    const NumberVoiding v = readNumberVoiding(fixture(kVoidingFile));
    EXPECT_EQ(v.cUF, 31);
    EXPECT_EQ(v.ano, 23);
    EXPECT_EQ(v.CNPJ, "12345678000190");
    EXPECT_EQ(v.mod, 65);
    EXPECT_EQ(v.serie, 1);
    EXPECT_EQ(v.nNFIni, 12340);
    EXPECT_EQ(v.nNFFin, 12344);
    EXPECT_EQ(v.xJust, "Numeração pulada por falha na comunicação do emissor");
    EXPECT_TRUE(v.answered);
    EXPECT_EQ(v.cStat, 102);
    EXPECT_EQ(v.dhRecbto, at(2023, 10, 18, 17, 30, 12));
    EXPECT_EQ(v.nProt, "131230012398877");
    EXPECT_TRUE(v.inForce());
    // covers holds at both ends of 12340 to 12344, and the model and series must match as well.
    EXPECT_TRUE(v.covers(65, 1, 12340));
    EXPECT_TRUE(v.covers(65, 1, 12344));
    EXPECT_FALSE(v.covers(65, 1, 12345));
    EXPECT_FALSE(v.covers(65, 2, 12342));
    EXPECT_FALSE(v.covers(55, 1, 12342));
}

TEST(FiscalEvents, VoidingTakesTheAnswersRangeAndFallsBackToTheRequest) {
    // A refusal answers without the range: the request's range, not in force.
    std::string xml = fixture(kVoidingFile);
    // Every search starts at the answer element, so the request's own cStat and range are left as
    // they are.
    const auto ret = xml.find("<retInutNFe");
    xml.replace(xml.find("<cStat>102</cStat>", ret), 18, "<cStat>241</cStat>");
    const auto from = xml.find("<cUF>", ret);
    // Erases from the answer's <cUF> up to its <dhRecbto>, which drops the answer's range so the
    // reader has to take nNFIni from the request.
    xml.erase(from, xml.find("<dhRecbto>", ret) - from);
    NumberVoiding v = readNumberVoiding(xml);
    EXPECT_EQ(v.nNFIni, 12340);
    EXPECT_EQ(v.cStat, 241);
    EXPECT_FALSE(v.inForce());

    // Only the answer.
    const std::string answer = fixture(kVoidingFile);
    const auto a = answer.find("<retInutNFe");
    // 13 is the length of </retInutNFe>, so the reader gets the answer element alone; its range
    // and status 102 are enough to be in force.
    v = readNumberVoiding(answer.substr(a, answer.find("</retInutNFe>") + 13 - a));
    EXPECT_EQ(v.nNFFin, 12344);
    EXPECT_TRUE(v.inForce());
}

TEST(FiscalEvents, RefusesBadVoidings) {
    struct Case {
        const char* name;
        std::string from, to;
        const char* message;
    };
    // The expected messages quote the range that was read, as in 12340 to 12339 for an inverted
    // one; a range starting at 0 is refused too.
    const Case cases[] = {
        {"inverted range", "<nNFFin>12344</nNFFin>\n      <dhRecbto>", "<nNFFin>12339</nNFFin><dhRecbto>",
         "Inutilização de numeração: faixa inválida de 12340 a 12339"},
        {"range from zero", "<nNFIni>12340</nNFIni>\n      <nNFFin>12344</nNFFin>\n      <dhRecbto>",
         "<nNFIni>0</nNFIni><nNFFin>12344</nNFFin><dhRecbto>", "Inutilização de numeração: faixa inválida"},
        {"number too long", "<nNFFin>12344</nNFFin>\n      <dhRecbto>", "<nNFFin>1234567890</nNFFin><dhRecbto>",
         "Inutilização de numeração: campo nNFFin inválido"},
        {"series letters", "<serie>1</serie>\n      <nNFIni>12340</nNFIni>\n      <nNFFin>12344</nNFFin>\n      <dhRecbto>",
         "<serie>A</serie><nNFIni>12340</nNFIni><nNFFin>12344</nNFFin><dhRecbto>",
         "Inutilização de numeração: campo serie inválido"},
        {"bad dhRecbto", "2023-10-18T17:30:12", "2023-10-18T25:30:12", "Inutilização de numeração: campo dhRecbto inválido"},
        {"bad CNPJ", "<CNPJ>12345678000190</CNPJ>\n      <mod>65</mod>\n      <serie>1</serie>\n      <nNFIni>12340</nNFIni>\n      <nNFFin>12344</nNFFin>\n      <dhRecbto>",
         "<CNPJ>123</CNPJ><mod>65</mod><serie>1</serie><nNFIni>12340</nNFIni><nNFFin>12344</nNFFin><dhRecbto>",
         "Inutilização de numeração: campo CNPJ inválido"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string xml = fixture(kVoidingFile);
        replaceOnce(xml, c.from, c.to);
        try {
            readNumberVoiding(xml);
            ADD_FAILURE() << "no error";
        } catch (const FiscalFileError& e) {
            EXPECT_EQ(std::string(e.what()).rfind(c.message, 0), 0u) << e.what();
        }
    }
}

TEST(FiscalEvents, EachReaderRefusesTheOtherKindAndDocuments) {
    try {
        readFiscalEvent("<cteProc/>");
        ADD_FAILURE() << "no error";
    } catch (const FiscalFileError& e) {
        EXPECT_STREQ(e.what(), "O arquivo não é um evento da NF-e (procEventoNFe): elemento raiz cteProc");
    }
    try {
        readNumberVoiding("<cteProc/>");
        ADD_FAILURE() << "no error";
    } catch (const FiscalFileError& e) {
        EXPECT_STREQ(e.what(), "O arquivo não é uma inutilização de numeração (procInutNFe): elemento raiz cteProc");
    }
    // Each reader also refuses a fixture of the other kind and a document file, not only an
    // unknown root element.
    EXPECT_THROW(readFiscalEvent(fixture(kVoidingFile)), FiscalFileError);
    EXPECT_THROW(readNumberVoiding(fixture(kCancellationFile)), FiscalFileError);
    EXPECT_THROW(readFiscalEvent(fixture(kDocumentFile)), FiscalFileError);
    EXPECT_THROW(readNumberVoiding(fixture(kDocumentFile)), FiscalFileError);
}

TEST(FiscalEvents, ClassifiesTheFilesOfAFolder) {
    struct Case {
        std::string file;
        FiscalFileKind kind;
    };
    const Case cases[] = {
        {kDocumentFile, FiscalFileKind::Document},
        {kCancellationFile, FiscalFileKind::Event},
        {kCorrectionFile, FiscalFileKind::Event},
        {kVoidingFile, FiscalFileKind::Voiding},
        {"xml/nfce_sem_protocolo.xml", FiscalFileKind::Document},
        {"xml/utf8_sem_declaracao.xml", FiscalFileKind::Document},
        {"xml/iso_8859_1.xml", FiscalFileKind::Document},
        {"txt/nfce_400.txt", FiscalFileKind::Document},
        {"dump/sem_documento.txt", FiscalFileKind::Other},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        // Classification goes by the file's content, so the TXT fixture and XML files with or
        // without a declaration all come out as Document.
        EXPECT_EQ(classifyFiscalFile(fixture(c.file)), c.kind);
    }
    // A lone opening tag is enough to classify a file, and the empty string gives Other.
    EXPECT_EQ(classifyFiscalFile("<retEnvEvento versao=\"1.00\">"), FiscalFileKind::Event);
    EXPECT_EQ(classifyFiscalFile("<inutNFe>"), FiscalFileKind::Voiding);
    EXPECT_EQ(classifyFiscalFile("<cteProc>"), FiscalFileKind::Other);
    EXPECT_EQ(classifyFiscalFile(""), FiscalFileKind::Other);
}

TEST(FiscalEvents, TheDocumentOfTheFixtureFolderStillReadsAsADocument) {
    DocumentList documents;
    ASSERT_TRUE(loadNfeBytes(documents, fixture(kDocumentFile)));
    EXPECT_EQ(documents.at(0).document.procNFe.chNFe, kDocKey);
    // The document reader finds no document in an event file: it was never a summary row's.
    DocumentList none;
    // loadNfeBytes returns false for an event file rather than throwing.
    EXPECT_FALSE(loadNfeBytes(none, fixture(kCancellationFile)));
}

TEST(FiscalEvents, DamagedFilesRaiseOnlyTheReadersError) {
    for (const std::string& file : {kCancellationFile, kCorrectionFile, kVoidingFile}) {
        SCOPED_TRACE(file);
        const std::string good = fixture(file);
        // The reader is picked by the kind of the intact fixture, so the voiding file goes to
        // readNumberVoiding.
        const bool event = classifyFiscalFile(good) == FiscalFileKind::Event;
        auto read = [&](const std::string& bytes) {
            try {
                if (event) readFiscalEvent(bytes);
                else readNumberVoiding(bytes);
            } catch (const FiscalFileError&) {
            }
        };
        // Feeds every third prefix of the file, starting with the empty one; any exception other
        // than FiscalFileError escapes read and fails the test.
        for (std::size_t n = 0; n < good.size(); n += 3) read(good.substr(0, n));
        // The fixed seed gives the same 1500 damaged copies on every run.
        std::mt19937 random(7);
        for (int round = 0; round < 1500; ++round) {
            std::string bad = good;
            // Each round overwrites three bytes at random positions, each with one of the 14
            // characters of the literal.
            for (int f = 0; f < 3; ++f) bad[random() % bad.size()] = "<>/&;0a \"'9-T:"[random() % 14];
            read(bad);
        }
    }
}

} // namespace
} // namespace quiral::nfe
