/*
 * Creates a uniquely named folder under the system temporary folder and deletes it, contents
 * included, when the owning object is destroyed. A moved-from object owns nothing. Files are
 * written inside it by name, with any missing parent folders created first.
 */
#include "temp_dir.h"

#include <stdlib.h>
#include <sys/stat.h>

#include <fstream>
#include <stdexcept>
#include <system_error>

namespace quiral::test {

TempDir::TempDir(bool openToAll) {
    std::string pattern = (std::filesystem::temp_directory_path() / "quiral-test-XXXXXX").string();
    // mkdtemp replaces the trailing XXXXXX in place and creates the folder with owner-only access.
    if (!mkdtemp(pattern.data())) throw std::runtime_error("não foi possível criar a pasta temporária " + pattern);
    path_ = pattern;
    // 01777 gives every user full access and sets the sticky bit, so users can only remove their
    // own files.
    if (openToAll) chmod(path_.c_str(), 01777);
}

// The cleared path makes the moved-from destructor skip removal.
TempDir::TempDir(TempDir&& other) noexcept : path_(std::move(other.path_)) { other.path_.clear(); }

TempDir::~TempDir() {
    if (path_.empty()) return;
    std::error_code ignored;
    // The error_code overload keeps the destructor from throwing.
    std::filesystem::remove_all(path_, ignored);
}

std::string TempDir::file(std::string_view name) const { return (path_ / std::string(name)).string(); }

std::string TempDir::write(std::string_view name, std::string_view content) const {
    std::filesystem::path target = path_ / std::string(name);
    std::filesystem::create_directories(target.parent_path());
    // Binary mode writes the content byte for byte, with no line-ending translation.
    std::ofstream out(target, std::ios::binary);
    out.write(content.data(), static_cast<std::streamsize>(content.size()));
    if (!out) throw std::runtime_error("não foi possível gravar " + target.string());
    return target.string();
}

} // namespace quiral::test
