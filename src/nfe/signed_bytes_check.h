#pragma once

// The quick confirmation of an enveloped signature of the usual form: the referenced element
// and SignedInfo canonicalised straight from the parsed tree, the digest compared and the
// signature value verified with the certificate's key, without the XML security library's
// transform chain. It only ever confirms: a signature of any other form, or one that does not
// verify, is left to the full check, which gives the verdict and its reason.

#include <libxml/tree.h>
#include <openssl/evp.h>

#include "nfe/plain_xml.h"

namespace quiral::nfe {

// True when `signature` (a ds:Signature whose single Reference points at `referenced`, an
// element outside the signature) verifies with `key`: the digest of `referenced` equals its
// DigestValue and SignatureValue verifies over the canonical SignedInfo. False when it does
// not, or when the signature uses anything but inclusive or exclusive (without prefix list)
// canonical XML, the enveloped transform, SHA-1/SHA-2 digests and RSA with those.
bool signatureConfirmed(xmlDoc* doc, const xmlNode* signature, const xmlNode* referenced, EVP_PKEY* key);

// The same from the file's own bytes, for the plainest form only: inclusive canonical XML
// 1.0 (the enveloped transform allowed, the signature outside the referenced element),
// SHA-1/SHA-2 digests and RSA. Both canonical forms are written from the strict reader's tree,
// which holds no comment, processing instruction or CDATA.
bool plainSignatureConfirmed(const plain_xml::Document& d, int signature, int referenced, EVP_PKEY* key);

} // namespace quiral::nfe
