// The two ways of checking a file give the same verdicts: straight from the bytes (the plain
// form, every signature verifying) and through the full parser with the XML security library.
// Over generated documents, forms of them that canonical XML writes the same, documents
// altered or damaged, and the hand-made fixtures.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "datagen/document_signer.h"
#include "datagen/generator.h"
#include "datagen/nfce_xml_writer.h"
#include "nfe/authenticity.h"

namespace quiral::nfe {
namespace {

// Built once on first use and shared, so every generated document has the same emitter.
const datagen::Emitter& emitter() {
    static const datagen::Emitter e = datagen::emitterForSeed(7);
    return e;
}

// The number picks the document; all documents use seed 7 and one fixed time. nNF carries the
// number, which KeyNumberDiffersFromDocument relies on.
std::string documentText(std::int64_t number) {
    const auto sale = datagen::catalogueSale(7, number, DateTime::encode(Date{2024, 5, 20}, TimeOfDay{9, 15, 0}), 4,
                                             emitter());
    return datagen::renderNfceXml(datagen::documentOf(sale), emitter());
}

// Returns the text after the first open up to the next close; callers pass only markers the
// generated document holds.
std::string between(const std::string& text, const std::string& open, const std::string& close) {
    const auto a = text.find(open) + open.size();
    return text.substr(a, text.find(close, a) - a);
}

// Only the first occurrence changes. A missing marker records a failure and returns the text
// unchanged, so a variant cannot silently test an untouched document.
std::string replaced(std::string text, const std::string& from, const std::string& to) {
    const auto at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos) text.replace(at, from.size(), to);
    return text;
}

// Cuts off everything before "<nfeProc", such as the XML declaration, so documents can be nested
// inside a <lote> root.
std::string body(const std::string& text) { return text.substr(text.find("<nfeProc")); }

// One text to check, and whether checkPlainBytes should answer it.
struct Variant {
    const char* name;
    std::function<std::string()> make;
    bool plain;  // answered straight from the bytes
};

// Lets gtest print a parameter by its name rather than by its bytes.
void PrintTo(const Variant& v, std::ostream* os) { *os << v.name; }

// Each text is made when its test runs. Plain variants keep every signature verifying and the
// canonical form unchanged.
const Variant kVariants[] = {
    // Generated, and what canonical XML writes the same: the bytes answer.
    {"Generated", [] { return documentText(1); }, true},
    {"TwoDocumentsInALot",
     [] { return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<lote>" + body(documentText(2)) + body(documentText(3)) + "</lote>"; },
     true},
    {"PrefixedSignature",
     [] { return datagen::TestSigner::standard().signDocuments(datagen::TestSigner::withoutSignatures(documentText(4)), "ds"); },
     true},
    {"ExpiredCertificate",
     [] {
         // The validity range lies wholly in the past, and this signer is built once.
         static const datagen::TestSigner expired(1262304000 /* 2010-01-01 */, 1293839999 /* 2010-12-31 */);
         // The signatures are stripped and replaced by the expired signer's, and the bytes still
         // answer.
         return expired.signDocuments(datagen::TestSigner::withoutSignatures(documentText(5)));
     },
     true},
    {"SingleQuotesAndAttributesInAnotherOrder",
     [] {
         std::string t = documentText(6);
         // Rebuilding the Id lets the start tag be rewritten with versao first, single quotes and
         // extra blanks, which canonical XML writes the same.
         const std::string id = "Id=\"" + between(t, "<infNFe Id=\"", "\"") + "\"";
         return replaced(t, "<infNFe " + id + " versao=\"4.00\">", "<infNFe versao='4.00'  " + id + " >");
     },
     true},
    {"ReferencesAndBlankInEndTags",
     [] { return replaced(replaced(documentText(7), "<mod>65</mod>", "<mod>&#54;&#x35;</mod >"), "<serie>", "<serie >"); },
     true},
    {"SelfClosingTransformsAndRedundantNamespace",
     [] {
         std::string t = documentText(8);
         // Writes empty elements as self-closing tags and adds a namespace declaration on ide that
         // repeats the inherited one.
         t = replaced(t, "enveloped-signature\"></Transform>", "enveloped-signature\"/>");
         t = replaced(t, "\"></CanonicalizationMethod>", "\" />");
         return replaced(t, "<ide>", "<ide xmlns=\"http://www.portalfiscal.inf.br/nfe\">");
     },
     true},
    {"ProtocolOfAnotherDocument",
     [] {
         const std::string t = documentText(9);
         // Document 10's protNFe replaces document 9's, and the plain path still answers.
         return replaced(t, between(t, "<protNFe", "</protNFe>"), between(documentText(10), "<protNFe", "</protNFe>"));
     },
     true},
    {"KeyNumberDiffersFromDocument",
     [] {
         // The document is re-signed after nNF changes, so the signature verifies though the
         // number no longer matches the key.
         return datagen::TestSigner::standard().signDocuments(
             replaced(datagen::TestSigner::withoutSignatures(documentText(11)), "<nNF>11</nNF>", "<nNF>12</nNF>"));
     },
     true},
    // What changes the signed content, the signature or the form: the full parser answers.
    {"TotalRaised", [] { return replaced(documentText(20), "<vNF>", "<vNF>9"); }, false},
    {"BlankInsideInfNFe", [] { return replaced(documentText(21), "<ide>", "<ide> "); }, false},
    {"SignatureValueChanged",
     [] {
         std::string t = documentText(22);
         // "<SignatureValue>" is 16 characters, so +20 lands on the fifth character of the value.
         // That character is set to B if it was A and to A otherwise, so it always changes.
         const auto at = t.find("<SignatureValue>") + 20;
         t[at] = t[at] == 'A' ? 'B' : 'A';
         return t;
     },
     false},
    {"ReferenceToMissingId", [] { return replaced(documentText(23), "<Reference URI=\"#NFe", "<Reference URI=\"#NFeX"); }, false},
    {"IdTakenEarlierByAnotherElement",
     [] {
         const std::string t = documentText(24);
         // Puts the same Id on nfeProc, which comes before infNFe.
         return replaced(t, "<nfeProc ", "<nfeProc Id=\"" + between(t, "<infNFe Id=\"", "\"") + "\" ");
     },
     false},
    {"UnreadableCertificate",
     [] {
         const std::string t = documentText(25);
         // Swaps the certificate text for a short base64 text.
         return replaced(t, between(t, "<X509Certificate>", "</X509Certificate>"), "TUlJQ2VydGlmaWNhZG8=");
     },
     false},
    {"Unsigned", [] { return datagen::TestSigner::withoutSignatures(documentText(26)); }, false},
    {"CommentInside", [] { return replaced(documentText(27), "<ide>", "<ide><!-- nota -->"); }, false},
    {"SecondDocumentAltered",
     [] { return "<lote>" + body(documentText(28)) + replaced(body(documentText(29)), "<vNF>", "<vNF>9") + "</lote>"; },
     false},
    // Damaged: never answered from the bytes.
    {"Truncated", [] { const std::string t = documentText(30); return t.substr(0, t.size() - 12); }, false},
    {"GarbageAfterTheRoot", [] { return documentText(31) + "<extra/>"; }, false},
    {"DuplicateAttribute", [] { return replaced(documentText(32), "<infNFe ", "<infNFe versao=\"4.00\" "); }, false},
    {"UndeclaredPrefix", [] { return replaced(documentText(33), "<ide>", "<x:ide>"); }, false},
    {"MismatchedEndTag", [] { return replaced(documentText(34), "</emit>", "</emitx>"); }, false},
    {"InvalidUtf8InText", [] { return replaced(documentText(35), "<natOp>", "<natOp>\xC3\x28"); }, false},
    {"ControlCharacterInText", [] { return replaced(documentText(36), "<natOp>", "<natOp>\x01"); }, false},
    {"UnknownEntity", [] { return replaced(documentText(37), "<natOp>", "<natOp>&nbsp;"); }, false},
    {"LessThanInAttribute", [] { return replaced(documentText(38), "versao=\"4.00\"", "versao=\"4<00\""); }, false},
    {"Latin1Declared",
     [] { return replaced(documentText(39), "encoding=\"UTF-8\"", "encoding=\"ISO-8859-1\""); }, false},
};

class AuthenticityPaths : public ::testing::TestWithParam<Variant> {};

TEST_P(AuthenticityPaths, BytesAndParserGiveTheSameVerdicts) {
    // Static, so one checker serves every variant.
    static AuthenticityChecker checker;
    const Variant& v = GetParam();
    const std::string text = v.make();
    const auto parsed = checker.checkParsedBytes(text);
    const auto plain = checker.checkPlainBytes(text);
    // plain has a value exactly when the variant expects the bytes to answer.
    EXPECT_EQ(plain.has_value(), v.plain);
    if (plain) {
        // When the bytes answer, they agree with the parser and every signature is valid.
        EXPECT_EQ(*plain, parsed);
        for (const auto& d : parsed) EXPECT_EQ(d.signature, SignatureStatus::Valid) << d.detail();
    }
    // checkBytes agrees with the parser in every variant, plain or not.
    EXPECT_EQ(checker.checkBytes(text), parsed);
}

// Test names come from the variant names.
INSTANTIATE_TEST_SUITE_P(Variants, AuthenticityPaths, ::testing::ValuesIn(kVariants),
                         [](const ::testing::TestParamInfo<Variant>& info) { return std::string(info.param.name); });

std::string fileText(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

TEST(AuthenticityPathsOverFixtures, EveryXmlFixtureGetsTheSameVerdictsBothWays) {
    AuthenticityChecker checker;
    int files = 0;
    // Walks QUIRAL_TEST_DATA_DIR recursively and takes only regular .xml files.
    for (const auto& entry : std::filesystem::recursive_directory_iterator(QUIRAL_TEST_DATA_DIR)) {
        if (!entry.is_regular_file() || entry.path().extension() != ".xml") continue;
        SCOPED_TRACE(entry.path().string());
        ++files;
        const std::string text = fileText(entry.path());
        const auto parsed = checker.checkParsedBytes(text);
        const auto plain = checker.checkPlainBytes(text);
        // A plain answer, when given, must match the parser's; a fixture may also go unanswered by
        // the bytes.
        if (plain) {
            EXPECT_EQ(*plain, parsed);
        }
        // Indented with CR LF, a prefixed SHA-256 signature, self-closing transforms: still plain.
        if (entry.path().filename() == "valida.xml" || entry.path().filename() == "certificado_vencido.xml") {
            // These two fixtures must be answered from the bytes.
            EXPECT_TRUE(plain.has_value());
        }
        EXPECT_EQ(checker.checkBytes(text), parsed);
    }
    // More than five files must be found, so an empty or wrong folder cannot pass.
    EXPECT_GT(files, 5);
}

} // namespace
} // namespace quiral::nfe
