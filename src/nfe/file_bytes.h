#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace quiral::nfe {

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
    FolderFiles() = default;
    ~FolderFiles();
    FolderFiles(const FolderFiles&) = delete;
    FolderFiles& operator=(const FolderFiles&) = delete;

    std::optional<std::string_view> readRegular(const std::string& path);

private:
    std::string folder_;
    std::string buffer_;
    int folderFd_ = -1;
};

} // namespace quiral::nfe
