/*
 * Judges whether each NF-e in a file is authentic by its signature, its protocol and its access
 * key. checkBytes first tries a fast path that parses the bytes with plain_xml and confirms each
 * signature straight from them. When that path declines, the file is parsed with libxml2 and its
 * Id attributes are registered. Each NFe element found then gets a signature check (a direct
 * confirmation first, the xmlsec transform chain as fallback), a protocol comparison and an
 * access-key comparison, all writing into one DocumentAuthenticity. Certificates are cached in a
 * map behind a shared_mutex, and libxml2 and xmlsec are set up once per process when the first
 * checker is built.
 */
#include "nfe/authenticity.h"

#include <xmlsec/xmlsec.h>  // first: the other xmlsec headers need its types

#include <libxml/parser.h>
#include <libxml/tree.h>
#include <libxml/valid.h>
#include <openssl/evp.h>
#include <openssl/x509.h>
#include <xmlsec/errors.h>
#include <xmlsec/keys.h>
#include <xmlsec/openssl/app.h>
#include <xmlsec/openssl/crypto.h>
#include <xmlsec/openssl/evp.h>
#include <xmlsec/transforms.h>
#include <xmlsec/xmldsig.h>

#include <cstring>
#include <ctime>
#include <mutex>
#include <optional>
#include <shared_mutex>
#include <stdexcept>
#include <unordered_map>

#include "nfe/access_key.h"
#include "nfe/file_bytes.h"
#include "nfe/nfe_file_loader.h"
#include "nfe/plain_xml.h"
#include "nfe/signed_bytes_check.h"

namespace quiral::nfe {
namespace {

constexpr const char* kDsigNs = "http://www.w3.org/2000/09/xmldsig#";

// The first xmlsec error of the current check, for the detail of an invalid signature.
thread_local std::string tlsXmlsecError;

// Installed as xmlsec's error callback. It keeps only the first error since tlsXmlsecError was
// last cleared and turns the reason code into xmlsec's own text by scanning its error table up to
// the null entry. It then adds the subject and message when present; the other parameters go
// unused.
void recordXmlsecError(const char*, int, const char* func, const char*, const char* subject, int reason,
                       const char* msg) {
    if (!tlsXmlsecError.empty()) return;
    const char* text = nullptr;
    for (xmlSecSize pos = 0; xmlSecErrorsGetMsg(pos) != nullptr; ++pos)
        if (xmlSecErrorsGetCode(pos) == reason) text = xmlSecErrorsGetMsg(pos);
    tlsXmlsecError = text ? text : "erro";
    if (subject && *subject) tlsXmlsecError += std::string(" (") + subject + ")";
    if (msg && *msg) tlsXmlsecError += std::string(": ") + msg;
    (void)func;
}

// libxml2 and xmlsec are set up once per process, before the first check on any thread.
struct Library {
    bool ready = false;
    std::string error;
    // Each step stops at the first failure, leaving ready false and error naming that step; the
    // AuthenticityChecker constructor turns this into an exception.
    Library() {
        xmlInitParser();
        if (xmlSecInit() < 0) {
            error = "não foi possível iniciar a biblioteca de segurança XML";
            return;
        }
        if (xmlSecCheckVersion() != 1) {
            error = "versão incompatível da biblioteca de segurança XML";
            return;
        }
        if (xmlSecOpenSSLAppInit(nullptr) < 0 || xmlSecOpenSSLInit() < 0) {
            error = "não foi possível iniciar o OpenSSL da biblioteca de segurança XML";
            return;
        }
        xmlSecErrorsSetCallback(recordXmlsecError);
        ready = true;
    }
};

const Library& library() {
    // A function-local static is initialized once even when several threads arrive together, so
    // the libraries are set up a single time.
    static const Library lib;
    return lib;
}

// These deleters let unique_ptr release libxml2, OpenSSL and xmlsec objects with each library's
// own free function.
struct DocDeleter {
    void operator()(xmlDoc* d) const { xmlFreeDoc(d); }
};
struct X509Deleter {
    void operator()(X509* x) const { X509_free(x); }
};
struct KeyDeleter {
    void operator()(xmlSecKey* k) const { xmlSecKeyDestroy(k); }
};
struct DsigDeleter {
    void operator()(xmlSecDSigCtx* c) const { xmlSecDSigCtxDestroy(c); }
};
struct XmlCharDeleter {
    void operator()(xmlChar* s) const { xmlFree(s); }
};

std::string_view localName(const xmlNode* node) {
    return node && node->name ? std::string_view(reinterpret_cast<const char*>(node->name)) : std::string_view();
}

bool isElement(const xmlNode* node, std::string_view name) {
    return node && node->type == XML_ELEMENT_NODE && localName(node) == name;
}

// Searches only direct children, by local name. Namespaces are ignored and the first match wins.
const xmlNode* child(const xmlNode* parent, std::string_view name) {
    if (!parent) return nullptr;
    for (const xmlNode* c = parent->children; c; c = c->next)
        if (isElement(c, name)) return c;
    return nullptr;
}

// A missing step makes every later step null, because child returns null for a null parent.
const xmlNode* path(const xmlNode* from, std::initializer_list<std::string_view> names) {
    const xmlNode* node = from;
    for (std::string_view n : names) node = child(node, n);
    return node;
}

// xmlNodeGetContent joins the text of all descendants. The result is trimmed of spaces, tabs and
// line breaks at both ends only, and is empty when the node is absent or all blank.
std::string textOf(const xmlNode* node) {
    if (!node) return {};
    std::unique_ptr<xmlChar, XmlCharDeleter> content(xmlNodeGetContent(node));
    if (!content) return {};
    std::string s(reinterpret_cast<const char*>(content.get()));
    const auto first = s.find_first_not_of(" \t\r\n");
    if (first == std::string::npos) return {};
    return s.substr(first, s.find_last_not_of(" \t\r\n") - first + 1);
}

// Removes blanks everywhere, since base64 certificate text and digests may be wrapped across
// lines.
std::string withoutBlanks(std::string s) {
    std::erase_if(s, [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; });
    return s;
}

std::string attribute(const xmlNode* node, const char* name) {
    if (!node) return {};
    std::unique_ptr<xmlChar, XmlCharDeleter> value(xmlGetProp(node, reinterpret_cast<const xmlChar*>(name)));
    return value ? std::string(reinterpret_cast<const char*>(value.get())) : std::string();
}

std::string digitsOf(const std::string& s) {
    std::string out;
    for (char c : s)
        if (c >= '0' && c <= '9') out += c;
    return out;
}

// Only the digits count, so "001" and " 1" both read as 1. More than 15 digits gives nullopt,
// which keeps stoll within long long.
std::optional<long long> numberOf(const std::string& s) {
    const std::string d = digitsOf(s);
    if (d.empty() || d.size() > 15) return std::nullopt;
    return std::stoll(d);
}

// Days from 1970-01-01 of a civil date (proleptic Gregorian).
long long daysFromCivil(int y, int m, int d) {
    y -= m <= 2;
    const long long era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    const unsigned doy = static_cast<unsigned>((153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1);
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + static_cast<long long>(doe) - 719468;
}

struct Emission {
    int year = 0, month = 0;
    std::optional<std::time_t> utc;  // when the time and its offset are given
};

// dhEmi "YYYY-MM-DDThh:mm:ss-03:00" (or a plain dEmi "YYYY-MM-DD").
std::optional<Emission> parseEmission(const std::string& s) {
    // Reads len digits at pos. It gives nullopt when the text is too short or a character there is
    // not a digit; the separators between fields are not checked.
    auto num = [&](std::size_t pos, std::size_t len) -> std::optional<int> {
        if (s.size() < pos + len) return std::nullopt;
        int v = 0;
        for (std::size_t i = pos; i < pos + len; ++i) {
            if (s[i] < '0' || s[i] > '9') return std::nullopt;
            v = v * 10 + (s[i] - '0');
        }
        return v;
    };
    const auto y = num(0, 4), mo = num(5, 2), d = num(8, 2);
    // Only the month is range-checked; the day is not.
    if (!y || !mo || !d || *mo < 1 || *mo > 12) return std::nullopt;
    Emission e{*y, *mo, std::nullopt};
    const auto h = num(11, 2), mi = num(14, 2), se = num(17, 2);
    // Without a full time only the year and month are kept. The access-key AAMM comparison still
    // runs, but the certificate validity check is skipped.
    if (h && mi && se) {
        long long seconds = daysFromCivil(*y, *mo, *d) * 86400LL + *h * 3600LL + *mi * 60LL + *se;
        // The offset sits at s[19] in the form ±hh:mm, and subtracting it gives UTC. For "-03:00",
        // factor -1 adds 10800 seconds, so 10:00-03:00 becomes 13:00 UTC.
        if (s.size() >= 25 && (s[19] == '-' || s[19] == '+')) {
            const auto oh = num(20, 2), om = num(23, 2);
            if (oh && om) seconds -= (s[19] == '-' ? -1 : 1) * (*oh * 3600LL + *om * 60LL);
        }
        e.utc = static_cast<std::time_t>(seconds);
    }
    return e;
}

// A certificate read from the document: its public key for xmlsec and its validity.
struct Certificate {
    std::string error;  // why it could not be read; empty when it could
    std::unique_ptr<X509, X509Deleter> x509;
    std::unique_ptr<xmlSecKey, KeyDeleter> key;
};

// Always returns a Certificate. On failure error is set and later fields may be empty, so callers
// test error before using x509 or key; failures are cached by their text like successes.
std::shared_ptr<const Certificate> readCertificate(const std::string& base64) {
    auto cert = std::make_shared<Certificate>();
    // EVP_DecodeBlock writes 3 bytes for every 4 input characters; the extra 3 bytes are slack.
    std::string der(base64.size() * 3 / 4 + 3, '\0');
    const int n = EVP_DecodeBlock(reinterpret_cast<unsigned char*>(der.data()),
                                  reinterpret_cast<const unsigned char*>(base64.data()), static_cast<int>(base64.size()));
    // Text whose length is not a multiple of 4 is rejected as well.
    if (n < 0 || base64.size() % 4 != 0) {
        cert->error = "o certificado da assinatura não está em base64";
        return cert;
    }
    std::size_t length = static_cast<std::size_t>(n);
    // EVP_DecodeBlock counts padding as zero bytes, so each trailing '=' takes one byte off the
    // length. "QQ==" decodes to 3 bytes, of which 1 is real.
    for (std::size_t i = base64.size(); i > 0 && base64[i - 1] == '=' && length > 0; --i) --length;
    const unsigned char* p = reinterpret_cast<const unsigned char*>(der.data());
    cert->x509.reset(d2i_X509(nullptr, &p, static_cast<long>(length)));
    if (!cert->x509) {
        cert->error = "o certificado da assinatura não pôde ser lido";
        return cert;
    }
    EVP_PKEY* pkey = X509_get_pubkey(cert->x509.get());  // a new reference, adopted below
    if (!pkey) {
        cert->error = "o certificado da assinatura não traz uma chave pública legível";
        return cert;
    }
    // Once the adopt succeeds, pkey belongs to data; it is freed here only when the adopt fails.
    xmlSecKeyDataPtr data = xmlSecOpenSSLEvpKeyAdopt(pkey);
    if (!data) {
        EVP_PKEY_free(pkey);
        cert->error = "a chave pública do certificado é de um tipo não suportado";
        return cert;
    }
    cert->key.reset(xmlSecKeyCreate());
    // On failure the key is dropped, leaving x509 set but key empty, with error explaining why.
    if (!cert->key || xmlSecKeySetValue(cert->key.get(), data) < 0) {
        xmlSecKeyDataDestroy(data);
        cert->key.reset();
        cert->error = "a chave pública do certificado não pôde ser preparada";
    }
    return cert;
}

// What the protocol and access-key checks read of a document, from either reader.
struct Facts {
    std::string id;  // infNFe/@Id
    std::string emitted;
    std::string cUF, mod, serie, nNF, tpEmis, cNF;
    std::string cnpj, cpf;
    bool protocol = false;  // protNFe/infProt beside the NFe
    std::string chNFe, digVal;
    bool signature = false;
    std::string digestValue;  // Signature/SignedInfo/Reference/DigestValue
};

// The text of an element as both readers give it: trimmed of blanks at both ends.
std::string trimmed(std::string s) {
    const auto first = s.find_first_not_of(" \t\r\n");
    if (first == std::string::npos) return {};
    return s.substr(first, s.find_last_not_of(" \t\r\n") - first + 1);
}

// Reads the facts from the libxml2 tree, using dEmi when dhEmi is absent or blank. The protocol is
// looked for only as a protNFe/infProt under the NFe's element parent, so an NFe that is the root
// has none.
Facts factsOf(const xmlNode* nfe, const xmlNode* infNFe, const xmlNode* signature) {
    Facts f;
    f.id = attribute(infNFe, "Id");
    const xmlNode* ide = child(infNFe, "ide");
    f.emitted = textOf(child(ide, "dhEmi"));
    if (f.emitted.empty()) f.emitted = textOf(child(ide, "dEmi"));
    f.cUF = textOf(child(ide, "cUF"));
    f.mod = textOf(child(ide, "mod"));
    f.serie = textOf(child(ide, "serie"));
    f.nNF = textOf(child(ide, "nNF"));
    f.tpEmis = textOf(child(ide, "tpEmis"));
    f.cNF = textOf(child(ide, "cNF"));
    const xmlNode* emit = child(infNFe, "emit");
    f.cnpj = textOf(child(emit, "CNPJ"));
    f.cpf = textOf(child(emit, "CPF"));
    const xmlNode* infProt = path(nfe->parent && nfe->parent->type == XML_ELEMENT_NODE ? nfe->parent : nullptr,
                                  {"protNFe", "infProt"});
    if (infProt) {
        f.protocol = true;
        f.chNFe = textOf(child(infProt, "chNFe"));
        f.digVal = textOf(child(infProt, "digVal"));
    }
    if (signature) {
        f.signature = true;
        f.digestValue = textOf(path(signature, {"SignedInfo", "Reference", "DigestValue"}));
    }
    return f;
}

// Gives the same trimmed strings from the plain_xml tree, by element index, so both paths feed
// identical facts to the protocol and key checks.
Facts factsOf(const plain_xml::Document& d, int nfe, int infNFe, int signature) {
    Facts f;
    f.id = d.attribute(infNFe, "Id").value_or(std::string());
    const int ide = d.child(infNFe, "ide");
    f.emitted = trimmed(d.text(d.child(ide, "dhEmi")));
    if (f.emitted.empty()) f.emitted = trimmed(d.text(d.child(ide, "dEmi")));
    f.cUF = trimmed(d.text(d.child(ide, "cUF")));
    f.mod = trimmed(d.text(d.child(ide, "mod")));
    f.serie = trimmed(d.text(d.child(ide, "serie")));
    f.nNF = trimmed(d.text(d.child(ide, "nNF")));
    f.tpEmis = trimmed(d.text(d.child(ide, "tpEmis")));
    f.cNF = trimmed(d.text(d.child(ide, "cNF")));
    const int emit = d.child(infNFe, "emit");
    f.cnpj = trimmed(d.text(d.child(emit, "CNPJ")));
    f.cpf = trimmed(d.text(d.child(emit, "CPF")));
    const int infProt = d.child(d.child(d.element(nfe).parent, "protNFe"), "infProt");
    if (infProt != plain_xml::Element::kNone) {
        f.protocol = true;
        f.chNFe = trimmed(d.text(d.child(infProt, "chNFe")));
        f.digVal = trimmed(d.text(d.child(infProt, "digVal")));
    }
    if (signature != plain_xml::Element::kNone) {
        f.signature = true;
        f.digestValue = trimmed(d.text(d.child(d.child(d.child(signature, "SignedInfo"), "Reference"), "DigestValue")));
    }
    return f;
}

// Walks every element and adds each attribute named Id to libxml2's ID table, so xmlGetID can find
// an infNFe by its Id without a DTD. When two elements share an Id, the first in document order
// keeps it.
void registerIds(xmlDoc* doc, xmlNode* node) {
    for (; node; node = node->next) {
        if (node->type != XML_ELEMENT_NODE) continue;
        for (xmlAttr* a = node->properties; a; a = a->next) {
            if (std::strcmp(reinterpret_cast<const char*>(a->name), "Id") != 0) continue;
            std::unique_ptr<xmlChar, XmlCharDeleter> value(xmlNodeListGetString(doc, a->children, 1));
            if (value && !xmlGetID(doc, value.get())) xmlAddID(nullptr, doc, value.get(), a);
        }
        registerIds(doc, node->children);
    }
}

// Gathers, in document order, the NFe elements that have a direct infNFe child. It does not look
// inside an NFe it has found.
void collectDocuments(xmlNode* node, std::vector<xmlNode*>& out) {
    for (; node; node = node->next) {
        if (node->type != XML_ELEMENT_NODE) continue;
        if (localName(node) == "NFe" && child(node, "infNFe")) {
            out.push_back(node);
            continue;
        }
        collectDocuments(node->children, out);
    }
}

// Counts non-overlapping occurrences; it is used to estimate how many documents an unparseable
// file holds.
std::size_t countOf(std::string_view text, std::string_view what) {
    std::size_t count = 0;
    for (auto pos = text.find(what); pos != std::string_view::npos; pos = text.find(what, pos + what.size())) ++count;
    return count;
}

} // namespace

std::string_view verdictText(AuthenticityVerdict verdict) {
    switch (verdict) {
    case AuthenticityVerdict::Valid: return "Assinatura válida";
    case AuthenticityVerdict::Altered: return "Alterado após a assinatura";
    case AuthenticityVerdict::InvalidSignature: return "Assinatura inválida";
    case AuthenticityVerdict::ProtocolMismatch: return "Protocolo não corresponde ao documento";
    case AuthenticityVerdict::AccessKeyMismatch: return "Chave de acesso não corresponde";
    case AuthenticityVerdict::Unsigned: return "Sem assinatura";
    }
    // Reached only for a value that is not one of the enumerators.
    return {};
}

// A changed digest outranks an invalid signature, which outranks protocol problems and then
// access-key problems. Unsigned is reported only when nothing else is wrong.
AuthenticityVerdict DocumentAuthenticity::verdict() const {
    if (signature == SignatureStatus::Altered) return AuthenticityVerdict::Altered;
    if (signature == SignatureStatus::Invalid) return AuthenticityVerdict::InvalidSignature;
    if (!protocolProblem.empty()) return AuthenticityVerdict::ProtocolMismatch;
    if (!accessKeyProblem.empty()) return AuthenticityVerdict::AccessKeyMismatch;
    if (signature == SignatureStatus::Unsigned) return AuthenticityVerdict::Unsigned;
    return AuthenticityVerdict::Valid;
}

// Joins the reasons with " / ". The signature reason is left out when the signature is Valid, and
// the certificate-validity note is added whatever the verdict.
std::string DocumentAuthenticity::detail() const {
    std::vector<std::string> parts;
    if (signature != SignatureStatus::Valid && !signatureProblem.empty()) parts.push_back(signatureProblem);
    if (!protocolProblem.empty()) parts.push_back(protocolProblem);
    if (!accessKeyProblem.empty()) parts.push_back(accessKeyProblem);
    if (certificateOutsideValidity) parts.emplace_back(kCertificateOutsideValidity);
    std::string out;
    for (const auto& p : parts) {
        if (!out.empty()) out += " / ";
        out += p;
    }
    return out;
}

struct AuthenticityChecker::Impl {
    mutable std::shared_mutex mutex;
    // Looked up by the text as the document holds it, without a copy.
    struct TextHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
    };
    mutable std::unordered_map<std::string, std::shared_ptr<const Certificate>, TextHash, std::equal_to<>> certificates;

    // Looks the text up under a shared lock. On a miss the certificate is parsed with no lock
    // held, so two threads may parse the same text; emplace keeps whichever entry got in first and
    // returns that one to both.
    std::shared_ptr<const Certificate> certificate(std::string_view base64) const {
        {
            std::shared_lock lock(mutex);
            if (auto it = certificates.find(base64); it != certificates.end()) return it->second;
        }
        auto cert = readCertificate(std::string(base64));
        std::unique_lock lock(mutex);
        // A folder holds the documents of a handful of signers; a flood of different ones
        // (a hostile folder) must not grow the cache without bound.
        if (certificates.size() >= 256) certificates.clear();
        return certificates.emplace(std::string(base64), std::move(cert)).first->second;
    }

    void checkSignature(xmlDoc* doc, const xmlNode* nfe, const xmlNode* infNFe, const xmlNode* signature,
                        const std::optional<Emission>& emission, DocumentAuthenticity& result) const;
    static void checkProtocol(const Facts& facts, DocumentAuthenticity& result);
    static void checkAccessKey(const Facts& facts, const std::optional<Emission>& emission,
                               DocumentAuthenticity& result);
    static void checkValidity(const Certificate& cert, const std::optional<Emission>& emission,
                              DocumentAuthenticity& result);
    // Every document of a file in the plain form whose signature verifies from the bytes; nothing
    // when any document is not so, and the full check gives the verdicts.
    std::optional<std::vector<DocumentAuthenticity>> checkPlain(const plain_xml::Document& d) const;
};

// Sets signature to Valid, Altered or Invalid with a reason, and every early exit goes through
// invalid. The reference must first resolve, through the registered Ids, to an Id attribute on
// this very infNFe, so a signature over another element of the file does not count for this one.
void AuthenticityChecker::Impl::checkSignature(xmlDoc* doc, const xmlNode*, const xmlNode* infNFe,
                                               const xmlNode* signature, const std::optional<Emission>& emission,
                                               DocumentAuthenticity& result) const {
    auto invalid = [&](std::string why) {
        result.signature = SignatureStatus::Invalid;
        result.signatureProblem = std::move(why);
    };
    const xmlNode* reference = path(signature, {"SignedInfo", "Reference"});
    if (!reference) return invalid("a assinatura não tem referência (Reference)");
    const std::string uri = attribute(reference, "URI");
    // A lone '#' or any URI that is not a same-document fragment fails here.
    if (uri.size() < 2 || uri[0] != '#') return invalid("a referência da assinatura não aponta para o infNFe");
    const std::string id = uri.substr(1);
    xmlAttr* target = xmlGetID(doc, reinterpret_cast<const xmlChar*>(id.c_str()));
    if (!target) return invalid("a referência da assinatura aponta para um Id inexistente (" + id + ")");
    if (target->parent != infNFe) return invalid("a assinatura não cobre o infNFe deste documento (" + id + ")");

    const std::string certText =
        withoutBlanks(textOf(path(signature, {"KeyInfo", "X509Data", "X509Certificate"})));
    if (certText.empty()) return invalid("a assinatura não traz o certificado (X509Certificate)");
    const auto cert = certificate(certText);
    if (!cert->error.empty()) return invalid(cert->error);

    // Validity is checked before verifying, so the flag is set even when the signature turns out
    // bad.
    checkValidity(*cert, emission, result);

    // The usual form verifies without the security library's transform chain; anything
    // else, and every failure, goes through it for the verdict and its reason.
    if (signatureConfirmed(doc, signature, infNFe, X509_get0_pubkey(cert->x509.get()))) {
        result.signature = SignatureStatus::Valid;
        return;
    }
    std::unique_ptr<xmlSecDSigCtx, DsigDeleter> ctx(xmlSecDSigCtxCreate(nullptr));
    if (!ctx) return invalid("a conferência da assinatura não pôde ser preparada");
    // The context owns signKey, so it gets a duplicate and the cached, shared key is left
    // untouched.
    ctx->signKey = xmlSecKeyDuplicate(cert->key.get());
    if (!ctx->signKey) return invalid("a chave do certificado não pôde ser usada");
    // Only same-document references and the transforms a signed NF-e uses: nothing fetched,
    // no XSLT or XPath run from a file.
    ctx->enabledReferenceUris = xmlSecTransformUriTypeSameDocument;
    for (xmlSecTransformId t : {xmlSecTransformEnvelopedId, xmlSecTransformInclC14NId, xmlSecTransformInclC14NWithCommentsId,
                                xmlSecTransformInclC14N11Id, xmlSecTransformInclC14N11WithCommentsId,
                                xmlSecTransformExclC14NId, xmlSecTransformExclC14NWithCommentsId, xmlSecOpenSSLTransformSha1Id,
                                xmlSecOpenSSLTransformSha256Id, xmlSecOpenSSLTransformSha384Id, xmlSecOpenSSLTransformSha512Id}) {
        if (xmlSecDSigCtxEnableReferenceTransform(ctx.get(), t) < 0)
            return invalid("a conferência da assinatura não pôde ser preparada");
    }
    // Cleared so the callback records the first error of this verification only.
    tlsXmlsecError.clear();
    // A negative return means the check could not run, not that it found a mismatch; a mismatch
    // comes back through ctx->status.
    if (xmlSecDSigCtxVerify(ctx.get(), const_cast<xmlNode*>(signature)) < 0) {
        std::string why = "a assinatura não pôde ser conferida";
        if (!tlsXmlsecError.empty()) why += " (" + tlsXmlsecError + ")";
        return invalid(why);
    }
    if (ctx->status == xmlSecDSigStatusSucceeded) {
        result.signature = SignatureStatus::Valid;
        return;
    }
    // The check failed: a reference whose digest did not match means the content changed. If every
    // reference matched, the SignatureValue itself is what failed.
    const xmlSecSize references = xmlSecPtrListGetSize(&ctx->signedInfoReferences);
    for (xmlSecSize i = 0; i < references; ++i) {
        auto* ref = static_cast<xmlSecDSigReferenceCtx*>(xmlSecPtrListGetItem(&ctx->signedInfoReferences, i));
        if (ref && ref->status != xmlSecDSigStatusSucceeded) {
            result.signature = SignatureStatus::Altered;
            result.signatureProblem = "o resumo (digest) do infNFe não confere com o DigestValue assinado";
            return;
        }
    }
    invalid("o valor da assinatura (SignatureValue) não confere com o certificado");
}

// Skipped unless both the emission time and its offset were parsed. X509_cmp_time returns a
// positive value when the certificate time is later than when, so "not yet valid" and "expired"
// both set the flag; a 0 return leaves it unset.
void AuthenticityChecker::Impl::checkValidity(const Certificate& cert, const std::optional<Emission>& emission,
                                              DocumentAuthenticity& result) {
    if (!emission || !emission->utc) return;
    std::time_t when = *emission->utc;
    if (X509_cmp_time(X509_get0_notBefore(cert.x509.get()), &when) > 0 ||
        X509_cmp_time(X509_get0_notAfter(cert.x509.get()), &when) < 0)
        result.certificateOutsideValidity = true;
}

// Runs only when a protocol is present. digVal is compared with DigestValue, ignoring blanks, only
// when there is a signature; both mismatches are joined with " / ".
void AuthenticityChecker::Impl::checkProtocol(const Facts& facts, DocumentAuthenticity& result) {
    if (!facts.protocol) return;
    std::vector<std::string> problems;
    if (facts.chNFe != result.accessKey)
        problems.push_back("chNFe do protocolo (" + facts.chNFe + ") difere da chave do documento (" + result.accessKey + ")");
    if (facts.signature && withoutBlanks(facts.digVal) != withoutBlanks(facts.digestValue))
        problems.push_back("digVal do protocolo difere do DigestValue da assinatura");
    for (const auto& p : problems) {
        if (!result.protocolProblem.empty()) result.protocolProblem += " / ";
        result.protocolProblem += p;
    }
}

void AuthenticityChecker::Impl::checkAccessKey(const Facts& facts, const std::optional<Emission>& emission,
                                               DocumentAuthenticity& result) {
    // Stops at the first field that differs, in key order, so accessKeyField always names exactly
    // one field.
    const std::string& key = result.accessKey;
    auto differs = [&](std::string field, const std::string& inKey, const std::string& inDocument) {
        result.accessKeyField = field;
        result.accessKeyProblem = "campo " + field + " da chave (" + inKey + ") difere do documento (" + inDocument + ")";
    };
    if (!isAccessKey(key)) {
        result.accessKeyField = "Id";
        result.accessKeyProblem = "o Id do infNFe não é uma chave de 44 dígitos";
        return;
    }
    if (!accessKeyCheckDigitMatches(key)) {
        result.accessKeyField = "cDV";
        result.accessKeyProblem = "o dígito verificador da chave (módulo 11) não confere";
        return;
    }
    // splitAccessKey cannot give nullopt here, because isAccessKey already passed.
    const auto parts = *splitAccessKey(key);
    auto number = [](const std::string& text) { return numberOf(text); };
    // Returns true on a mismatch, and a missing document value counts as one, shown as "ausente".
    // Both sides are zero-padded to the field's width, so serie 1 in the key against 12 in the
    // document reads "001" against "012".
    auto compare = [&](const char* field, long long inKey, std::optional<long long> inDocument, int width) {
        if (inDocument && *inDocument == inKey) return false;
        auto padded = [width](long long v) {
            std::string s = std::to_string(v);
            return s.size() < static_cast<std::size_t>(width) ? std::string(width - s.size(), '0') + s : s;
        };
        differs(field, padded(inKey), inDocument ? padded(*inDocument) : std::string("ausente"));
        return true;
    };
    if (compare("cUF", parts.cUF, number(facts.cUF), 2)) return;
    {
        // The key's year and month become YYMM, and the emission year is cut to two digits, so May
        // 2024 gives 2405.
        const long long keyMonth = parts.year * 100LL + parts.month;
        std::optional<long long> docMonth;
        if (emission) docMonth = (emission->year % 100) * 100LL + emission->month;
        if (compare("AAMM", keyMonth, docMonth, 4)) return;
    }
    {
        // CNPJ is used before CPF. The id is left-padded to 14 digits to match the key field, so
        // the CPF 12345678901 becomes 00012345678901.
        std::string id = digitsOf(facts.cnpj);
        if (id.empty()) id = digitsOf(facts.cpf);
        const std::string padded = id.size() < 14 ? std::string(14 - id.size(), '0') + id : id;
        if (padded != parts.cnpj) return differs("CNPJ/CPF", parts.cnpj, id.empty() ? "ausente" : id);
    }
    if (compare("mod", parts.model, number(facts.mod), 2)) return;
    if (compare("serie", parts.series, number(facts.serie), 3)) return;
    if (compare("nNF", parts.number, number(facts.nNF), 9)) return;
    if (compare("tpEmis", parts.tpEmis, number(facts.tpEmis), 1)) return;
    compare("cNF", parts.cNF, number(facts.cNF), 8);
}

// Fast path over the plain_xml tree. It returns nullopt as soon as any document lacks a signature,
// points its reference elsewhere, has an unusable certificate or fails plainSignatureConfirmed,
// and the caller then checks the whole file again the long way; otherwise every result has a Valid
// signature.
std::optional<std::vector<DocumentAuthenticity>> AuthenticityChecker::Impl::checkPlain(const plain_xml::Document& d) const {
    using plain_xml::Element;
    // The documents: an NFe element with an infNFe child, not looked into.
    thread_local std::vector<int> documents;
    // Kept per thread so its capacity survives between files. The loop is a depth-first walk over
    // firstChild, nextSibling and parent that does not go into a found NFe.
    documents.clear();
    for (int e = d.root(); e != Element::kNone;) {
        const Element& el = d.element(e);
        if (el.local == "NFe" && d.child(e, "infNFe") != Element::kNone) {
            documents.push_back(e);
        } else if (el.firstChild != Element::kNone) {
            e = el.firstChild;
            continue;
        }
        while (e != Element::kNone && d.element(e).nextSibling == Element::kNone) e = d.element(e).parent;
        if (e != Element::kNone) e = d.element(e).nextSibling;
    }
    if (documents.empty()) return std::nullopt;

    std::vector<DocumentAuthenticity> results;
    for (const int nfe : documents) {
        const int infNFe = d.child(nfe, "infNFe");
        int signature = Element::kNone;
        for (int c = d.element(nfe).firstChild; c != Element::kNone; c = d.element(c).nextSibling)
            if (d.element(c).local == "Signature" && d.element(c).uri == kDsigNs) signature = c;
        if (signature == Element::kNone) return std::nullopt;
        const int reference = d.child(d.child(signature, "SignedInfo"), "Reference");
        // The reference's Id names this infNFe first in the file, as the long way finds it.
        const std::string uri = d.attribute(reference, "URI").value_or(std::string());
        if (uri.size() < 2 || uri[0] != '#') return std::nullopt;
        if (d.firstWithAttribute("Id", std::string_view(uri).substr(1)) != infNFe) return std::nullopt;
        const int certElement = d.child(d.child(d.child(signature, "KeyInfo"), "X509Data"), "X509Certificate");
        std::string certCopy;
        std::string_view certText;
        // When compactLeafText gives the certificate's bytes as they are, they are used in place;
        // otherwise a blank-free copy is made. Either way the cache key matches the one the
        // libxml2 path builds.
        if (auto raw = d.compactLeafText(certElement)) {
            certText = *raw;
        } else {
            certCopy = withoutBlanks(d.text(certElement));
            certText = certCopy;
        }
        if (certText.empty()) return std::nullopt;
        const auto cert = certificate(certText);
        if (!cert->error.empty()) return std::nullopt;
        if (!plainSignatureConfirmed(d, signature, infNFe, X509_get0_pubkey(cert->x509.get()))) return std::nullopt;

        DocumentAuthenticity r;
        r.signature = SignatureStatus::Valid;
        const Facts facts = factsOf(d, nfe, infNFe, signature);
        // Dropping the "NFe" prefix leaves the 44-digit key. An Id without the prefix is used as
        // it stands and fails the key checks if it is not 44 digits.
        r.accessKey = facts.id.starts_with("NFe") ? facts.id.substr(3) : facts.id;
        const auto emission = parseEmission(facts.emitted);
        checkValidity(*cert, emission, r);
        checkProtocol(facts, r);
        checkAccessKey(facts, emission, r);
        results.push_back(std::move(r));
    }
    return results;
}

// Library setup runs on the first construction; if it failed, every construction throws with the
// stored reason.
AuthenticityChecker::AuthenticityChecker() : impl_(std::make_unique<Impl>()) {
    const Library& lib = library();
    if (!lib.ready) throw std::runtime_error("Conferência de assinaturas indisponível: " + lib.error);
}

AuthenticityChecker::~AuthenticityChecker() = default;

std::size_t AuthenticityChecker::cachedCertificates() const {
    std::shared_lock lock(impl_->mutex);
    return impl_->certificates.size();
}

std::vector<DocumentAuthenticity> AuthenticityChecker::checkFile(const std::string& path) const {
    return checkBytes(readFileBytes(path));
}

std::vector<DocumentAuthenticity> AuthenticityChecker::checkBytes(std::string_view bytes) const {
    // The usual file straight from its bytes; anything else, and every document that does not
    // verify, the long way, which gives every verdict and its reason.
    if (auto quick = checkPlainBytes(bytes)) return std::move(*quick);
    return checkParsedBytes(bytes);
}

std::optional<std::vector<DocumentAuthenticity>> AuthenticityChecker::checkPlainBytes(std::string_view bytes) const {
    // A TXT layout file has no signature; only the long path reports that.
    if (nfeFileFormat(bytes) == NfeFileFormat::Txt) return std::nullopt;
    // One tree per thread, its buffers kept between files.
    thread_local plain_xml::Document plain;
    if (!plain.parse(bytes)) return std::nullopt;
    return impl_->checkPlain(plain);
}

// Always returns at least one result for a TXT file or an unparseable one, and one result for each
// NFe found otherwise.
std::vector<DocumentAuthenticity> AuthenticityChecker::checkParsedBytes(std::string_view bytes) const {
    std::vector<DocumentAuthenticity> results;
    if (nfeFileFormat(bytes) == NfeFileFormat::Txt) {
        DocumentAuthenticity r;
        r.signatureProblem = "arquivo no layout TXT, que não traz assinatura";
        results.push_back(std::move(r));
        return results;
    }
    // No DTD, no entity expansion, no network: the file is outside input.
    const int options = XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING;
    std::unique_ptr<xmlDoc, DocDeleter> doc(
        xmlReadMemory(bytes.data(), static_cast<int>(bytes.size()), nullptr, nullptr, options));
    if (!doc) {
        std::string why = "o XML não é bem formado";
        if (const xmlError* e = xmlGetLastError(); e && e->message) {
            std::string m = e->message;
            while (!m.empty() && (m.back() == '\n' || m.back() == ' ')) m.pop_back();
            why += " (linha " + std::to_string(e->line) + ": " + m + ")";
        }
        // Without a tree, the count of "<infNFe " occurrences (at least 1) gives the number of
        // results, and "Signature" anywhere in the text marks each one Invalid rather than
        // Unsigned.
        const std::size_t documents = std::max<std::size_t>(1, countOf(bytes, "<infNFe "));
        const bool signedText = bytes.find("Signature") != std::string_view::npos;
        for (std::size_t i = 0; i < documents; ++i) {
            DocumentAuthenticity r;
            r.signature = signedText ? SignatureStatus::Invalid : SignatureStatus::Unsigned;
            r.signatureProblem = why;
            results.push_back(std::move(r));
        }
        return results;
    }
    xmlNode* root = xmlDocGetRootElement(doc.get());
    // The Ids must be registered before checkSignature resolves the Reference URI through
    // xmlGetID.
    registerIds(doc.get(), root);
    std::vector<xmlNode*> documents;
    collectDocuments(root, documents);
    for (xmlNode* nfe : documents) {
        DocumentAuthenticity r;
        const xmlNode* infNFe = child(nfe, "infNFe");
        const xmlNode* signature = nullptr;
        // Only a direct child in the DSig namespace counts, and the last one found is used.
        for (const xmlNode* c = nfe->children; c; c = c->next)
            if (isElement(c, "Signature") && c->ns && c->ns->href &&
                std::strcmp(reinterpret_cast<const char*>(c->ns->href), kDsigNs) == 0)
                signature = c;
        const Facts facts = factsOf(nfe, infNFe, signature);
        r.accessKey = facts.id.starts_with("NFe") ? facts.id.substr(3) : facts.id;
        const auto emission = parseEmission(facts.emitted);
        // Without a signature the status keeps the result's default and only the reason is set;
        // the protocol and key checks still run.
        if (signature)
            impl_->checkSignature(doc.get(), nfe, infNFe, signature, emission, r);
        else
            r.signatureProblem = "o documento não traz a assinatura (Signature)";
        Impl::checkProtocol(facts, r);
        Impl::checkAccessKey(facts, emission, r);
        results.push_back(std::move(r));
    }
    return results;
}

} // namespace quiral::nfe
