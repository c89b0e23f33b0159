#pragma once

// Every file the program writes appears whole or not at all: it is written beside its place
// under a temporary name, then takes the final name in one rename, which replaces an older
// file of that name. A failure leaves the older file as it was and no temporary file behind.

#include <filesystem>
#include <string_view>

namespace quiral {

// For writers that need a path to write to (a PDF writer, a database tool):
//
//   AtomicFile file(target);
//   writeSomehow(file.temporaryPath());
//   file.commit();                 // the temporary file takes the target's name
//
// Destroyed without commit(), it removes the temporary file. Errors are OperationError with
// the headline "Não foi possível gravar o arquivo <target>".
class AtomicFile {
public:
    explicit AtomicFile(std::filesystem::path target);
    ~AtomicFile();
    AtomicFile(const AtomicFile&) = delete;
    AtomicFile& operator=(const AtomicFile&) = delete;

    const std::filesystem::path& target() const { return target_; }
    const std::filesystem::path& temporaryPath() const { return temporary_; }

    // Creates or empties the temporary file and writes `bytes` to it, flushed to the disk.
    void write(std::string_view bytes);
    // Renames the temporary file onto the target.
    void commit();
    // Throws OperationError for the target with the reason of `errorNumber`; the temporary
    // file goes.
    [[noreturn]] void fail(int errorNumber);

private:
    std::filesystem::path target_;
    std::filesystem::path temporary_;
    bool committed_ = false;
};

// Writes `bytes` as the whole content of `file` (created, or replaced at once). Creates the
// missing folders above it when `createFolders`.
void writeFileAtomically(const std::filesystem::path& file, std::string_view bytes, bool createFolders = false);

} // namespace quiral
