#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace quiral {

// An INI settings file read and written like the Windows profile functions: a missing file,
// section or key reads as the empty text; a write creates what is missing and keeps every
// other line as it was; section and key names match in any letter case. The file is held
// in Windows-1252; values cross this interface as UTF-8. Each call opens, uses and closes
// the file; nothing is cached.
class IniFile {
public:
    explicit IniFile(std::filesystem::path path);

    const std::filesystem::path& path() const { return path_; }

    std::string readString(std::string_view section, std::string_view key,
                           std::string_view defaultValue = {}) const;
    // Throws std::runtime_error ("Não foi possível gravar o arquivo de configuração: ...")
    // when the file cannot be written; the old file then stays as it was.
    void writeString(std::string_view section, std::string_view key, std::string_view value) const;

private:
    std::filesystem::path path_;
};

} // namespace quiral
