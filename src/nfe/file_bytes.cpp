#include "nfe/file_bytes.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <stdexcept>
#include <string_view>

#include "core/system_error_text.h"
#include "nfe/ring_reads.h"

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

[[noreturn]] void openError(const std::string& path, int error) {
    throw std::runtime_error("Não foi possível abrir o arquivo " + path + ": " + systemErrorText(error));
}

// Reads to the end of the file into `bytes` from its start, growing it as needed, and returns
// the count read; bytes beyond the count are left as they were. `size` is the size of an
// ordinary file as it is now (0 when unknown or not an ordinary file), and the file is read to
// its end anyway. A read that gives fewer bytes than asked for, with that size read, has
// reached the end.
std::size_t readToEnd(int fd, const std::string& path, std::size_t size, std::string& bytes) {
    // One byte more than the size, so that the first read of an unchanged file is not full
    // and tells that it reached the end.
    const std::size_t first = size > 0 && size < (std::size_t{1} << 30) ? size + 1 : 16384;
    if (bytes.size() < first) bytes.resize(first);
    std::size_t readCount = 0;
    for (;;) {
        if (readCount == bytes.size()) bytes.resize(bytes.size() * 2);
        const ssize_t n = ::read(fd, bytes.data() + readCount, bytes.size() - readCount);
        if (n < 0) {
            if (errno == EINTR) continue;
            // A folder opens like a file and fails only on the first read.
            throw std::runtime_error("Não foi possível ler o arquivo " + path + ": " + systemErrorText(errno));
        }
        if (n == 0) break;
        const bool curta = static_cast<std::size_t>(n) < bytes.size() - readCount;
        readCount += static_cast<std::size_t>(n);
        if (curta && size > 0 && readCount == size) break;
    }
    return readCount;
}

std::string readToEnd(int fd, const std::string& path, std::size_t size) {
    std::string bytes;
    bytes.resize(readToEnd(fd, path, size, bytes));
    return bytes;
}

} // namespace

std::string readFileBytes(const std::string& path) {
    const Descritor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (file.get() < 0) openError(path, errno);
    struct stat info {};
    const std::size_t size =
        ::fstat(file.get(), &info) == 0 && S_ISREG(info.st_mode) ? static_cast<std::size_t>(info.st_size) : 0;
    return readToEnd(file.get(), path, size);
}

namespace {

// readRegularFileBytes for `name` in the folder open as `folder` (AT_FDCWD: the working
// folder), into `bytes`; `path` names the file in messages. The count read, or nullopt.
std::optional<std::size_t> readRegularAt(int folder, const char* name, const std::string& path, std::string& bytes) {
    // Without blocking on a pipe or a device, which is not read anyway.
    const Descritor file(::openat(folder, name, O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    if (file.get() < 0) {
        const int error = errno;
        struct stat info {};
        // Only an ordinary file that exists is reported as unreadable.
        if (::fstatat(folder, name, &info, 0) == 0 && S_ISREG(info.st_mode)) openError(path, error);
        return std::nullopt;
    }
    struct stat info {};
    if (::fstat(file.get(), &info) != 0 || !S_ISREG(info.st_mode)) return std::nullopt;
    // Reads of an ordinary file do not block; the flag changes nothing for them.
    return readToEnd(file.get(), path, static_cast<std::size_t>(info.st_size), bytes);
}

} // namespace

std::optional<std::string> readRegularFileBytes(const std::string& path) {
    std::string bytes;
    const std::optional<std::size_t> count = readRegularAt(AT_FDCWD, path.c_str(), path, bytes);
    if (!count) return std::nullopt;
    bytes.resize(*count);
    return bytes;
}

namespace {
// Each file read ahead has this much room: an NFC-e takes a few kilobytes, and a larger file
// is read as usual.
constexpr std::size_t kAheadRoom = std::size_t{64} << 10;
} // namespace

FolderFiles::FolderFiles() = default;

FolderFiles::~FolderFiles() {
    if (folderFd_ >= 0) ::close(folderFd_);
}

bool FolderFiles::openFolder(std::string_view folderPath) {
    if (folderPath != folder_ || folderFd_ < 0) {
        if (folderFd_ >= 0) ::close(folderFd_);
        folder_.assign(folderPath);
        folderFd_ = ::open(folder_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    }
    return folderFd_ >= 0;
}

void FolderFiles::readAhead(std::span<const std::filesystem::path> paths) {
    ahead_.clear();
    aheadNext_ = 0;
    if (!ringTried_) {
        ringTried_ = true;
        ring_ = RingReads::open(static_cast<unsigned>(kAheadFiles));
    }
    if (!ring_) return;
    std::vector<const char*> names;
    std::string_view folder;
    for (const std::filesystem::path& path : paths.first(std::min(paths.size(), kAheadFiles))) {
        const std::string& text = path.native();
        const std::size_t slash = text.rfind('/');
        if (slash == std::string::npos || slash == 0 || slash + 1 == text.size()) break;
        const std::string_view its(text.data(), slash);
        if (names.empty()) {
            if (!openFolder(its)) return;
            folder = folder_;
        } else if (its != folder) {
            break;
        }
        names.push_back(text.c_str() + slash + 1);
        ahead_.push_back(Ahead{&path, -1});
    }
    if (names.empty()) return;
    aheadBytes_.resize(kAheadFiles * kAheadRoom);
    std::vector<long> sizes(names.size());
    if (!ring_->read(folderFd_, names, aheadBytes_.data(), kAheadRoom, sizes)) {
        // Something is wrong with the ring itself: the files are read as usual from now on.
        ring_.reset();
        ahead_.clear();
        return;
    }
    for (std::size_t i = 0; i < ahead_.size(); ++i) ahead_[i].size = sizes[i];
}

std::optional<std::string_view> FolderFiles::readRegular(const std::string& path) {
    if (aheadNext_ < ahead_.size()) {
        const std::size_t i = aheadNext_;
        if (ahead_[i].path->native() == path) {
            ++aheadNext_;
            if (ahead_[i].size >= 0)
                return std::string_view(aheadBytes_.data() + i * kAheadRoom, static_cast<std::size_t>(ahead_[i].size));
        } else {
            ahead_.clear();
            aheadNext_ = 0;
        }
    }
    // The buffer serves the next file too, unless a large file grew it.
    if (buffer_.size() > (std::size_t{1} << 20)) std::string().swap(buffer_);
    const std::size_t slash = path.rfind('/');
    int folder = AT_FDCWD;
    const char* name = path.c_str();
    if (slash != std::string::npos && slash != 0 && slash + 1 != path.size() &&
        openFolder(std::string_view(path.data(), slash))) {
        folder = folderFd_;
        name += slash + 1;
    }
    const std::optional<std::size_t> count = readRegularAt(folder, name, path, buffer_);
    if (!count) return std::nullopt;
    return std::string_view(buffer_.data(), *count);
}

} // namespace quiral::nfe
