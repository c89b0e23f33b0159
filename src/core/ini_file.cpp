#include "core/ini_file.h"

#include <fstream>
#include <sstream>
#include <stdexcept>
#include <vector>

#include "core/text_helpers.h"
#include "core/win1252.h"

namespace quiral {
namespace {

bool equalsIgnoreCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        char x = a[i], y = b[i];
        if (x >= 'a' && x <= 'z') x = static_cast<char>(x - 32);
        if (y >= 'a' && y <= 'z') y = static_cast<char>(y - 32);
        if (x != y) return false;
    }
    return true;
}

std::vector<std::string> readLines(const std::filesystem::path& path) {
    std::vector<std::string> lines;
    std::ifstream in(path, std::ios::binary);
    if (!in) return lines;
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(std::move(line));
    }
    return lines;
}

// "[name]" -> name; nullopt-like empty flag for other lines.
bool sectionName(std::string_view line, std::string_view& name) {
    line = Trim(line);
    if (line.size() < 2 || line.front() != '[') return false;
    auto close = line.find(']');
    if (close == std::string_view::npos) return false;
    name = Trim(line.substr(1, close - 1));
    return true;
}

bool keyValue(std::string_view line, std::string_view& key, std::string_view& value) {
    std::string_view trimmed = Trim(line);
    if (trimmed.empty() || trimmed.front() == ';' || trimmed.front() == '#') return false;
    auto eq = line.find('=');
    if (eq == std::string_view::npos) return false;
    key = Trim(line.substr(0, eq));
    value = Trim(line.substr(eq + 1));
    return true;
}

std::string displayPath(const std::filesystem::path& path) {
    auto text = path.u8string();
    return std::string(reinterpret_cast<const char*>(text.data()), text.size());
}

} // namespace

IniFile::IniFile(std::filesystem::path path) : path_(std::move(path)) {}

std::string IniFile::readString(std::string_view section, std::string_view key,
                                std::string_view defaultValue) const {
    std::string wantedSection = utf8ToWin1252(section);
    std::string wantedKey = utf8ToWin1252(key);
    bool inSection = false;
    for (const std::string& line : readLines(path_)) {
        std::string_view name, k, v;
        if (sectionName(line, name)) {
            inSection = equalsIgnoreCase(name, wantedSection);
        } else if (inSection && keyValue(line, k, v) && equalsIgnoreCase(k, wantedKey)) {
            // A value in double quotes loses them, as the profile functions do.
            if (v.size() >= 2 && v.front() == '"' && v.back() == '"') v = v.substr(1, v.size() - 2);
            return win1252ToUtf8(v);
        }
    }
    return std::string(defaultValue);
}

void IniFile::writeString(std::string_view section, std::string_view key, std::string_view value) const {
    std::string wantedSection = utf8ToWin1252(section);
    std::string wantedKey = utf8ToWin1252(key);
    std::string newLine = wantedKey + "=" + utf8ToWin1252(value);
    std::vector<std::string> lines = readLines(path_);

    bool inSection = false, done = false;
    std::size_t lastLineOfSection = 0;
    bool sectionFound = false;
    for (std::size_t i = 0; i < lines.size() && !done; ++i) {
        std::string_view name, k, v;
        if (sectionName(lines[i], name)) {
            inSection = equalsIgnoreCase(name, wantedSection);
            if (inSection) {
                sectionFound = true;
                lastLineOfSection = i;
            }
        } else if (inSection) {
            if (keyValue(lines[i], k, v) && equalsIgnoreCase(k, wantedKey)) {
                lines[i] = std::string(k) + "=" + utf8ToWin1252(value);
                done = true;
            } else if (!Trim(lines[i]).empty()) {
                lastLineOfSection = i;
            }
        }
    }
    if (!done) {
        if (sectionFound) {
            lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(lastLineOfSection + 1), newLine);
        } else {
            lines.push_back("[" + wantedSection + "]");
            lines.push_back(newLine);
        }
    }

    std::ostringstream text;
    for (const auto& line : lines) text << line << "\r\n";

    // Write beside the file and replace it, so a failed write never leaves half a file.
    std::filesystem::path temporary = path_;
    temporary += ".tmp";
    std::error_code ec;
    if (path_.has_parent_path()) std::filesystem::create_directories(path_.parent_path(), ec);
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out << text.str();
        out.close();
        if (!out) {
            std::filesystem::remove(temporary, ec);
            throw std::runtime_error("Não foi possível gravar o arquivo de configuração: " +
                                     displayPath(path_));
        }
    }
    std::filesystem::rename(temporary, path_, ec);
    if (ec) {
        std::filesystem::remove(temporary, ec);
        throw std::runtime_error("Não foi possível gravar o arquivo de configuração: " +
                                 displayPath(path_));
    }
}

} // namespace quiral
