/*
 * Checks AuthenticityChecker against NFC-e XML from the datagen generator and signer, altered by
 * plain string edits, and against hand-made fixture files. documentText renders one catalogue sale
 * per number with a shared emitter and a fixed issue time. between, replaceFirst and unsignedText
 * cut and splice that text, so each case changes one thing either after signing or before a fresh
 * signature. Each parameterised case pairs its edit with the expected verdict, a fragment of the
 * detail and the access-key field named. Further tests cover which verdict wins, several documents
 * in one file, TXT input, a document with no protocol, and the certificate cache under concurrent
 * checks.
 */
#include "nfe/authenticity.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "datagen/document_signer.h"
#include "datagen/generator.h"
#include "datagen/nfce_xml_writer.h"

namespace quiral::nfe {
namespace {

using datagen::TestSigner;

// A function-local static built once from seed 5, so every generated document shares one emitter;
// KeyEmitterDiffersFromDocument searches for its CNPJ in the text.
const datagen::Emitter& emitter() {
    static const datagen::Emitter e = datagen::emitterForSeed(5);
    return e;
}

// Each number yields its own sale and access key, so the cases use distinct numbers. The issue
// time is fixed in March 2024, which the "<dhEmi>2024-03-" edit in KeyMonthDiffersFromDocument
// depends on.
std::string documentText(std::int64_t number) {
    const auto sale = datagen::catalogueSale(5, number, DateTime::encode(Date{2024, 3, 12}, TimeOfDay{10, 20, 30}), 3,
                                             emitter());
    return datagen::renderNfceXml(datagen::documentOf(sale), emitter());
}

// Returns the text strictly between the first open marker and the next close after it; for
// example, "<a>x</a>" with "<a>" and "</a>" gives "x". Neither find result is checked against
// npos, so both markers must be present. An open marker with no closing '>', such as "<protNFe",
// also takes in the element's attributes.
std::string between(const std::string& text, const std::string& open, const std::string& close) {
    const auto a = text.find(open);
    const auto b = text.find(close, a + open.size());
    return text.substr(a + open.size(), b - a - open.size());
}

// ASSERT_NE can only be used in a void function; on failure it returns early, leaves the text
// unchanged and prints the marker that was not found.
void replaceFirst(std::string& text, const std::string& from, const std::string& to) {
    const auto at = text.find(from);
    ASSERT_NE(at, std::string::npos) << from;
    text.replace(at, from.size(), to);
}

// The text without its signature and digVal, for an edit made before signing.
std::string unsignedText(std::string text) {
    // Removes the Signature element and blanks digVal, so the text can be edited and then given a
    // fresh, consistent signature by TestSigner::signDocuments.
    const auto a = text.find("<Signature");
    const auto b = text.find("</Signature>");
    // The extra 12 is the length of "</Signature>", so the closing tag is erased too.
    text.erase(a, b + 12 - a);
    const std::string digVal = between(text, "<digVal>", "</digVal>");
    replaceFirst(text, "<digVal>" + digVal + "</digVal>", "<digVal></digVal>");
    return text;
}

// On an empty result the EXPECT has already recorded the failure, and a default
// DocumentAuthenticity is returned so the caller never reads front() of an empty vector.
const DocumentAuthenticity only(const std::vector<DocumentAuthenticity>& results) {
    EXPECT_EQ(results.size(), 1u);
    return results.empty() ? DocumentAuthenticity{} : results.front();
}

// Baseline: an untouched document is Valid with an empty detail, and its accessKey equals the
// chNFe text.
TEST(Authenticity, GeneratedDocumentIsValid) {
    AuthenticityChecker checker;
    const std::string text = documentText(1001);
    const auto r = only(checker.checkBytes(text));
    EXPECT_EQ(r.verdict(), AuthenticityVerdict::Valid) << r.detail();
    EXPECT_EQ(verdictText(r.verdict()), "Assinatura válida");
    EXPECT_EQ(r.detail(), "");
    EXPECT_EQ(r.accessKey, between(text, "<chNFe>", "</chNFe>"));
    EXPECT_FALSE(r.certificateOutsideValidity);
}

// One parameterised row; make builds the document only when the test runs.
struct Case {
    const char* name;
    std::function<std::string()> make;
    AuthenticityVerdict verdict;
    const char* detailPart;    // expected inside the detail
    // When keyField is left empty, accessKeyField is expected to be empty, which is the case for
    // every verdict other than a key mismatch.
    const char* keyField = "";  // the key field named, for a key mismatch
};

// Makes gtest print only the case name, because the std::function member cannot be printed.
void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

class AuthenticityCase : public testing::TestWithParam<Case> {};

// The detail is checked as a substring. find("") returns 0, so a case with an empty detailPart
// checks only the verdict and the key field.
TEST_P(AuthenticityCase, Verdict) {
    AuthenticityChecker checker;
    const Case& c = GetParam();
    const auto r = only(checker.checkBytes(c.make()));
    EXPECT_EQ(r.verdict(), c.verdict) << verdictText(r.verdict()) << " / " << r.detail();
    EXPECT_NE(r.detail().find(c.detailPart), std::string::npos) << r.detail();
    EXPECT_EQ(r.accessKeyField, c.keyField);
}

const Case kCases[] = {
    {"TotalRaisedAfterSigning",
     [] {
         std::string t = documentText(1002);
         const std::string vNF = between(t, "<vNF>", "</vNF>");
         // Appending "1" to the total after signing leaves the signature intact but changes
         // infNFe, so its digest no longer matches and the verdict is Altered.
         replaceFirst(t, "<vNF>" + vNF + "</vNF>", "<vNF>" + vNF + "1</vNF>");
         return t;
     },
     AuthenticityVerdict::Altered, "digest"},
    {"ItemRemovedAfterSigning",
     [] {
         std::string t = documentText(1003);
         const auto a = t.find("<det nItem=\"2\"");
         // Erases the second item from its opening tag through "</det>" (6 characters), again
         // after signing.
         t.erase(a, t.find("</det>", a) + 6 - a);
         return t;
     },
     AuthenticityVerdict::Altered, "digest"},
    {"SignatureValueChanged",
     [] {
         std::string t = documentText(1004);
         // The offset of 20 is the 16 characters of "<SignatureValue>" plus 4, landing inside the
         // value. Swapping A and B guarantees the character changes. The digests still match, so
         // this is reported as InvalidSignature, not Altered.
         const auto at = t.find("<SignatureValue>") + 20;
         t[at] = t[at] == 'A' ? 'B' : 'A';
         return t;
     },
     AuthenticityVerdict::InvalidSignature, "SignatureValue"},
    {"ProtocolOfAnotherDocument",
     [] {
         std::string t = documentText(1005);
         const std::string other = documentText(1006);
         // Swaps the whole protocol body for that of document 1006, so the protocol's chNFe names
         // another key.
         replaceFirst(t, between(t, "<protNFe", "</protNFe>"), between(other, "<protNFe", "</protNFe>"));
         return t;
     },
     AuthenticityVerdict::ProtocolMismatch, "chNFe do protocolo"},
    {"ProtocolDigestOfAnotherDocument",
     [] {
         std::string t = documentText(1007);
         // Only the protocol's digVal comes from another document, so the chNFe still matches and
         // the mismatch is named through digVal.
         replaceFirst(t, "<digVal>" + between(t, "<digVal>", "</digVal>"),
                      "<digVal>" + between(documentText(1008), "<digVal>", "</digVal>"));
         return t;
     },
     AuthenticityVerdict::ProtocolMismatch, "digVal"},
    {"Unsigned", [] { return unsignedText(documentText(1009)); }, AuthenticityVerdict::Unsigned, "Signature"},
    {"ReferenceToMissingId",
     [] {
         std::string t = documentText(1010);
         // Inserting X into the reference URI makes it point to an Id that no element carries.
         replaceFirst(t, "<Reference URI=\"#NFe", "<Reference URI=\"#NFeX");
         return t;
     },
     AuthenticityVerdict::InvalidSignature, "Id inexistente"},
    {"ReferenceToAnotherElement",
     [] {
         std::string t = documentText(1011);
         // Gives infProt an Id and points the reference at it, so the reference resolves but does
         // not cover infNFe.
         replaceFirst(t, "<infProt>", "<infProt Id=\"ID1\">");
         // The between call picks up the rest of the original Id up to its closing quote, so the
         // whole URI is replaced.
         replaceFirst(t, "<Reference URI=\"#NFe" + between(t, "<Reference URI=\"#NFe", "\""), "<Reference URI=\"#ID1");
         return t;
     },
     AuthenticityVerdict::InvalidSignature, "não cobre o infNFe"},
    {"UnreadableCertificate",
     [] {
         std::string t = documentText(1012);
         // Replaces the certificate with different base64 text. The expected detail is the "could
         // not be read" message, not the base64 error that CertificateNotBase64 expects.
         replaceFirst(t, between(t, "<X509Certificate>", "</X509Certificate>"), "TUlJQ2VydGlmaWNhZG8=");
         return t;
     },
     AuthenticityVerdict::InvalidSignature, "certificado da assinatura não pôde ser lido"},
    {"CertificateNotBase64",
     [] {
         std::string t = documentText(1013);
         replaceFirst(t, between(t, "<X509Certificate>", "</X509Certificate>"), "%%%");
         return t;
     },
     AuthenticityVerdict::InvalidSignature, "base64"},
    {"CertificateMissing",
     [] {
         std::string t = documentText(1014);
         const auto a = t.find("<KeyInfo>");
         // Drops KeyInfo through "</KeyInfo>" (10 characters), leaving no X509Certificate element.
         t.erase(a, t.find("</KeyInfo>") + 10 - a);
         return t;
     },
     AuthenticityVerdict::InvalidSignature, "X509Certificate"},
    {"NamespacePrefixedSignature",
     [] { return TestSigner::standard().signDocuments(unsignedText(documentText(1015)), "ds"); },
     AuthenticityVerdict::Valid, ""},
    {"ExpiredCertificateWarnsOnly",
     [] {
         // The static signer's validity window lies years before the 2024 issue date. The verdict
         // stays Valid, and only the detail warns that the certificate was outside its validity.
         static const TestSigner expired(1262304000 /* 2010-01-01 */, 1293839999 /* 2010-12-31 */);
         return expired.signDocuments(unsignedText(documentText(1016)));
     },
     AuthenticityVerdict::Valid, "Certificado fora da validade na emissão"},
    {"KeyNumberDiffersFromDocument",
     [] {
         // The edit is made before re-signing, so the signature holds while the access key, still
         // built for 1017, disagrees with nNF.
         std::string t = unsignedText(documentText(1017));
         replaceFirst(t, "<nNF>1017</nNF>", "<nNF>1018</nNF>");
         return TestSigner::standard().signDocuments(t);
     },
     AuthenticityVerdict::AccessKeyMismatch, "nNF", "nNF"},
    {"KeyEmitterDiffersFromDocument",
     [] {
         std::string t = unsignedText(documentText(1019));
         // Same pattern: the emitter's CNPJ is replaced before signing, so the key's CNPJ/CPF
         // field no longer matches.
         replaceFirst(t, "<CNPJ>" + emitter().cnpj + "</CNPJ>", "<CNPJ>11222333000181</CNPJ>");
         return TestSigner::standard().signDocuments(t);
     },
     AuthenticityVerdict::AccessKeyMismatch, "CNPJ/CPF", "CNPJ/CPF"},
    {"KeyMonthDiffersFromDocument",
     [] {
         std::string t = unsignedText(documentText(1020));
         // Moves the issue month from March to April, so the key's year-month part disagrees.
         replaceFirst(t, "<dhEmi>2024-03-", "<dhEmi>2024-04-");
         return TestSigner::standard().signDocuments(t);
     },
     AuthenticityVerdict::AccessKeyMismatch, "AAMM", "AAMM"},
    {"KeyCheckDigitWrong",
     [] {
         std::string t = unsignedText(documentText(1021));
         const std::string key = between(t, "<chNFe>", "</chNFe>");
         std::string bad = key;
         // Index 43 is the last of the 44 key characters. It steps to the next digit, wrapping 9
         // to 0, so only the check digit is wrong.
         bad[43] = bad[43] == '9' ? '0' : static_cast<char>(bad[43] + 1);
         // Both the Id and chNFe receive the altered key, so every copy agrees and only the
         // check-digit test can fail.
         replaceFirst(t, "NFe" + key, "NFe" + bad);
         replaceFirst(t, "<chNFe>" + key, "<chNFe>" + bad);
         return TestSigner::standard().signDocuments(t);
     },
     AuthenticityVerdict::AccessKeyMismatch, "módulo 11", "cDV"},
    {"NotWellFormed",
     [] {
         std::string t = documentText(1022);
         // A mismatched closing tag makes the XML ill-formed, which is reported as
         // InvalidSignature.
         replaceFirst(t, "</emit>", "</emitx>");
         return t;
     },
     AuthenticityVerdict::InvalidSignature, "bem formado"},
};

// Each case's name becomes its test name, so names must stay unique and be valid gtest
// identifiers.
INSTANTIATE_TEST_SUITE_P(Documents, AuthenticityCase, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

// Written by hand, not by the generator: indented with CR LF line ends, the signature with the
// "ds" prefix and SHA-256, attributes out of canonical order, self-closing transforms. The
// digests and signatures were computed with xmllint --c14n and OpenSSL over hand-made keys.
struct FixtureCase {
    const char* file;
    AuthenticityVerdict verdict;
    // Compared for exact equality, unlike the substring check in the parameterised test.
    const char* detail;
};

TEST(Authenticity, HandMadeFixtures) {
    AuthenticityChecker checker;
    const FixtureCase cases[] = {
        {"valida.xml", AuthenticityVerdict::Valid, ""},
        {"referencia_a_id_inexistente.xml", AuthenticityVerdict::InvalidSignature,
         "a referência da assinatura aponta para um Id inexistente (NFe35261111222333000181550010000009991000099999)"},
        {"certificado_ilegivel.xml", AuthenticityVerdict::InvalidSignature, "o certificado da assinatura não pôde ser lido"},
        {"certificado_vencido.xml", AuthenticityVerdict::Valid, "Certificado fora da validade na emissão"},
    };
    for (const FixtureCase& c : cases) {
        // Tags every failure in the loop with the fixture file's name.
        SCOPED_TRACE(c.file);
        const auto r = only(checker.checkFile(std::string(QUIRAL_TEST_DATA_DIR) + "/xml/assinatura/" + c.file));
        EXPECT_EQ(r.verdict(), c.verdict) << r.detail();
        EXPECT_EQ(r.detail(), c.detail);
        // Every fixture, the invalid ones included, is expected to yield a 44-character access
        // key.
        EXPECT_EQ(r.accessKey.size(), 44u);
    }
}

TEST(Authenticity, AlteredOutranksTheOtherFindings) {
    AuthenticityChecker checker;
    std::string t = documentText(1030);
    // Both the protocol digVal and the total are broken. Altered must win the verdict, while the
    // digVal finding still appears in the detail.
    replaceFirst(t, "<digVal>" + between(t, "<digVal>", "</digVal>"), "<digVal>AAAA");
    replaceFirst(t, "<vNF>", "<vNF>9");
    const auto r = only(checker.checkBytes(t));
    EXPECT_EQ(r.verdict(), AuthenticityVerdict::Altered);
    EXPECT_NE(r.detail().find("digVal"), std::string::npos) << r.detail();
}

TEST(Authenticity, SeveralDocumentsInOneFileInFileOrder) {
    AuthenticityChecker checker;
    const std::string a = documentText(1040);
    std::string b = documentText(1041);
    replaceFirst(b, "<vNF>", "<vNF>9");
    // Cuts off everything before "<nfeProc", including the XML declaration, so two documents can
    // share one wrapper element under one declaration.
    auto body = [](const std::string& t) { return t.substr(t.find("<nfeProc")); };
    const auto results = checker.checkBytes("<?xml version=\"1.0\" encoding=\"UTF-8\"?><lote>" + body(a) + body(b) + "</lote>");
    ASSERT_EQ(results.size(), 2u);
    EXPECT_EQ(results[0].verdict(), AuthenticityVerdict::Valid) << results[0].detail();
    // Results follow file order; only the second document had its total edited.
    EXPECT_EQ(results[1].verdict(), AuthenticityVerdict::Altered);
    EXPECT_EQ(results[1].accessKey, between(b, "<chNFe>", "</chNFe>"));
}

TEST(Authenticity, TxtLayoutFileIsUnsigned) {
    AuthenticityChecker checker;
    // Pipe-separated TXT layout with no XML, so there is no signature to check; the detail is
    // expected to mention TXT.
    const auto r = only(checker.checkBytes("NOTAFISCAL|1|\nA|4.00|NFe31240311222333000181650010000010011000010010|\n"));
    EXPECT_EQ(r.verdict(), AuthenticityVerdict::Unsigned);
    EXPECT_NE(r.detail().find("TXT"), std::string::npos);
}

TEST(Authenticity, BareDocumentWithoutProtocolIsValid) {
    AuthenticityChecker checker;
    std::string t = documentText(1050);
    const auto nfe = t.find("<NFe ");
    const auto end = t.find("</NFe>") + 6;
    // Only the NFe element is kept, with no protocol around it, and that alone still passes as
    // Valid.
    const auto r = only(checker.checkBytes(t.substr(nfe, end - nfe)));
    EXPECT_EQ(r.verdict(), AuthenticityVerdict::Valid) << r.detail();
}

TEST(Authenticity, OneCertificateParsedForManyDocumentsOnManyThreads) {
    AuthenticityChecker checker;
    std::vector<std::string> texts;
    for (int i = 0; i < 8; ++i) texts.push_back(documentText(1100 + i));
    std::vector<int> valid(4, 0);
    std::vector<std::thread> threads;
    for (int w = 0; w < 4; ++w)
        threads.emplace_back([&, w] {
            for (int round = 0; round < 5; ++round)
                for (const auto& t : texts)
                    for (const auto& r : checker.checkBytes(t)) valid[static_cast<std::size_t>(w)] += r.valid();
        });
    for (auto& t : threads) t.join();
    // Five rounds over eight texts gives 40 valid results per thread.
    for (int v : valid) EXPECT_EQ(v, 40);
    // Expecting one cached entry relies on every generated document carrying the same certificate,
    // parsed once despite 160 checks across four threads.
    EXPECT_EQ(checker.cachedCertificates(), 1u);
}

} // namespace
} // namespace quiral::nfe
