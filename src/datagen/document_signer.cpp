/*
 * Produces enveloped XML signatures for generated infNFe elements using OpenSSL. `TestSigner` owns
 * a 1024-bit RSA key and a self-signed certificate. To sign, it canonicalises the infNFe text by
 * hand and digests it with SHA-1, then builds the canonical SignedInfo and signs it with RSA-SHA1.
 * It returns the Signature element in its in-document form. `signDocuments` applies this to each
 * document of a text and fills its protocol's digVal, and `withoutSignatures` undoes both.
 */
#include "datagen/document_signer.h"

#include <openssl/evp.h>
#include <openssl/rsa.h>
#include <openssl/x509.h>

#include <stdexcept>
#include <vector>

namespace quiral::datagen {
namespace {

constexpr std::string_view kNfeNs = "http://www.portalfiscal.inf.br/nfe";
constexpr std::string_view kDsigNs = "http://www.w3.org/2000/09/xmldsig#";

// The buffer holds 4 output characters per 3 input bytes, rounded up, plus the terminating NUL
// that `EVP_EncodeBlock` writes. It is then cut to the returned length. For example, a 20-byte
// SHA-1 digest gets a 29-byte buffer and comes out as 28 characters.
std::string base64(const unsigned char* data, std::size_t size) {
    std::string out(4 * ((size + 2) / 3) + 1, '\0');
    const int n = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()), data, static_cast<int>(size));
    out.resize(static_cast<std::size_t>(n));
    return out;
}

void fail(const char* what) { throw std::runtime_error(std::string("Assinatura de teste: ") + what); }

// Inclusive C14N of an infNFe element written by the generator: the namespace it inherits is
// written on it, and the quotes the writer escapes in text are plain characters.
std::string canonicalInfNFe(std::string_view element) {
    std::string out;
    out.reserve(element.size() + 64);
    const std::string_view open = "<infNFe";
    out += open;
    std::string_view rest = element.substr(open.size());
    // The default namespace is added only when no `xmlns=` occurs before the first `>`. A missing
    // `xmlns=` gives npos, which is larger than any position. For example, `<infNFe Id="X">`
    // becomes `<infNFe xmlns="…/nfe" Id="X">`.
    if (rest.find("xmlns=") > rest.find('>')) {
        out += " xmlns=\"";
        out += kNfeNs;
        out += '"';
    }
    for (std::size_t i = 0; i < rest.size(); ++i) {
        // Each `&quot;` becomes a plain quote character. All other text, including other entities,
        // is copied unchanged.
        if (rest[i] == '&' && rest.substr(i, 6) == "&quot;") {
            out += '"';
            i += 5;
        } else {
            out += rest[i];
        }
    }
    return out;
}

// The SignedInfo element, with or without the namespace declarations that canonical form
// writes on it.
std::string signedInfo(std::string_view uri, std::string_view digest, std::string_view prefix, bool canonical) {
    // An empty prefix gives unprefixed element names; a prefix such as "ds" gives names like
    // "ds:SignedInfo".
    const std::string p = prefix.empty() ? std::string() : std::string(prefix) + ":";
    auto empty = [&](const char* name, std::string_view algorithm) {
        // Empty elements are written as start and end tag pairs, as canonical form writes them, so
        // the signed bytes match the bytes a verifier canonicalises.
        return "<" + p + name + " Algorithm=\"" + std::string(algorithm) + "\"></" + p + name + ">";
    };
    std::string s = "<" + p + "SignedInfo";
    if (canonical) {
        // Inclusive C14N writes every namespace in scope on the apex: with a prefix, the
        // default namespace of the NFe element is still in scope.
        if (prefix.empty())
            s += " xmlns=\"" + std::string(kDsigNs) + "\"";
        else
            s += " xmlns=\"" + std::string(kNfeNs) + "\" xmlns:" + std::string(prefix) + "=\"" + std::string(kDsigNs) + "\"";
    }
    // The non-canonical form has no namespace declarations on SignedInfo because it inherits them
    // from the enclosing Signature element.
    s += ">";
    s += empty("CanonicalizationMethod", "http://www.w3.org/TR/2001/REC-xml-c14n-20010315");
    s += empty("SignatureMethod", "http://www.w3.org/2000/09/xmldsig#rsa-sha1");
    s += "<" + p + "Reference URI=\"" + std::string(uri) + "\"><" + p + "Transforms>";
    s += empty("Transform", "http://www.w3.org/2000/09/xmldsig#enveloped-signature");
    s += empty("Transform", "http://www.w3.org/TR/2001/REC-xml-c14n-20010315");
    s += "</" + p + "Transforms>";
    s += empty("DigestMethod", "http://www.w3.org/2000/09/xmldsig#sha1");
    s += "<" + p + "DigestValue>" + std::string(digest) + "</" + p + "DigestValue></" + p + "Reference></" + p +
         "SignedInfo>";
    return s;
}

} // namespace

struct TestSigner::Impl {
    EVP_PKEY* key = nullptr;
    std::string certificate;
    ~Impl() { EVP_PKEY_free(key); }
};

// The certificate is version 3 (the value 2), with serial 1, and its issuer is its own subject,
// signed with its own key using SHA-256. The DER encoding is kept as base64 for KeyInfo. Any
// failed step throws before the certificate is stored.
TestSigner::TestSigner(std::time_t notBefore, std::time_t notAfter) : impl_(std::make_unique<Impl>()) {
    impl_->key = EVP_RSA_gen(1024);
    if (!impl_->key) fail("chave RSA não gerada");
    X509* cert = X509_new();
    if (!cert) fail("certificado não criado");
    bool ok = X509_set_version(cert, 2) == 1 && ASN1_INTEGER_set(X509_get_serialNumber(cert), 1) == 1 &&
              ASN1_TIME_set(X509_getm_notBefore(cert), notBefore) && ASN1_TIME_set(X509_getm_notAfter(cert), notAfter);
    X509_NAME* name = X509_get_subject_name(cert);
    ok = ok &&
         X509_NAME_add_entry_by_txt(name, "C", MBSTRING_ASC, reinterpret_cast<const unsigned char*>("BR"), -1, -1, 0) &&
         X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC,
                                    reinterpret_cast<const unsigned char*>("QUIRAL TESTE DE ASSINATURA"), -1, -1, 0) &&
         X509_set_issuer_name(cert, name) && X509_set_pubkey(cert, impl_->key) && X509_sign(cert, impl_->key, EVP_sha256());
    unsigned char* der = nullptr;
    // `i2d_X509` allocates `der` itself; it is skipped when an earlier step failed, so `length`
    // stays -1 and the check below throws.
    const int length = ok ? i2d_X509(cert, &der) : -1;
    X509_free(cert);
    if (length <= 0) fail("certificado não assinado");
    impl_->certificate = base64(der, static_cast<std::size_t>(length));
    OPENSSL_free(der);
}

TestSigner::~TestSigner() = default;

// A function-local static, built on first call and shared by every caller for the rest of the
// process.
const TestSigner& TestSigner::standard() {
    // 2000-01-01 to 2049-12-31 (UTC).
    static const TestSigner signer(946684800, 2524607999);
    return signer;
}

const std::string& TestSigner::certificateBase64() const { return impl_->certificate; }

TestSigner::Signed TestSigner::sign(std::string_view infNFeElement, std::string_view prefix) const {
    const auto idStart = infNFeElement.find("Id=\"");
    // The element must start with `<infNFe` and carry an `Id="…"` attribute. The reference URI is
    // `#` followed by that attribute's value.
    if (!infNFeElement.starts_with("<infNFe") || idStart == std::string_view::npos) fail("infNFe sem Id");
    const auto idEnd = infNFeElement.find('"', idStart + 4);
    const std::string uri = "#" + std::string(infNFeElement.substr(idStart + 4, idEnd - idStart - 4));

    const std::string canonical = canonicalInfNFe(infNFeElement);
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int digestLength = 0;
    // The digest is taken over the canonical form, not the text as written, so the namespace and
    // quote differences in the document do not change it.
    if (EVP_Digest(canonical.data(), canonical.size(), digest, &digestLength, EVP_sha1(), nullptr) != 1)
        fail("resumo não calculado");
    Signed out;
    out.digestValue = base64(digest, digestLength);

    // The canonical SignedInfo, with its namespace declarations, is what gets signed. The copy
    // placed in the document omits those declarations.
    const std::string info = signedInfo(uri, out.digestValue, prefix, true);
    EVP_MD_CTX* ctx = EVP_MD_CTX_new();
    // An RSA signature is as long as the key's modulus: 128 bytes for the 1024-bit key.
    // `valueLength` receives the actual size.
    std::vector<unsigned char> value(static_cast<std::size_t>(EVP_PKEY_get_size(impl_->key)));
    std::size_t valueLength = value.size();
    const bool ok = ctx && EVP_DigestSignInit(ctx, nullptr, EVP_sha1(), nullptr, impl_->key) == 1 &&
                    EVP_DigestSign(ctx, value.data(), &valueLength,
                                   reinterpret_cast<const unsigned char*>(info.data()), info.size()) == 1;
    EVP_MD_CTX_free(ctx);
    if (!ok) fail("assinatura não calculada");

    const std::string p = prefix.empty() ? std::string() : std::string(prefix) + ":";
    // With a prefix the Signature declares `xmlns:prefix`; without one it declares the signature
    // namespace as the default.
    out.signature = "<" + p + "Signature xmlns" + (prefix.empty() ? "" : ":" + std::string(prefix)) + "=\"" +
                    std::string(kDsigNs) + "\">" + signedInfo(uri, out.digestValue, prefix, false) + "<" + p +
                    "SignatureValue>" + base64(value.data(), valueLength) + "</" + p + "SignatureValue><" + p +
                    "KeyInfo><" + p + "X509Data><" + p + "X509Certificate>" + impl_->certificate + "</" + p +
                    "X509Certificate></" + p + "X509Data></" + p + "KeyInfo></" + p + "Signature>";
    return out;
}

// Each document is signed from its own infNFe before anything is inserted. Scanning then continues
// after the inserted Signature, so a signed document is never found again.
std::string TestSigner::signDocuments(std::string xml, std::string_view prefix) const {
    std::size_t from = 0;
    while (true) {
        const auto start = xml.find("<infNFe ", from);
        if (start == std::string::npos) break;
        const std::string_view closeTag = "</infNFe>";
        const auto end = xml.find(closeTag, start);
        // The Signature goes before the first `</NFe>` after the infNFe closes. A missing
        // `</infNFe>` or `</NFe>` throws.
        const auto nfeEnd = end == std::string::npos ? end : xml.find("</NFe>", end);
        if (nfeEnd == std::string::npos) fail("documento sem </NFe>");
        const Signed s = sign(std::string_view(xml).substr(start, end + closeTag.size() - start), prefix);
        xml.insert(nfeEnd, s.signature);
        from = nfeEnd + s.signature.size();
        const auto next = xml.find("<infNFe ", from);
        const auto digVal = xml.find("<digVal></digVal>", from);
        // Only an empty digVal found before the next infNFe is filled, so a document without a
        // protocol never fills the next document's digVal. Adding 8 places the digest just after
        // the 8-character `<digVal>`.
        if (digVal != std::string::npos && digVal < next) xml.insert(digVal + 8, s.digestValue);
    }
    return xml;
}

} // namespace quiral::datagen

namespace quiral::datagen {

// Needs no key, so it is static. Each Signature element is erased whole, and the search resumes at
// the same position. A `<Signature` with no closing tag ends the first loop and is left in place.
std::string TestSigner::withoutSignatures(std::string xml) {
    for (auto a = xml.find("<Signature"); a != std::string::npos; a = xml.find("<Signature", a)) {
        const std::string_view close = "</Signature>";
        const auto b = xml.find(close, a);
        if (b == std::string::npos) break;
        xml.erase(a, b + close.size() - a);
    }
    for (auto a = xml.find("<digVal>"); a != std::string::npos; a = xml.find("<digVal>", a + 1)) {
        const auto b = xml.find("</digVal>", a);
        if (b == std::string::npos) break;
        // Keeps the `<digVal>` and `</digVal>` tags and removes only the text between them,
        // leaving the empty form that `signDocuments` fills.
        xml.erase(a + 8, b - a - 8);
    }
    return xml;
}

} // namespace quiral::datagen
