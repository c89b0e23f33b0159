// The quick confirmation of a signature canonicalises for real: forms of the same document
// that canonical XML makes equal are confirmed, any change to what was signed is not, and an
// unusual signature is left to the full check.

#include "nfe/signed_bytes_check.h"

#include <gtest/gtest.h>

#include <libxml/parser.h>
#include <openssl/pem.h>
#include <openssl/x509.h>

#include <memory>
#include <string>

#include "datagen/document_signer.h"
#include "datagen/generator.h"
#include "datagen/nfce_xml_writer.h"

namespace quiral::nfe {
namespace {

// Builds an NFC-e XML text for sale number `number` from the generator, with a fixed issue date
// and time. The emitter is made once, on the first call, and every later call reuses it.
std::string documentText(std::int64_t number) {
    static const datagen::Emitter emitter = datagen::emitterForSeed(5);
    const auto sale = datagen::catalogueSale(5, number, DateTime::encode(Date{2024, 3, 12}, TimeOfDay{10, 20, 30}), 3,
                                             emitter);
    return datagen::renderNfceXml(datagen::documentOf(sale), emitter);
}

// ASSERT_NE inside a void helper returns only from this helper when `from` is absent. The test is
// marked failed but goes on running, and the missing text is printed in the failure message.
void replaceFirst(std::string& text, const std::string& from, const std::string& to) {
    const auto at = text.find(from);
    ASSERT_NE(at, std::string::npos) << from;
    text.replace(at, from.size(), to);
}

// Depth-first search in document order over `node`, its descendants and its following siblings. It
// returns the first element whose libxml name, without any namespace prefix, equals `name`. It
// returns nullptr when there is none.
const xmlNode* find(const xmlNode* node, const char* name) {
    for (; node; node = node->next) {
        if (node->type == XML_ELEMENT_NODE && std::string(reinterpret_cast<const char*>(node->name)) == name)
            return node;
        if (const xmlNode* inside = find(node->children, name)) return inside;
    }
    return nullptr;
}

// Parses `text` and asks for the quick confirmation of its signature over infNFe.
bool confirmed(const std::string& text) {
    // XML_PARSE_NONET keeps the parser off the network. The unique_ptr frees the document with
    // xmlFreeDoc on every return path below.
    std::unique_ptr<xmlDoc, void (*)(xmlDoc*)> doc(
        xmlReadMemory(text.data(), static_cast<int>(text.size()), nullptr, nullptr, XML_PARSE_NONET), xmlFreeDoc);
    // Unparsable text is recorded as a test failure and also counts as not confirmed.
    if (!doc) ADD_FAILURE() << "not well formed";
    if (!doc) return false;
    const xmlNode* root = xmlDocGetRootElement(doc.get());
    const xmlNode* certificate = find(root, "X509Certificate");
    // Without an embedded certificate there is no key to check with, so the answer is simply
    // false, with no test failure.
    if (!certificate) return false;
    std::string base64 = reinterpret_cast<const char*>(certificate->children->content);
    // Base64 decodes to three bytes for every four characters, so a buffer as long as the text
    // always fits. The count EVP_DecodeBlock returns can include padding bytes, but d2i_X509 reads
    // only as far as the DER length says.
    std::string der(base64.size(), '\0');
    const int n = EVP_DecodeBlock(reinterpret_cast<unsigned char*>(der.data()),
                                  reinterpret_cast<const unsigned char*>(base64.data()), static_cast<int>(base64.size()));
    const unsigned char* p = reinterpret_cast<const unsigned char*>(der.data());
    std::unique_ptr<X509, void (*)(X509*)> x509(d2i_X509(nullptr, &p, n), X509_free);
    if (!x509) ADD_FAILURE() << "certificate";
    if (!x509) return false;
    // X509_get0_pubkey does not hand over the key. The key stays valid while `x509` lives, which
    // is until this call returns.
    return signatureConfirmed(doc.get(), find(root, "Signature"), find(root, "infNFe"), X509_get0_pubkey(x509.get()));
}

// The second document has its signatures stripped and is signed again with the "ds" argument,
// which the test name calls a prefixed signature.
TEST(SignedBytesCheck, ConfirmsTheGeneratedDocumentAndAPrefixedSignature) {
    EXPECT_TRUE(confirmed(documentText(2001)));
    EXPECT_TRUE(confirmed(datagen::TestSigner::standard().signDocuments(
        datagen::TestSigner::withoutSignatures(documentText(2002)), "ds")));
}

// One case: a named edit applied to a freshly generated document, and whether the quick
// confirmation must then succeed. `name` becomes the test's name suffix.
struct Form {
    const char* name;
    void (*edit)(std::string& text);
    bool confirmed;
};

class SignedBytesForm : public ::testing::TestWithParam<Form> {};

// Every case starts from the same document number, so only the edit differs between cases.
TEST_P(SignedBytesForm, ConfirmedOnlyWhenTheCanonicalFormIsTheSigned) {
    std::string text = documentText(2010);
    GetParam().edit(text);
    EXPECT_EQ(confirmed(text), GetParam().confirmed);
}

const Form kForms[] = {
    // What canonical XML writes the same.
    {"SingleQuotedAttribute", [](std::string& t) { replaceFirst(t, "versao=\"4.00\"><ide>", "versao='4.00'><ide>"); },
     true},
    {"AttributesInAnotherOrder",
     [](std::string& t) {
         // Offset 8 skips "<infNFe " and offset 12 skips `<infNFe Id="`, so `id` is `Id="…"` with
         // both quotes. The open tag up to its '>' is rewritten, e.g. `<infNFe Id="N1"
         // versao="4.00">` becomes `<infNFe versao="4.00" Id="N1">`.
         const auto at = t.find("<infNFe Id=\"");
         const auto end = t.find('>', at);
         const std::string id = t.substr(at + 8, t.find('"', at + 12) + 1 - (at + 8));
         t.replace(at, end - at, "<infNFe versao=\"4.00\" " + id);
     },
     true},
    {"CommentsInsideAndOutside",
     [](std::string& t) {
         // Neither comment reaches the canonical bytes, so both the digest and the signature still
         // match.
         replaceFirst(t, "<ide>", "<ide><!-- nota -->");
         replaceFirst(t, "<Signature", "<!-- nota --><Signature");
     },
     true},
    {"CharacterReference", [](std::string& t) { replaceFirst(t, "<mod>65</mod>", "<mod>&#54;5</mod>"); }, true},
    // What changes the signed content or the signature.
    {"TotalRaised", [](std::string& t) { replaceFirst(t, "<vNF>", "<vNF>9"); }, false},
    {"BlankAddedInsideInfNFe", [](std::string& t) { replaceFirst(t, "<ide>", "<ide> "); }, false},
    {"SignatureValueChanged",
     [](std::string& t) {
         // "<SignatureValue>" is 16 characters long, so +20 lands on the value's fifth character.
         // Swapping A and B always changes that character, whatever it was.
         const auto at = t.find("<SignatureValue>") + 20;
         t[at] = t[at] == 'A' ? 'B' : 'A';
     },
     false},
    {"DigestMethodChanged",
     [](std::string& t) { replaceFirst(t, "xmldsig#sha1\"", "xmldsig#sha0\""); }, false},
    // A form outside the usual one is left to the full check.
    {"SecondReference",
     [](std::string& t) { replaceFirst(t, "</SignedInfo>", "<Reference URI=\"\"></Reference></SignedInfo>"); }, false},
};

// The name generator uses Form::name. gtest requires these names to be unique and made of letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Forms, SignedBytesForm, ::testing::ValuesIn(kForms),
                         [](const ::testing::TestParamInfo<Form>& info) { return std::string(info.param.name); });

} // namespace
} // namespace quiral::nfe
