#pragma once

#include <string>

#include "datagen/sale.h"

namespace quiral::datagen {

// The processed NFC-e (nfeProc: NFe version 4.00 with its authorisation protNFe) of a
// document, as UTF-8 text with an XML declaration. Amounts are written with '.' and two
// decimals, quantities with four; date-times carry the -03:00 offset. The document is signed
// by the test signer and its protocol carries the signed digest.
std::string renderNfceXml(const Document& document, const Emitter& emitter);

// "<access key>-procNFe.xml": names sort by month, emitter, series and number.
std::string nfceFileName(const Document& document);

} // namespace quiral::datagen
