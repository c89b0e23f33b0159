#include "nfe/file_bytes.h"

#include <filesystem>
#include <fstream>
#include <stdexcept>

namespace quiral::nfe {

std::string readFileBytes(const std::string& path) {
    std::ifstream arquivo(path, std::ios::binary);
    if (!arquivo.is_open()) throw std::runtime_error("Não foi possível abrir o arquivo " + path);
    std::string bytes;
    std::error_code erro;
    const auto tamanho = std::filesystem::file_size(path, erro);
    if (!erro && tamanho < (std::uintmax_t{1} << 31)) {
        bytes.resize(static_cast<std::size_t>(tamanho));
        arquivo.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        bytes.resize(static_cast<std::size_t>(arquivo.gcount()));
    }
    // Whatever the size said, the file is read to its end.
    char bloco[65536];
    while (arquivo.read(bloco, sizeof bloco) || arquivo.gcount() > 0)
        bytes.append(bloco, static_cast<std::size_t>(arquivo.gcount()));
    if (arquivo.bad()) throw std::runtime_error("Não foi possível ler o arquivo " + path);
    return bytes;
}

} // namespace quiral::nfe
