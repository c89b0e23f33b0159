#include "nfe/file_bytes.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <stdexcept>

#include "core/system_error_text.h"

namespace quiral::nfe {

namespace {

class Descritor {
public:
    explicit Descritor(int fd) : fd_(fd) {}
    ~Descritor() {
        if (fd_ >= 0) ::close(fd_);
    }
    Descritor(const Descritor&) = delete;
    Descritor& operator=(const Descritor&) = delete;
    int get() const { return fd_; }

private:
    int fd_;
};

[[noreturn]] void erroAbrir(const std::string& path, int erro) {
    throw std::runtime_error("Não foi possível abrir o arquivo " + path + ": " + systemErrorText(erro));
}

// Reads to the end of the file; `tamanho` is the size of an ordinary file as it is now (0 when
// unknown or not an ordinary file), and the file is read to its end anyway. A read that gives
// fewer bytes than asked for, with that size read, has reached the end.
std::string leAteOFim(int fd, const std::string& path, std::size_t tamanho) {
    std::string bytes;
    // One byte more than the size, so that the first read of an unchanged file is not full
    // and tells that it reached the end.
    bytes.resize(tamanho > 0 && tamanho < (std::size_t{1} << 30) ? tamanho + 1 : 16384);
    std::size_t lidos = 0;
    for (;;) {
        if (lidos == bytes.size()) bytes.resize(bytes.size() * 2);
        const ssize_t n = ::read(fd, bytes.data() + lidos, bytes.size() - lidos);
        if (n < 0) {
            if (errno == EINTR) continue;
            // A folder opens like a file and fails only on the first read.
            throw std::runtime_error("Não foi possível ler o arquivo " + path + ": " + systemErrorText(errno));
        }
        if (n == 0) break;
        const bool curta = static_cast<std::size_t>(n) < bytes.size() - lidos;
        lidos += static_cast<std::size_t>(n);
        if (curta && tamanho > 0 && lidos == tamanho) break;
    }
    bytes.resize(lidos);
    return bytes;
}

} // namespace

std::string readFileBytes(const std::string& path) {
    const Descritor arquivo(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (arquivo.get() < 0) erroAbrir(path, errno);
    struct stat info {};
    const std::size_t tamanho =
        ::fstat(arquivo.get(), &info) == 0 && S_ISREG(info.st_mode) ? static_cast<std::size_t>(info.st_size) : 0;
    return leAteOFim(arquivo.get(), path, tamanho);
}

std::optional<std::string> readRegularFileBytes(const std::string& path) {
    // Without blocking on a pipe or a device, which is not read anyway.
    const Descritor arquivo(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    if (arquivo.get() < 0) {
        const int erro = errno;
        struct stat info {};
        // Only an ordinary file that exists is reported as unreadable.
        if (::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode)) erroAbrir(path, erro);
        return std::nullopt;
    }
    struct stat info {};
    if (::fstat(arquivo.get(), &info) != 0 || !S_ISREG(info.st_mode)) return std::nullopt;
    // Reads of an ordinary file do not block; the flag changes nothing for them.
    return leAteOFim(arquivo.get(), path, static_cast<std::size_t>(info.st_size));
}

} // namespace quiral::nfe
