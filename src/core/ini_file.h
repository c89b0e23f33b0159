#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace quiral {

// An INI settings file read and written like the Windows profile functions: a missing file,
// section or key reads as the empty text; a write creates what is missing (the folder too)
// and keeps the other sections, keys and their comments; section and key names match in any
// letter case and keep the spelling they have in the file. The file is held in Windows-1252
// (UTF-8 when it starts with the UTF-8 signature) with CR LF line ends; values cross this
// interface as UTF-8. Each call opens, uses and closes the file; nothing is cached.
//
// Writes of one file are serialised in the process, whichever IniFile object makes them (a
// window's and a worker's write never lose each other's key), and each replaces the file at
// once (atomic_file.h).
class IniFile {
public:
    explicit IniFile(std::filesystem::path path);

    const std::filesystem::path& path() const { return path_; }
    bool exists() const;

    std::string readString(std::string_view section, std::string_view key,
                           std::string_view defaultValue = {}) const;
    // Throws OperationError ("Não foi possível gravar o arquivo ...") when the file cannot be
    // written; the old file then stays as it was.
    void writeString(std::string_view section, std::string_view key, std::string_view value) const;
    // Several keys of one section in one write.
    void writeStrings(std::string_view section,
                      const std::vector<std::pair<std::string, std::string>>& keysAndValues) const;

    // The value of a key that must be given: throws MissingSetting, naming the file, the
    // section and the key, when the file does not exist or the value is empty or blank.
    std::string requireString(std::string_view section, std::string_view key) const;

private:
    std::filesystem::path path_;
};

} // namespace quiral
