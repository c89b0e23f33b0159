/*
 * Turns an errno value into the short Portuguese reason shown to the operator. It names the common
 * file failures and falls back to the C library's strerror text for any other number.
 */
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
    case EEXIST: return "já existe";
    case ENOTEMPTY: return "a pasta não está vazia";
    case EBUSY: return "em uso por outro programa";
    case EXDEV: return "origem e destino em discos diferentes";
#ifdef EDQUOT
    // EDQUOT is not defined on every platform, so this case is compiled only where the header
    // provides it.
    case EDQUOT: return "cota de disco esgotada";
#endif
    default: return std::strerror(errorNumber);
    }
}

} // namespace quiral
