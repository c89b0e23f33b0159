/*
 * Builds a folder out of sight and then puts it in place. The constructor makes a hidden staging
 * folder beside the target, and the caller fills path(). commit() then either renames the whole
 * staging folder onto a missing or empty target, or moves the listed parts one by one and restores
 * the old ones if a move fails. The destructor deletes the staging folder unless commit()
 * succeeded, so an exception before that leaves the target as it was.
 */
#include "core/staged_folder.h"

#include <atomic>
#include <cerrno>
#include <string>
#include <system_error>
#include <utility>

#include "core/operation_error.h"
#include "core/process_id.h"

namespace quiral {
namespace {

namespace fs = std::filesystem;

// ".<name>.<what><pid>_<n>" beside `target`: hidden, and never the name of another build.
fs::path besides(const fs::path& target, const char* what) {
    // The counter is shared by every StagedFolder of the process, so two folders made for the same
    // target in one run get different names; the process id keeps other processes apart. For
    // target /d/out, process 812 and counter 0, the name is /d/.out.parcial812_0.
    static std::atomic<unsigned> counter{0};
    return target.parent_path() / ("." + target.filename().string() + "." + what + std::to_string(processId()) + "_" +
                                   std::to_string(counter++));
}

[[noreturn]] void failCreating(const fs::path& target, const std::error_code& error) {
    throw OperationError(creatingFolderHeadline(target), reasonOf(error));
}

void renameOrFail(const fs::path& from, const fs::path& to, const fs::path& target) {
    std::error_code error;
    fs::rename(from, to, error);
    if (error) failCreating(target, error);
}

} // namespace

StagedFolder::StagedFolder(fs::path target) : target_(fs::absolute(std::move(target)).lexically_normal()) {
    // A target written with a trailing separator normalizes to a path whose filename is empty; its
    // parent is then the folder itself.
    if (target_.filename().empty()) target_ = target_.parent_path();
    std::error_code error;
    const fs::file_status status = fs::status(target_, error);
    if (fs::exists(status) && !fs::is_directory(status))
        throw OperationError(creatingFolderHeadline(target_), {"já existe um arquivo com este nome", {}});
    fs::create_directories(target_.parent_path(), error);
    if (error) failCreating(target_, error);
    staging_ = besides(target_, "parcial");
    fs::create_directory(staging_, error);
    if (error) failCreating(target_, error);
}

StagedFolder::~StagedFolder() {
    if (committed_) return;
    std::error_code ignored;
    fs::remove_all(staging_, ignored);
}

fs::path StagedFolder::finalPathOf(const fs::path& built) const {
    return target_ / built.lexically_relative(staging_);
}

void StagedFolder::commit(const std::vector<fs::path>& parts) {
    std::error_code error;
    const bool targetExists = fs::exists(target_, error);
    if (!targetExists || fs::is_empty(target_, error)) {
        // An empty folder is not replaced by a rename on every system.
        if (targetExists) fs::remove(target_, error);
        renameOrFail(staging_, target_, target_);
        committed_ = true;
        return;
    }

    // Part by part; what the target had under each name waits in a folder beside it until
    // every part is in place.
    const fs::path previous = besides(target_, "anterior");
    fs::create_directory(previous, error);
    if (error) failCreating(target_, error);
    std::vector<std::pair<fs::path, bool>> moved;  // part, and whether an old one was set aside
    try {
        for (const fs::path& part : parts) {
            const fs::path built = staging_ / part;
            // Parts that the build did not produce are skipped and leave the target's copy
            // untouched.
            if (!fs::exists(built)) continue;
            const fs::path place = target_ / part;
            bool setAside = false;
            // symlink_status is used so that a link at the place is set aside even when what it
            // points to is gone.
            if (fs::exists(fs::symlink_status(place))) {
                fs::create_directories((previous / part).parent_path());
                renameOrFail(place, previous / part, target_);
                setAside = true;
            }
            // The part is recorded before the new part moves in, so that if that move fails the
            // rollback still returns the old part.
            moved.emplace_back(part, setAside);
            fs::create_directories(place.parent_path(), error);
            if (error) failCreating(target_, error);
            renameOrFail(built, place, target_);
        }
    } catch (...) {
        for (auto it = moved.rbegin(); it != moved.rend(); ++it) {
            std::error_code ignored;
            // The rollback walks in reverse order, so the latest move is undone first. A new part
            // is sent back to staging only when it reached the target and staging no longer has
            // it; then the old part returns.
            if (fs::exists(target_ / it->first) && !fs::exists(staging_ / it->first))
                fs::rename(target_ / it->first, staging_ / it->first, ignored);
            if (it->second) fs::rename(previous / it->first, target_ / it->first, ignored);
        }
        std::error_code ignored;
        fs::remove_all(previous, ignored);
        rethrowWithHeadline(creatingFolderHeadline(target_));
    }
    committed_ = true;
    std::error_code ignored;
    fs::remove_all(previous, ignored);
    // Anything left in staging that was not listed in parts is discarded here.
    fs::remove_all(staging_, ignored);
}

} // namespace quiral
