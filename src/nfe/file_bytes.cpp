#include "nfe/file_bytes.h"

#include <cstdio>
#include <memory>
#include <stdexcept>

namespace quiral::nfe {

std::string readFileBytes(const std::string& path) {
    struct Fecha {
        void operator()(std::FILE* f) const { std::fclose(f); }
    };
    const std::unique_ptr<std::FILE, Fecha> arquivo(std::fopen(path.c_str(), "rb"));
    if (!arquivo) throw std::runtime_error("Não foi possível abrir o arquivo " + path);
    std::string bytes;
    // The size the file has now, when it can be told; the file is read to its end anyway.
    if (std::fseek(arquivo.get(), 0, SEEK_END) == 0) {
        const long tamanho = std::ftell(arquivo.get());
        if (tamanho > 0 && tamanho < (1L << 30)) bytes.reserve(static_cast<std::size_t>(tamanho) + 1);
        std::rewind(arquivo.get());
    }
    char bloco[16384];
    for (;;) {
        if (bytes.capacity() > bytes.size()) {
            // Straight into the string's spare room.
            const std::size_t antes = bytes.size();
            bytes.resize(bytes.capacity());
            const std::size_t lidos = std::fread(bytes.data() + antes, 1, bytes.size() - antes, arquivo.get());
            bytes.resize(antes + lidos);
            if (lidos == 0) break;
        } else {
            const std::size_t lidos = std::fread(bloco, 1, sizeof bloco, arquivo.get());
            if (lidos == 0) break;
            bytes.append(bloco, lidos);
        }
    }
    if (std::ferror(arquivo.get())) throw std::runtime_error("Não foi possível ler o arquivo " + path);
    return bytes;
}

} // namespace quiral::nfe
