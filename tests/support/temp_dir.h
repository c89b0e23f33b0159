#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace quiral::test {

// A fresh folder under the system's temporary folder, removed with everything in it when the
// object goes away. `openToAll` makes it writable by every user (for a database server that
// runs under its own account).
class TempDir {
public:
    explicit TempDir(bool openToAll = false);
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    TempDir(TempDir&& other) noexcept;
    TempDir& operator=(TempDir&&) = delete;

    const std::filesystem::path& path() const { return path_; }
    // path() / name as text.
    std::string file(std::string_view name) const;
    // Writes a file below the folder (parent folders created) and returns its full path.
    std::string write(std::string_view name, std::string_view content) const;

private:
    std::filesystem::path path_;
};

} // namespace quiral::test
