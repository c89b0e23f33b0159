/*
 * Gives each test its own folder under the system temporary folder, created in the constructor and
 * removed with all its content in the destructor, plus helpers to write a file inside it and to
 * read any file back as raw bytes.
 */
#pragma once

#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <string_view>
#include <system_error>

namespace quiral::reconcile::testing {

// A fresh folder under the system's temporary folder, removed with everything in it.
class TempFolder {
public:
    // Two draws from std::random_device form the name, so tests running side by side get different
    // folders.
    TempFolder() {
        std::random_device seed;
        path_ = std::filesystem::temp_directory_path() /
                ("quiral_reconcile_" + std::to_string(seed()) + std::to_string(seed()));
        std::filesystem::create_directories(path_);
    }
    // The error_code overload keeps the destructor from throwing when removal fails.
    ~TempFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    // Not copyable, so only one object removes the folder.
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::filesystem::path& path() const { return path_; }
    std::filesystem::path operator/(std::string_view name) const { return path_ / name; }

    // Parent folders are created first, so a name with subfolders works; binary mode writes the
    // bytes unchanged, and the path is returned for later use.
    std::filesystem::path write(std::string_view name, std::string_view bytes) const {
        auto file = path_ / name;
        std::filesystem::create_directories(file.parent_path());
        std::ofstream(file, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        return file;
    }

private:
    std::filesystem::path path_;
};

// Reads in binary mode so CRLF and non-ASCII bytes come back as written; a file that cannot be
// opened yields an empty string.
inline std::string readBytes(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

} // namespace quiral::reconcile::testing
