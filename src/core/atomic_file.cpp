#include "core/atomic_file.h"

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <string>
#include <system_error>

#include "core/operation_error.h"
#include "core/process_id.h"

#ifdef _WIN32
#include <io.h>
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace quiral {
namespace {

namespace fs = std::filesystem;

// Unique per process and call, so two writers of the same file never share a temporary one.
fs::path temporaryBeside(const fs::path& file) {
    static std::atomic<unsigned> counter{0};
    fs::path name = file.filename();
    name += ".tmp" + std::to_string(processId()) + "_" + std::to_string(counter++);
    return file.parent_path() / name;
}

#ifdef _WIN32
// Writes, flushes and commits; 0 or the errno of the first failure.
int writeAll(const fs::path& path, const fs::path&, std::string_view bytes) {
    std::FILE* out = _wfopen(path.c_str(), L"wb");
    if (!out) return errno ? errno : EIO;
    int error = 0;
    if (!bytes.empty() && std::fwrite(bytes.data(), 1, bytes.size(), out) != bytes.size()) error = errno ? errno : EIO;
    if (!error && std::fflush(out) != 0) error = errno ? errno : EIO;
    if (!error && _commit(_fileno(out)) != 0) error = errno;
    if (std::fclose(out) != 0 && !error) error = errno ? errno : EIO;
    return error;
}
#else
// Writes and syncs; 0 or the errno of the first failure. The new file gets the permissions of
// the one it replaces (a file that holds a password stays readable by its owner only), and is
// never more open than that while it is written.
int writeAll(const fs::path& path, const fs::path& target, std::string_view bytes) {
    struct stat existing {};
    const bool replaces = ::stat(target.c_str(), &existing) == 0 && S_ISREG(existing.st_mode);
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, replaces ? 0600 : 0666);
    if (fd < 0) return errno;
    int error = 0;
    if (replaces && ::fchmod(fd, existing.st_mode & 07777) != 0) error = errno;
    for (std::size_t done = 0; !error && done < bytes.size();) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0) {
            if (errno != EINTR) error = errno;
        } else {
            done += static_cast<std::size_t>(n);
        }
    }
    if (!error && ::fsync(fd) != 0 && errno != EINVAL) error = errno;
    if (::close(fd) != 0 && !error) error = errno;
    return error;
}
#endif

} // namespace

AtomicFile::AtomicFile(fs::path target) : target_(std::move(target)), temporary_(temporaryBeside(target_)) {}

AtomicFile::~AtomicFile() {
    if (committed_) return;
    std::error_code ignored;
    fs::remove(temporary_, ignored);
}

void AtomicFile::write(std::string_view bytes) {
    if (const int error = writeAll(temporary_, target_, bytes)) fail(error);
}

void AtomicFile::fail(int errorNumber) {
    std::error_code ignored;
    fs::remove(temporary_, ignored);
    throw OperationError(writingFileHeadline(target_), reasonOfErrno(errorNumber));
}

void AtomicFile::commit() {
    std::error_code error;
    fs::rename(temporary_, target_, error);
    if (error) {
        std::error_code ignored;
        fs::remove(temporary_, ignored);
        throw OperationError(writingFileHeadline(target_), reasonOf(error));
    }
    committed_ = true;
}

void writeFileAtomically(const fs::path& file, std::string_view bytes, bool createFolders) {
    if (createFolders && file.has_parent_path()) {
        std::error_code error;
        fs::create_directories(file.parent_path(), error);
        if (error) throw OperationError(writingFileHeadline(file), reasonOf(error));
    }
    AtomicFile out(file);
    out.write(bytes);
    out.commit();
}

} // namespace quiral
