#include "nfe/signed_bytes_check.h"

#include <libxml/c14n.h>
#include <libxml/xmlIO.h>

#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace quiral::nfe {
namespace {

constexpr std::string_view kDsigNs = "http://www.w3.org/2000/09/xmldsig#";

struct Canonical {
    int mode;
    bool comments;
};

std::optional<Canonical> canonicalMethod(std::string_view uri) {
    if (uri == "http://www.w3.org/TR/2001/REC-xml-c14n-20010315") return Canonical{XML_C14N_1_0, false};
    if (uri == "http://www.w3.org/TR/2001/REC-xml-c14n-20010315#WithComments") return Canonical{XML_C14N_1_0, true};
    if (uri == "http://www.w3.org/2006/12/xml-c14n11") return Canonical{XML_C14N_1_1, false};
    if (uri == "http://www.w3.org/2006/12/xml-c14n11#WithComments") return Canonical{XML_C14N_1_1, true};
    if (uri == "http://www.w3.org/2001/10/xml-exc-c14n#") return Canonical{XML_C14N_EXCLUSIVE_1_0, false};
    if (uri == "http://www.w3.org/2001/10/xml-exc-c14n#WithComments") return Canonical{XML_C14N_EXCLUSIVE_1_0, true};
    return std::nullopt;
}

const EVP_MD* digestMethod(std::string_view uri) {
    if (uri == "http://www.w3.org/2000/09/xmldsig#sha1") return EVP_sha1();
    if (uri == "http://www.w3.org/2001/04/xmlenc#sha256") return EVP_sha256();
    if (uri == "http://www.w3.org/2001/04/xmldsig-more#sha384") return EVP_sha384();
    if (uri == "http://www.w3.org/2001/04/xmlenc#sha512") return EVP_sha512();
    return nullptr;
}

const EVP_MD* rsaSignatureMethod(std::string_view uri) {
    if (uri == "http://www.w3.org/2000/09/xmldsig#rsa-sha1") return EVP_sha1();
    if (uri == "http://www.w3.org/2001/04/xmldsig-more#rsa-sha256") return EVP_sha256();
    if (uri == "http://www.w3.org/2001/04/xmldsig-more#rsa-sha384") return EVP_sha384();
    if (uri == "http://www.w3.org/2001/04/xmldsig-more#rsa-sha512") return EVP_sha512();
    return nullptr;
}

bool isDsig(const xmlNode* node, std::string_view name) {
    return node && node->type == XML_ELEMENT_NODE && node->ns && node->ns->href &&
           std::string_view(reinterpret_cast<const char*>(node->ns->href)) == kDsigNs &&
           std::string_view(reinterpret_cast<const char*>(node->name)) == name;
}

// The element children in order; any other element, text with something but blanks, or a
// second element of a kind that may occur once makes the form unusual.
const xmlNode* nextElement(const xmlNode* node) {
    for (; node; node = node->next)
        if (node->type == XML_ELEMENT_NODE) return node;
    return nullptr;
}

std::string attribute(const xmlNode* node, const char* name) {
    xmlChar* value = xmlGetNoNsProp(node, reinterpret_cast<const xmlChar*>(name));
    if (!value) return {};
    std::string out(reinterpret_cast<const char*>(value));
    xmlFree(value);
    return out;
}

std::string compactText(const xmlNode* node) {
    std::string out;
    for (const xmlNode* c = node ? node->children : nullptr; c; c = c->next) {
        if (c->type != XML_TEXT_NODE || !c->content) continue;
        for (const char* p = reinterpret_cast<const char*>(c->content); *p; ++p)
            if (*p != ' ' && *p != '\t' && *p != '\r' && *p != '\n') out += *p;
    }
    return out;
}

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

struct VisibleSubtree {
    const xmlNode* apex;
};

// Inside the apex's subtree: the node itself for elements, text and the like; the element
// that holds it for attributes and namespace nodes.
int visible(void* data, xmlNodePtr node, xmlNodePtr parent) {
    const xmlNode* apex = static_cast<VisibleSubtree*>(data)->apex;
    const xmlNode* n = (node == nullptr || node->type == XML_NAMESPACE_DECL || node->type == XML_ATTRIBUTE_NODE)
                           ? parent
                           : node;
    for (; n; n = n->parent)
        if (n == apex) return 1;
    return 0;
}

struct MdCtxDeleter {
    void operator()(EVP_MD_CTX* c) const { EVP_MD_CTX_free(c); }
};

// The canonical form of `apex`'s subtree streamed into a digest (or signature check) context.
struct Sink {
    EVP_MD_CTX* ctx;
    bool verify;
    bool failed = false;
};

int writeToSink(void* context, const char* buffer, int len) {
    auto* sink = static_cast<Sink*>(context);
    const int ok = sink->verify ? EVP_DigestVerifyUpdate(sink->ctx, buffer, static_cast<std::size_t>(len))
                                : EVP_DigestUpdate(sink->ctx, buffer, static_cast<std::size_t>(len));
    if (ok != 1) sink->failed = true;
    return ok == 1 ? len : -1;
}

bool canonicalInto(xmlDoc* doc, const xmlNode* apex, Canonical form, Sink& sink) {
    VisibleSubtree subtree{apex};
    xmlOutputBufferPtr out = xmlOutputBufferCreateIO(writeToSink, nullptr, &sink, nullptr);
    if (!out) return false;
    const int written = xmlC14NExecute(doc, visible, &subtree, form.mode, nullptr, form.comments ? 1 : 0, out);
    const int closed = xmlOutputBufferClose(out);
    return written >= 0 && closed >= 0 && !sink.failed;
}

} // namespace

bool signatureConfirmed(xmlDoc* doc, const xmlNode* signature, const xmlNode* referenced, EVP_PKEY* key) {
    if (!doc || !signature || !referenced || !key || doc->intSubset) return false;
    // The referenced element must lie outside the signature, and the signature outside it,
    // so that the enveloped transform removes nothing from it.
    for (const xmlNode* n = signature; n; n = n->parent)
        if (n == referenced) return false;
    for (const xmlNode* n = referenced; n; n = n->parent)
        if (n == signature) return false;

    const xmlNode* signedInfo = nextElement(signature->children);
    if (!isDsig(signedInfo, "SignedInfo")) return false;
    const xmlNode* c14n = nextElement(signedInfo->children);
    if (!isDsig(c14n, "CanonicalizationMethod") || nextElement(c14n->children)) return false;
    const xmlNode* method = nextElement(c14n->next);
    if (!isDsig(method, "SignatureMethod") || nextElement(method->children)) return false;
    const xmlNode* reference = nextElement(method->next);
    if (!isDsig(reference, "Reference") || nextElement(reference->next)) return false;
    const xmlNode* signatureValue = nextElement(signedInfo->next);
    if (!isDsig(signatureValue, "SignatureValue")) return false;

    const auto signedInfoForm = canonicalMethod(attribute(c14n, "Algorithm"));
    const EVP_MD* signatureDigest = rsaSignatureMethod(attribute(method, "Algorithm"));
    if (!signedInfoForm || !signatureDigest || EVP_PKEY_get_base_id(key) != EVP_PKEY_RSA) return false;

    // Reference: [Transforms], DigestMethod, DigestValue.
    const xmlNode* part = nextElement(reference->children);
    Canonical referenceForm{XML_C14N_1_0, false};
    if (isDsig(part, "Transforms")) {
        bool canonicalSeen = false;
        for (const xmlNode* t = nextElement(part->children); t; t = nextElement(t->next)) {
            if (!isDsig(t, "Transform") || nextElement(t->children)) return false;
            const std::string algorithm = attribute(t, "Algorithm");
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
    if (computedSize != expectedDigest->size() || std::memcmp(computed, expectedDigest->data(), computedSize) != 0)
        return false;

    std::unique_ptr<EVP_MD_CTX, MdCtxDeleter> verify(EVP_MD_CTX_new());
    if (!verify || EVP_DigestVerifyInit(verify.get(), nullptr, signatureDigest, nullptr, key) != 1) return false;
    Sink signatureSink{verify.get(), true};
    if (!canonicalInto(doc, signedInfo, *signedInfoForm, signatureSink)) return false;
    return EVP_DigestVerifyFinal(verify.get(), reinterpret_cast<const unsigned char*>(signatureBytes->data()),
                                 signatureBytes->size()) == 1;
}

} // namespace quiral::nfe
