/*
 * Confirms an enveloped XML signature made with RSA over one referenced element, in two ways: over
 * a libxml2 tree, and over the plain_xml reader's tree. Both first require the Signature to have a
 * strict shape: SignedInfo holds CanonicalizationMethod, SignatureMethod and Reference, in that
 * order and nothing more. They then map each Algorithm URI to a canonical form or an OpenSSL
 * digest. Next they hash the canonical form of the referenced element and compare it with the
 * decoded DigestValue. Last, they verify the RSA signature over the canonical SignedInfo. The
 * plain path reuses, per thread, a text buffer and a verification context for each key, and it
 * uses digests fetched once per process.
 */
#include "nfe/signed_bytes_check.h"

#include <libxml/c14n.h>
#include <libxml/xmlIO.h>
#include <openssl/rsa.h>

#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quiral::nfe {
namespace {

// Namespace URIs are compared as exact bytes, so a prefix plays no part: ds:SignedInfo and a
// SignedInfo under a default namespace both match.
constexpr std::string_view kDsigNs = "http://www.w3.org/2000/09/xmldsig#";

// A libxml2 C14N mode, and whether the canonical output keeps comments.
struct Canonical {
    int mode;
    bool comments;
};

// Any URI not listed here gives nullopt, and the caller then refuses the signature.
std::optional<Canonical> canonicalMethod(std::string_view uri) {
    if (uri == "http://www.w3.org/TR/2001/REC-xml-c14n-20010315") return Canonical{XML_C14N_1_0, false};
    if (uri == "http://www.w3.org/TR/2001/REC-xml-c14n-20010315#WithComments") return Canonical{XML_C14N_1_0, true};
    if (uri == "http://www.w3.org/2006/12/xml-c14n11") return Canonical{XML_C14N_1_1, false};
    if (uri == "http://www.w3.org/2006/12/xml-c14n11#WithComments") return Canonical{XML_C14N_1_1, true};
    if (uri == "http://www.w3.org/2001/10/xml-exc-c14n#") return Canonical{XML_C14N_EXCLUSIVE_1_0, false};
    if (uri == "http://www.w3.org/2001/10/xml-exc-c14n#WithComments") return Canonical{XML_C14N_EXCLUSIVE_1_0, true};
    return std::nullopt;
}

// DigestMethod URIs; an unknown one gives nullptr.
const EVP_MD* digestMethod(std::string_view uri) {
    if (uri == "http://www.w3.org/2000/09/xmldsig#sha1") return EVP_sha1();
    if (uri == "http://www.w3.org/2001/04/xmlenc#sha256") return EVP_sha256();
    if (uri == "http://www.w3.org/2001/04/xmldsig-more#sha384") return EVP_sha384();
    if (uri == "http://www.w3.org/2001/04/xmlenc#sha512") return EVP_sha512();
    return nullptr;
}

// Gives only the hash of an RSA signature method; whether the key really is RSA is checked apart
// from this, by the caller.
const EVP_MD* rsaSignatureMethod(std::string_view uri) {
    if (uri == "http://www.w3.org/2000/09/xmldsig#rsa-sha1") return EVP_sha1();
    if (uri == "http://www.w3.org/2001/04/xmldsig-more#rsa-sha256") return EVP_sha256();
    if (uri == "http://www.w3.org/2001/04/xmldsig-more#rsa-sha384") return EVP_sha384();
    if (uri == "http://www.w3.org/2001/04/xmldsig-more#rsa-sha512") return EVP_sha512();
    return nullptr;
}

// Null-safe; an element with no namespace never matches.
bool isDsig(const xmlNode* node, std::string_view name) {
    return node && node->type == XML_ELEMENT_NODE && node->ns && node->ns->href &&
           std::string_view(reinterpret_cast<const char*>(node->ns->href)) == kDsigNs &&
           std::string_view(reinterpret_cast<const char*>(node->name)) == name;
}

// The element children in order; any other element, text with something but blanks, or a
// second element of a kind that may occur once makes the form unusual.
const xmlNode* nextElement(const xmlNode* node) {
    // Returns the first element at or after `node`, skipping text, comments and other nodes;
    // nullptr at the end of the list.
    for (; node; node = node->next)
        if (node->type == XML_ELEMENT_NODE) return node;
    return nullptr;
}

// Reads only an attribute without a namespace. An absent attribute gives an empty string, which
// matches no algorithm URI, so the check fails.
std::string attribute(const xmlNode* node, const char* name) {
    xmlChar* value = xmlGetNoNsProp(node, reinterpret_cast<const xmlChar*>(name));
    if (!value) return {};
    std::string out(reinterpret_cast<const char*>(value));
    xmlFree(value);
    return out;
}

// Joins the node's direct text children with blanks, tabs and line ends dropped, so base64 that is
// wrapped over several lines decodes as one block. Child elements and non-text nodes add nothing.
std::string compactText(const xmlNode* node) {
    std::string out;
    for (const xmlNode* c = node ? node->children : nullptr; c; c = c->next) {
        if (c->type != XML_TEXT_NODE || !c->content) continue;
        for (const char* p = reinterpret_cast<const char*>(c->content); *p; ++p)
            if (*p != ' ' && *p != '\t' && *p != '\r' && *p != '\n') out += *p;
    }
    return out;
}

// The input must be unwrapped base64 whose length is a multiple of 4. EVP_DecodeBlock counts the
// bytes that padding stands for, so each trailing '=' takes one byte off: 8 chars ending in one
// '=' decode to 6 bytes, kept as 5.
std::optional<std::string> fromBase64(const std::string& text) {
    if (text.empty() || text.size() % 4 != 0) return std::nullopt;
    std::string out(text.size() / 4 * 3, '\0');
    const int n = EVP_DecodeBlock(reinterpret_cast<unsigned char*>(out.data()),
                                  reinterpret_cast<const unsigned char*>(text.data()), static_cast<int>(text.size()));
    if (n < 0) return std::nullopt;
    std::size_t length = static_cast<std::size_t>(n);
    for (std::size_t i = text.size(); i > 0 && text[i - 1] == '='; --i) --length;
    out.resize(length);
    return out;
}

// The context handed to libxml2's visibility callback.
struct VisibleSubtree {
    const xmlNode* apex;
};

// Inside the apex's subtree: the node itself for elements, text and the like; the element
// that holds it for attributes and namespace nodes.
int visible(void* data, xmlNodePtr node, xmlNodePtr parent) {
    // Walks up the parent links until it reaches the apex, so the cost grows with depth.
    // Attributes of ancestors see a parent outside the subtree, and so they stay out.
    const xmlNode* apex = static_cast<VisibleSubtree*>(data)->apex;
    const xmlNode* n = (node == nullptr || node->type == XML_NAMESPACE_DECL || node->type == XML_ATTRIBUTE_NODE)
                           ? parent
                           : node;
    for (; n; n = n->parent)
        if (n == apex) return 1;
    return 0;
}

// Lets unique_ptr free an EVP_MD_CTX.
struct MdCtxDeleter {
    void operator()(EVP_MD_CTX* c) const { EVP_MD_CTX_free(c); }
};

// The canonical form of `apex`'s subtree streamed into a digest (or signature check) context.
struct Sink {
    // `verify` picks the signature-check update over the plain digest update. `failed` records an
    // update error even if libxml2 does not report the write's -1.
    EVP_MD_CTX* ctx;
    bool verify;
    bool failed = false;
};

// Returning `len` tells libxml2 the whole chunk was taken; -1 makes the output buffer fail.
int writeToSink(void* context, const char* buffer, int len) {
    auto* sink = static_cast<Sink*>(context);
    const int ok = sink->verify ? EVP_DigestVerifyUpdate(sink->ctx, buffer, static_cast<std::size_t>(len))
                                : EVP_DigestUpdate(sink->ctx, buffer, static_cast<std::size_t>(len));
    if (ok != 1) sink->failed = true;
    return ok == 1 ? len : -1;
}

// The canonical bytes stream straight into the context and are never held in memory. The buffer is
// closed even after a failed run, and that close also flushes the bytes still pending into the
// sink.
bool canonicalInto(xmlDoc* doc, const xmlNode* apex, Canonical form, Sink& sink) {
    VisibleSubtree subtree{apex};
    xmlOutputBufferPtr out = xmlOutputBufferCreateIO(writeToSink, nullptr, &sink, nullptr);
    if (!out) return false;
    // No list of inclusive namespace prefixes is passed for the exclusive form.
    const int written = xmlC14NExecute(doc, visible, &subtree, form.mode, nullptr, form.comments ? 1 : 0, out);
    const int closed = xmlOutputBufferClose(out);
    return written >= 0 && closed >= 0 && !sink.failed;
}

} // namespace

// A document with an internal DTD subset is refused outright.
bool signatureConfirmed(xmlDoc* doc, const xmlNode* signature, const xmlNode* referenced, EVP_PKEY* key) {
    if (!doc || !signature || !referenced || !key || doc->intSubset) return false;
    // The referenced element must lie outside the signature, and the signature outside it,
    // so that the enveloped transform removes nothing from it.
    for (const xmlNode* n = signature; n; n = n->parent)
        if (n == referenced) return false;
    for (const xmlNode* n = referenced; n; n = n->parent)
        if (n == signature) return false;

    // Elements after SignatureValue, such as KeyInfo, are not looked at.
    const xmlNode* signedInfo = nextElement(signature->children);
    if (!isDsig(signedInfo, "SignedInfo")) return false;
    const xmlNode* c14n = nextElement(signedInfo->children);
    // A child element here, such as an InclusiveNamespaces list, makes the signature refused.
    if (!isDsig(c14n, "CanonicalizationMethod") || nextElement(c14n->children)) return false;
    const xmlNode* method = nextElement(c14n->next);
    if (!isDsig(method, "SignatureMethod") || nextElement(method->children)) return false;
    const xmlNode* reference = nextElement(method->next);
    // Reference must be the last element of SignedInfo.
    if (!isDsig(reference, "Reference") || nextElement(reference->next)) return false;
    const xmlNode* signatureValue = nextElement(signedInfo->next);
    if (!isDsig(signatureValue, "SignatureValue")) return false;

    const auto signedInfoForm = canonicalMethod(attribute(c14n, "Algorithm"));
    const EVP_MD* signatureDigest = rsaSignatureMethod(attribute(method, "Algorithm"));
    // The key must be RSA, whatever the method URI says.
    if (!signedInfoForm || !signatureDigest || EVP_PKEY_get_base_id(key) != EVP_PKEY_RSA) return false;

    // Reference: [Transforms], DigestMethod, DigestValue.
    const xmlNode* part = nextElement(reference->children);
    // The form used when there is no Transforms element.
    Canonical referenceForm{XML_C14N_1_0, false};
    if (isDsig(part, "Transforms")) {
        bool canonicalSeen = false;
        for (const xmlNode* t = nextElement(part->children); t; t = nextElement(t->next)) {
            if (!isDsig(t, "Transform") || nextElement(t->children)) return false;
            const std::string algorithm = attribute(t, "Algorithm");
            // Enveloped transforms may come only before the one canonical transform, and at most
            // one canonical transform is allowed. For example, [enveloped, exc-c14n] gives the
            // exclusive form; [c14n, enveloped] is refused, and so is an unknown URI.
            if (algorithm == "http://www.w3.org/2000/09/xmldsig#enveloped-signature" && !canonicalSeen) continue;
            const auto form = canonicalMethod(algorithm);
            if (!form || canonicalSeen) return false;
            referenceForm = *form;
            canonicalSeen = true;
        }
        part = nextElement(part->next);
    }
    // A reference by bare name leaves the comments out, whatever the transform says.
    referenceForm.comments = false;
    // DigestValue must follow DigestMethod and must end the Reference.
    if (!isDsig(part, "DigestMethod") || nextElement(part->children)) return false;
    const EVP_MD* digest = digestMethod(attribute(part, "Algorithm"));
    const xmlNode* digestValue = nextElement(part->next);
    if (!digest || !isDsig(digestValue, "DigestValue") || nextElement(digestValue->next)) return false;
    const auto expectedDigest = fromBase64(compactText(digestValue));
    const auto signatureBytes = fromBase64(compactText(signatureValue));
    if (!expectedDigest || !signatureBytes) return false;

    std::unique_ptr<EVP_MD_CTX, MdCtxDeleter> ctx(EVP_MD_CTX_new());
    if (!ctx || EVP_DigestInit_ex(ctx.get(), digest, nullptr) != 1) return false;
    Sink digestSink{ctx.get(), false};
    if (!canonicalInto(doc, referenced, referenceForm, digestSink)) return false;
    unsigned char computed[EVP_MAX_MD_SIZE];
    unsigned int computedSize = 0;
    if (EVP_DigestFinal_ex(ctx.get(), computed, &computedSize) != 1) return false;
    // A length mismatch fails before the bytes are compared: a SHA-1 result has 20 bytes, and a
    // SHA-256 DigestValue has 32.
    if (computedSize != expectedDigest->size() || std::memcmp(computed, expectedDigest->data(), computedSize) != 0)
        return false;

    std::unique_ptr<EVP_MD_CTX, MdCtxDeleter> verify(EVP_MD_CTX_new());
    // EVP_DigestVerify hashes with the signature method's digest and then checks the signature
    // with the key.
    if (!verify || EVP_DigestVerifyInit(verify.get(), nullptr, signatureDigest, nullptr, key) != 1) return false;
    Sink signatureSink{verify.get(), true};
    // SignedInfo uses its own CanonicalizationMethod, and keeps its comments when that URI asks
    // for them.
    if (!canonicalInto(doc, signedInfo, *signedInfoForm, signatureSink)) return false;
    // Both a mismatch (0) and an error (negative) give false.
    return EVP_DigestVerifyFinal(verify.get(), reinterpret_cast<const unsigned char*>(signatureBytes->data()),
                                 signatureBytes->size()) == 1;
}

namespace {

bool isPlainDsig(const plain_xml::Document& d, int e, std::string_view name) {
    // Safe on kNone. It compares the namespace the reader resolved, not the prefix.
    return e != plain_xml::Element::kNone && d.element(e).uri == kDsigNs && d.element(e).local == name;
}

// The element children of `e` in order (text between them is not looked at, as above).
bool elementChildren(const plain_xml::Document& d, int e, std::vector<int>& out) {
    // Clears `out` first, so a caller can reuse one vector; the result is always true.
    out.clear();
    for (int c = d.element(e).firstChild; c != plain_xml::Element::kNone; c = d.element(c).nextSibling)
        out.push_back(c);
    return true;
}

// Both inclusive 1.0 URIs are accepted: the plain reader refuses any document that holds a
// comment, so the two forms give the same bytes.
bool inclusiveWithoutExtras(std::string_view uri) {
    return uri == "http://www.w3.org/TR/2001/REC-xml-c14n-20010315" ||
           uri == "http://www.w3.org/TR/2001/REC-xml-c14n-20010315#WithComments";
}

// Shared by the two canonical passes of a call, and cleared before each one, so repeated calls on
// a thread reuse its capacity.
thread_local std::string tlsCanonical;

// The digests fetched once: a digest named anew on every call costs more than the digest of
// a whole document.
struct Digests {
    EVP_MD* sha1 = EVP_MD_fetch(nullptr, "SHA1", nullptr);
    EVP_MD* sha256 = EVP_MD_fetch(nullptr, "SHA256", nullptr);
    EVP_MD* sha384 = EVP_MD_fetch(nullptr, "SHA384", nullptr);
    EVP_MD* sha512 = EVP_MD_fetch(nullptr, "SHA512", nullptr);
    // Maps each legacy constant to its prefetched object; any other pointer passes through
    // unchanged.
    const EVP_MD* fetched(const EVP_MD* legacy) const {
        if (legacy == EVP_sha1()) return sha1;
        if (legacy == EVP_sha256()) return sha256;
        if (legacy == EVP_sha384()) return sha384;
        if (legacy == EVP_sha512()) return sha512;
        return legacy;
    }
};

const Digests& digests() {
    // A function-local static is built on first use, once, even when several threads call at the
    // same time.
    static const Digests d;
    return d;
}

// A verification context per key and thread, kept while the key is in use: documents of one
// signer verify one after the other without setting the key up each time.
class Verifiers {
public:
    ~Verifiers() { clear(); }
    // Searches by key address. At most 8 keys are kept; a ninth drops them all and starts over.
    EVP_PKEY_CTX* forKey(EVP_PKEY* key, const EVP_MD* md) {
        for (Entry& e : entries_)
            if (e.key == key) return ready(e, md) ? e.ctx : nullptr;
        if (entries_.size() >= 8) clear();
        EVP_PKEY_CTX* ctx = EVP_PKEY_CTX_new_from_pkey(nullptr, key, nullptr);
        // Sets the context up to verify with PKCS#1 v1.5 padding, which the RSA methods accepted
        // above use.
        if (!ctx || EVP_PKEY_verify_init(ctx) != 1 || EVP_PKEY_CTX_set_rsa_padding(ctx, RSA_PKCS1_PADDING) != 1) {
            EVP_PKEY_CTX_free(ctx);
            return nullptr;
        }
        EVP_PKEY_up_ref(key);  // held while cached, so that its address names it alone
        entries_.push_back({key, ctx, nullptr});
        return ready(entries_.back(), md) ? ctx : nullptr;
    }

private:
    struct Entry {
        EVP_PKEY* key;
        EVP_PKEY_CTX* ctx;
        const EVP_MD* md;
    };
    // Resets the signature digest only when it differs from the last one set, so calls for one
    // signer skip that step.
    static bool ready(Entry& e, const EVP_MD* md) {
        if (e.md == md) return true;
        if (EVP_PKEY_CTX_set_signature_md(e.ctx, md) != 1) return false;
        e.md = md;
        return true;
    }
    // Frees each context and drops the key reference taken in forKey.
    void clear() {
        for (Entry& e : entries_) {
            EVP_PKEY_CTX_free(e.ctx);
            EVP_PKEY_free(e.key);
        }
        entries_.clear();
    }
    std::vector<Entry> entries_;
};

// Each thread has its own contexts, freed when the thread ends.
thread_local Verifiers tlsVerifiers;

} // namespace

// Performs the same checks as signatureConfirmed over the plain tree, with one difference: only
// the inclusive 1.0 form is accepted, both for SignedInfo and for the Reference. The canonical
// method of the reader makes just that form. There is no DTD check, since the reader refuses any
// DOCTYPE.
bool plainSignatureConfirmed(const plain_xml::Document& d, int signature, int referenced, EVP_PKEY* key) {
    using plain_xml::Element;
    if (signature == Element::kNone || referenced == Element::kNone || !key) return false;
    for (int n = signature; n != Element::kNone; n = d.element(n).parent)
        if (n == referenced) return false;
    for (int n = referenced; n != Element::kNone; n = d.element(n).parent)
        if (n == signature) return false;

    std::vector<int> parts;
    elementChildren(d, signature, parts);
    // SignedInfo and SignatureValue must be the first two element children; any later ones are not
    // looked at.
    if (parts.size() < 2 || !isPlainDsig(d, parts[0], "SignedInfo") || !isPlainDsig(d, parts[1], "SignatureValue"))
        return false;
    const int signedInfo = parts[0];
    const int signatureValue = parts[1];
    std::vector<int> info;
    elementChildren(d, signedInfo, info);
    if (info.size() != 3 || !isPlainDsig(d, info[0], "CanonicalizationMethod") ||
        !isPlainDsig(d, info[1], "SignatureMethod") || !isPlainDsig(d, info[2], "Reference"))
        return false;
    if (d.element(info[0]).firstChild != Element::kNone || d.element(info[1]).firstChild != Element::kNone)
        return false;
    std::string scratch;
    // The view may point into `scratch`, so each result is used before the next call. An absent
    // attribute gives an empty view that matches no URI.
    auto algorithmOf = [&](int e) { return d.attributeView(e, "Algorithm", scratch).value_or(std::string_view()); };
    if (!inclusiveWithoutExtras(algorithmOf(info[0]))) return false;
    const EVP_MD* signatureDigest = rsaSignatureMethod(algorithmOf(info[1]));
    if (!signatureDigest || EVP_PKEY_get_base_id(key) != EVP_PKEY_RSA) return false;

    std::vector<int> ref;
    elementChildren(d, info[2], ref);
    std::size_t at = 0;
    // Transforms is optional; `at` then moves past it to DigestMethod.
    if (at < ref.size() && isPlainDsig(d, ref[at], "Transforms")) {
        std::vector<int> transforms;
        elementChildren(d, ref[at], transforms);
        bool canonicalSeen = false;
        for (const int t : transforms) {
            if (!isPlainDsig(d, t, "Transform") || d.element(t).firstChild != Element::kNone) return false;
            const std::string_view algorithm = algorithmOf(t);
            if (algorithm == "http://www.w3.org/2000/09/xmldsig#enveloped-signature" && !canonicalSeen) continue;
            if (!inclusiveWithoutExtras(algorithm) || canonicalSeen) return false;
            canonicalSeen = true;
        }
        ++at;
    }
    // With Transforms, the Reference must have exactly 3 element children; without it, 2.
    // DigestValue and SignatureValue must hold text only.
    if (ref.size() != at + 2 || !isPlainDsig(d, ref[at], "DigestMethod") || !isPlainDsig(d, ref[at + 1], "DigestValue") ||
        d.element(ref[at]).firstChild != Element::kNone || d.element(ref[at + 1]).firstChild != Element::kNone ||
        d.element(signatureValue).firstChild != Element::kNone)
        return false;
    const EVP_MD* digest = digestMethod(algorithmOf(ref[at]));
    if (!digest) return false;
    // These objects stand in for the legacy constants, so OpenSSL does not look the digest up
    // again on each call.
    digest = digests().fetched(digest);
    signatureDigest = digests().fetched(signatureDigest);
    // The fast path copies the bytes as written when they need no decoding; otherwise it takes the
    // decoded text and drops blanks.
    auto compact = [&](int e) {
        if (auto raw = d.compactLeafText(e)) return std::string(*raw);
        std::string text = d.text(e);
        std::erase_if(text, [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; });
        return text;
    };
    const auto expectedDigest = fromBase64(compact(ref[at + 1]));
    const auto signatureBytes = fromBase64(compact(signatureValue));
    if (!expectedDigest || !signatureBytes) return false;

    std::string& canonical = tlsCanonical;
    canonical.clear();
    // Inherited namespaces are declared on the apex. False when a namespace cannot be put in
    // canonical form; the signature is then refused.
    if (!d.canonical(referenced, canonical)) return false;
    unsigned char computed[EVP_MAX_MD_SIZE];
    unsigned int computedSize = 0;
    if (EVP_Digest(canonical.data(), canonical.size(), computed, &computedSize, digest, nullptr) != 1) return false;
    if (computedSize != expectedDigest->size() || std::memcmp(computed, expectedDigest->data(), computedSize) != 0)
        return false;

    canonical.clear();
    // SignedInfo is hashed with the signature method's digest. EVP_PKEY_verify then checks that
    // hash against the signature, under the digest set on the context.
    if (!d.canonical(signedInfo, canonical)) return false;
    unsigned char signedDigest[EVP_MAX_MD_SIZE];
    unsigned int signedDigestSize = 0;
    if (EVP_Digest(canonical.data(), canonical.size(), signedDigest, &signedDigestSize, signatureDigest, nullptr) != 1)
        return false;
    // A null context, when setup failed, makes the result false.
    EVP_PKEY_CTX* verify = tlsVerifiers.forKey(key, signatureDigest);
    return verify && EVP_PKEY_verify(verify, reinterpret_cast<const unsigned char*>(signatureBytes->data()),
                                     signatureBytes->size(), signedDigest, signedDigestSize) == 1;
}

} // namespace quiral::nfe
