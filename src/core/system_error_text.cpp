#include "core/system_error_text.h"

#include <cerrno>
#include <cstring>

namespace quiral {

std::string systemErrorText(int errorNumber) {
    switch (errorNumber) {
    case EACCES:
    case EPERM: return "permissão negada";
    case ENOENT: return "arquivo ou pasta não encontrado";
    case EISDIR: return "é uma pasta, não um arquivo";
    case ENOTDIR: return "parte do caminho não é uma pasta";
    case ENAMETOOLONG: return "nome longo demais";
    case ELOOP: return "links simbólicos demais no caminho";
    case EMFILE:
    case ENFILE: return "arquivos abertos demais";
    case ENOMEM: return "memória insuficiente";
    case ENOSPC: return "sem espaço no disco";
    case EROFS: return "sistema de arquivos somente leitura";
    case EIO: return "erro de leitura no dispositivo";
    default: return std::strerror(errorNumber);
    }
}

} // namespace quiral
