#pragma once

// Which ERP database a command works on, chosen as the program does at start: while the company
// registry exists, the company named (its number in the registry or its name) or the only one,
// connected as nivo_ip:nivo_db; without a registry, "DADOS"/"Caminho_Dados" of the settings
// file.

#include <stdexcept>
#include <string>

#include "core/paths.h"

namespace quiral::registry {

// A choice that cannot be made; the message names what is missing and what there is.
class ErpChoiceError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// `company`: empty, a registry id, or a company's razão social or nome fantasia (any letter
// case). Throws ErpChoiceError (and the registry's own errors when it cannot be read).
std::string chooseErpDatabase(const InstallationPaths& paths, const std::string& company);

} // namespace quiral::registry
