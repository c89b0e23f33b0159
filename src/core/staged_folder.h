#pragma once

// A folder built whole before it takes its place: it is made under a temporary name beside
// its target, filled, and renamed into place at the end. Until then nothing of it is at the
// target; a build that fails or is abandoned removes the temporary folder, so nothing
// half-made is left to block a retry.

#include <filesystem>
#include <vector>

namespace quiral {

class StagedFolder {
public:
    // Makes the temporary folder beside `target` (the folders above it are created when
    // missing). Throws OperationError ("Não foi possível criar a pasta <target>: ...") when
    // the target is a file, or when the folder cannot be made.
    explicit StagedFolder(std::filesystem::path target);
    ~StagedFolder();
    StagedFolder(const StagedFolder&) = delete;
    StagedFolder& operator=(const StagedFolder&) = delete;

    const std::filesystem::path& target() const { return target_; }
    // Where to build.
    const std::filesystem::path& path() const { return staging_; }
    // The place in the target that a path below path() will have.
    std::filesystem::path finalPathOf(const std::filesystem::path& built) const;

    // Puts the built folder in place. A target that does not exist, or an empty folder, is
    // replaced by the whole folder in one rename. Into a target that holds other files only
    // `parts` (paths relative to the folder) are moved, each replacing what the target had
    // under that name; if one cannot be moved, those already moved are put back. Throws
    // OperationError.
    void commit(const std::vector<std::filesystem::path>& parts);

private:
    std::filesystem::path target_;
    std::filesystem::path staging_;
    bool committed_ = false;
};

} // namespace quiral
