#include "nfe/nfe_file_loader.h"

#include <stdexcept>

namespace quiral::nfe {

bool loadNfeFile(TNotasFiscais& notas, const std::string& path) {
    notas.Clear();
#ifdef QUIRAL_NFE_HAS_XML_READER
    return notas.LoadFromFile(path, false);
#else
    (void)path;
    throw std::runtime_error("Leitura de XML indisponível nesta versão");
#endif
}

} // namespace quiral::nfe
