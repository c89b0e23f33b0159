#pragma once

#include <cstddef>
#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace quiral::nfe {

class RingReads;

// Every byte of a file, read once. A file that cannot be opened raises std::runtime_error
// "Não foi possível abrir o arquivo <path>: <reason>", one that cannot be read (a folder, for
// one) "Não foi possível ler o arquivo <path>: <reason>", the reason in Portuguese.
std::string readFileBytes(const std::string& path);

// The same for a path that names an ordinary file; nullopt, without reading, when the path
// names something else (a folder, a device) or nothing, as std::filesystem::is_regular_file
// tells it. Raises the errors above for an ordinary file that cannot be opened or read.
std::optional<std::string> readRegularFileBytes(const std::string& path);

// Reads files one after another as readRegularFileBytes does, holding the folder of the last
// one open: a file of the same folder is then opened by its own name, without its whole path
// being looked up again. The bytes are read into one buffer that serves every file: a view
// lasts until the next read.
class FolderFiles {
public:
    // The files read ahead at a time.
    static constexpr std::size_t kAheadFiles = 16;

    FolderFiles();
    ~FolderFiles();
    FolderFiles(const FolderFiles&) = delete;
    FolderFiles& operator=(const FolderFiles&) = delete;

    // Reads up to kAheadFiles of these files (those of the first one's folder, from the first)
    // at once where the system allows it: the readRegular calls that follow for the same
    // paths, in the same order, take what was read. The paths must last until then. A file
    // that was not read ahead, and any other path, is read then as usual.
    void readAhead(std::span<const std::filesystem::path> paths);

    std::optional<std::string_view> readRegular(const std::string& path);

private:
    // Whether the folder at `folderPath` is open as folderFd_, opening it when it is another.
    bool openFolder(std::string_view folderPath);

    struct Ahead {
        const std::filesystem::path* path;
        long size;  // the count read into its part of aheadBytes_, or -1
    };
    std::string folder_;
    std::string buffer_;
    int folderFd_ = -1;
    std::unique_ptr<RingReads> ring_;
    bool ringTried_ = false;
    std::vector<Ahead> ahead_;
    std::size_t aheadNext_ = 0;
    std::vector<char> aheadBytes_;
};

} // namespace quiral::nfe
