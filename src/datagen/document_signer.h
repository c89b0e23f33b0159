#pragma once

// Signs the generated NF-e and NFC-e documents the way an emitter does: an enveloped XML
// signature (inclusive C14N, RSA-SHA1, SHA-1 digest) over infNFe, with a self-signed test
// certificate in KeyInfo, and the protocol's digVal set to the signed digest.

#include <ctime>
#include <memory>
#include <string>
#include <string_view>

namespace quiral::datagen {

class TestSigner {
public:
    // A new RSA key (small: test documents only) and a self-signed certificate valid between
    // the two instants.
    TestSigner(std::time_t notBefore, std::time_t notAfter);
    ~TestSigner();
    TestSigner(const TestSigner&) = delete;
    TestSigner& operator=(const TestSigner&) = delete;

    // The signer of every generated document, made once per process; its certificate is
    // valid from 2000 to 2049.
    static const TestSigner& standard();

    struct Signed {
        std::string signature;    // the Signature element
        std::string digestValue;  // base64 SHA-1 of the canonical infNFe
    };
    // Signs one infNFe element as written by the generator (its namespace inherited from the
    // NFe element, no comments, no blanks between elements). `prefix` ("ds") writes the
    // signature's elements with that namespace prefix instead of a default namespace.
    Signed sign(std::string_view infNFeElement, std::string_view prefix = {}) const;

    // Every document of an NF-e text signed: the Signature inserted before each </NFe>,
    // and the first <digVal></digVal> after it (the protocol's) filled with the digest.
    std::string signDocuments(std::string xml, std::string_view prefix = {}) const;

    const std::string& certificateBase64() const;

    // The text with every Signature element removed and every digVal emptied, ready to be
    // edited and signed again.
    static std::string withoutSignatures(std::string xml);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

} // namespace quiral::datagen
