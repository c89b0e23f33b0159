/*
 * Loads the import's files ahead of their turn on one background thread, into a ring of `window`
 * slots indexed by file position modulo the window. `work` fills the slot for file i only while i
 * is below taken_ plus the window, and `take` empties the slot for file taken_ and then advances
 * taken_, so a slot is never refilled before it is taken. Both sides wait on one condition
 * variable under one mutex and wake each other after each change.
 */
#include "purchase_import/file_read_ahead.h"

#include <stdexcept>

#include "nfe/file_bytes.h"
#include "nfe/nfe_file_loader.h"

namespace quiral::purchase_import {

LoadedFile loadImportFile(const std::string& path) {
    LoadedFile file;
    std::string bytes;
    try {
        bytes = nfe::readFileBytes(path);
        nfe::loadNfeBytes(*file.documents, bytes);
        file.readable = true;
    } catch (const std::exception&) {
        return file;
    }
    // Authenticity is checked only for a file that holds documents; an unreadable file has already
    // returned above with readable still false.
    if (file.documents->count() > 0) file.authenticity = checkImportAuthenticity(bytes);
    return file;
}

FilesReadAhead::FilesReadAhead(std::vector<std::string> files, std::size_t window)
    : files_(std::move(files)), window_(window == 0 ? 1 : window), ready_(window_) {
    if (!files_.empty()) thread_ = std::thread([this] { work(); });
}

FilesReadAhead::~FilesReadAhead() {
    {
        std::lock_guard lock(mutex_);
        stop_ = true;
    }
    changed_.notify_all();
    if (thread_.joinable()) thread_.join();
}

void FilesReadAhead::work() {
    for (std::size_t i = 0; i < files_.size(); ++i) {
        {
            std::unique_lock lock(mutex_);
            // With window 16, file 16 waits until file 0 has been taken, because both use slot 0.
            changed_.wait(lock, [&] { return stop_ || i < taken_ + window_; });
            if (stop_) return;
        }
        LoadedFile file;
        try {
            file = loadImportFile(files_[i]);
        } catch (...) {
            // An exception that escapes loading travels to the taker inside the LoadedFile rather
            // than ending the thread.
            file.error = std::current_exception();
        }
        {
            std::lock_guard lock(mutex_);
            ready_[i % window_] = std::move(file);
        }
        changed_.notify_all();
    }
}

LoadedFile FilesReadAhead::take() {
    std::unique_lock lock(mutex_);
    if (taken_ >= files_.size()) throw std::logic_error("FilesReadAhead::take: no file left");
    auto& slot = ready_[taken_ % window_];
    changed_.wait(lock, [&] { return slot.has_value(); });
    LoadedFile file = std::move(*slot);
    slot.reset();
    ++taken_;
    lock.unlock();
    changed_.notify_all();
    return file;
}

} // namespace quiral::purchase_import
