#pragma once

#include <string>

namespace quiral::nfe {

// Every byte of a file, read once. A file that cannot be opened raises std::runtime_error
// "Não foi possível abrir o arquivo <path>", one that cannot be read "Não foi possível ler o
// arquivo <path>".
std::string readFileBytes(const std::string& path);

} // namespace quiral::nfe
