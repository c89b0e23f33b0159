#pragma once

// The files of an import, loaded and checked before their turn: reading a file's documents
// and checking their authenticity needs no database, so a thread of its own does it for the
// next few files while the run writes the current one. The writes stay in file order on the
// run's connection; only the loading moves.

#include <condition_variable>
#include <cstddef>
#include <exception>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "nfe/document_list.h"
#include "purchase_import/import_authenticity.h"

namespace quiral::purchase_import {

// One file as the import takes it: its documents, or that no reader could read it, and the
// verdicts of its documents when it has any.
struct LoadedFile {
    bool readable = false;  // false: "Arquivo NFe Inválido"
    std::unique_ptr<nfe::DocumentList> documents = std::make_unique<nfe::DocumentList>();
    FileAuthenticity authenticity;  // checked only when the file holds documents
    // A failure of the checks themselves (not a verdict): raised where the file is imported.
    std::exception_ptr error;
};

// Reads, loads (TXT layout first, then XML) and checks one file.
LoadedFile loadImportFile(const std::string& path);

// Loads `files` in order on its own thread, at most `window` files ahead of the one taken.
class FilesReadAhead {
public:
    explicit FilesReadAhead(std::vector<std::string> files, std::size_t window = 16);
    // Stops the thread (files not taken are dropped).
    ~FilesReadAhead();
    FilesReadAhead(const FilesReadAhead&) = delete;
    FilesReadAhead& operator=(const FilesReadAhead&) = delete;

    // The next file, in the order given; waits while it is still being loaded.
    LoadedFile take();

private:
    void work();

    const std::vector<std::string> files_;
    const std::size_t window_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<std::optional<LoadedFile>> ready_;  // by file index modulo the window
    std::size_t taken_ = 0;                         // files handed out
    bool stop_ = false;
    std::thread thread_;
};

} // namespace quiral::purchase_import
