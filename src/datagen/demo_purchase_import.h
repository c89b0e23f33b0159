#pragma once

// The NF-e purchase import's part of the demo installation.

#include <filesystem>
#include <string>

#include "datagen/sale.h"
#include "db/firebird.h"

namespace quiral::datagen {

// Enables the import in the installation file, writes a few supplier NF-e files (XML and
// TXT) addressed to `company` into `nfeFolder`, and gives the ERP the tax-rate and CFOP
// conversion rows the import reads.
void addPurchaseImportDemo(const std::filesystem::path& installationFile, const std::filesystem::path& nfeFolder,
                           const std::string& erpDatabase, const Emitter& company, std::uint64_t seed,
                           const db::Credentials& credentials);

} // namespace quiral::datagen
