#pragma once

#include <filesystem>
#include <string>

#include "datagen/generator.h"

namespace quiral::datagen {

// The documents of a generated folder made unauthentic on purpose (file names).
struct AuthenticityPlants {
    std::string altered;          // its total raised after signing
    std::string foreignProtocol;  // its protocol's digVal and nProt are another document's
    std::string unsignedFile;     // its signature removed
};

// Plants the three cases in `folder` among the documents of `manifest`, without changing
// anything the comparison reads: the altered document is one whose total already differs
// from its sale (it is signed with the sale's total and then given its own back), the other
// two agree with their sales. Throws std::runtime_error when the manifest lacks such documents.
AuthenticityPlants plantAuthenticityCases(const std::filesystem::path& folder, const Manifest& manifest);

} // namespace quiral::datagen
