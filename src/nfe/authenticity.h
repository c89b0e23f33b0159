#pragma once

// Whether each NF-e document of a file is the one that was signed and authorised: the XML
// signature over infNFe (checked with the certificate the document carries), the protocol's
// digVal and chNFe, the access key's check digit and fields, and the certificate's validity
// on the emission date. The chain of the certificate is not checked.

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quiral::nfe {

enum class SignatureStatus {
    Valid,     // the digest and the signature value verify
    Altered,   // the digest of infNFe differs from the signed DigestValue
    Invalid,   // the signature value does not verify, or the signature cannot be checked
    Unsigned,  // no signature (a TXT file never has one)
};

// The one verdict shown for a document, the worst of its findings.
enum class AuthenticityVerdict {
    Valid,
    Altered,
    InvalidSignature,
    ProtocolMismatch,
    AccessKeyMismatch,
    Unsigned,
};

inline constexpr std::string_view kSignatureScopeNote = "assinatura conferida com o certificado do próprio documento";
inline constexpr std::string_view kCertificateOutsideValidity = "Certificado fora da validade na emissão";

// "Assinatura válida", "Alterado após a assinatura", ...
std::string_view verdictText(AuthenticityVerdict verdict);

struct DocumentAuthenticity {
    std::string accessKey;           // infNFe/@Id without its "NFe" prefix
    SignatureStatus signature = SignatureStatus::Unsigned;
    std::string signatureProblem;    // why the signature is not valid (empty when it is)
    std::string protocolProblem;     // empty: the protocol matches, or there is none
    std::string accessKeyField;      // the first field of the key that differs; empty: it matches
    std::string accessKeyProblem;
    bool certificateOutsideValidity = false;  // a warning only

    AuthenticityVerdict verdict() const;
    // Every finding but the verdict itself, in Portuguese, joined by " / "; empty for a valid
    // document without warnings.
    std::string detail() const;
    bool valid() const { return verdict() == AuthenticityVerdict::Valid; }
    bool operator==(const DocumentAuthenticity&) const = default;
};

// Checks documents. One checker serves any number of threads at once; certificates already
// read are kept (by their encoded text) so the documents of one signer parse it once.
class AuthenticityChecker {
public:
    AuthenticityChecker();
    ~AuthenticityChecker();
    AuthenticityChecker(const AuthenticityChecker&) = delete;
    AuthenticityChecker& operator=(const AuthenticityChecker&) = delete;

    // One result per NF-e document of the file, in file order (a TXT-layout file gives one
    // unsigned result). An XML text that is not well formed gives one invalid result per
    // document it seems to hold.
    std::vector<DocumentAuthenticity> checkBytes(std::string_view bytes) const;
    // The two ways checkBytes takes, apart (for the tests that hold them equal): straight from
    // the bytes, which answers only when the file is in the plain form and every document's
    // signature verifies; and the full parser with the XML security library, which always answers.
    std::optional<std::vector<DocumentAuthenticity>> checkPlainBytes(std::string_view bytes) const;
    std::vector<DocumentAuthenticity> checkParsedBytes(std::string_view bytes) const;
    // Raises std::runtime_error naming the file when it cannot be read.
    std::vector<DocumentAuthenticity> checkFile(const std::string& path) const;

    std::size_t cachedCertificates() const;

    struct Impl;

private:
    std::unique_ptr<Impl> impl_;
};

} // namespace quiral::nfe
