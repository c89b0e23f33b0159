#pragma once

// The quick confirmation of an enveloped signature of the usual form: the referenced element
// and SignedInfo canonicalised straight from the parsed tree, the digest compared and the
// signature value verified with the certificate's key, without the XML security library's
// transform chain. It only ever confirms: a signature of any other form, or one that does not
// verify, is left to the full check, which gives the verdict and its reason.

#include <libxml/tree.h>
#include <openssl/evp.h>

namespace quiral::nfe {

// True when `signature` (a ds:Signature whose single Reference points at `referenced`, an
// element outside the signature) verifies with `key`: the digest of `referenced` equals its
// DigestValue and SignatureValue verifies over the canonical SignedInfo. False when it does
// not, or when the signature uses anything but inclusive or exclusive (without prefix list)
// canonical XML, the enveloped transform, SHA-1/SHA-2 digests and RSA with those.
bool signatureConfirmed(xmlDoc* doc, const xmlNode* signature, const xmlNode* referenced, EVP_PKEY* key);

} // namespace quiral::nfe
