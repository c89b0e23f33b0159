#pragma once

#include <string>

namespace quiral::nfe {

// Every byte of a file, read once. A file that cannot be opened raises std::runtime_error
// "Não foi possível abrir o arquivo <path>: <reason>", one that cannot be read (a folder, for
// one) "Não foi possível ler o arquivo <path>: <reason>", the reason in Portuguese.
std::string readFileBytes(const std::string& path);

} // namespace quiral::nfe
