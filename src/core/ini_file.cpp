#include "core/ini_file.h"

// SimpleIni's conversions are not needed: the file's bytes are kept as they are and converted
// here. So the library is used header-only (Debian's header holds its template bodies behind
// SI_IMPLEMENTATION), without the ICU-based converter its shared library is built with.
#define SI_NO_CONVERSION
#define SI_IMPLEMENTATION
#include <SimpleIni.h>

#include <fstream>
#include <map>
#include <memory>
#include <mutex>
#include <sstream>
#include <system_error>

#include "core/atomic_file.h"
#include "core/missing_setting.h"
#include "core/path_text.h"
#include "core/text_helpers.h"
#include "core/win1252.h"

namespace quiral {
namespace {

namespace fs = std::filesystem;

std::string readBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return {};
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

bool isComment(std::string_view line) {
    line = trimText(line);
    return !line.empty() && (line.front() == ';' || line.front() == '#');
}

std::string_view lastLine(std::string_view text) {
    if (!text.empty() && text.back() == '\n') text.remove_suffix(1);
    const std::size_t start = text.rfind('\n');
    return start == std::string_view::npos ? text : text.substr(start + 1);
}

// The library ends lines with the system's own; the file keeps CR LF on every system.
std::string withLineEnds(std::string_view text, std::string_view end) {
    std::string out;
    out.reserve(text.size() + text.size() / 16);
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r') {
            if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
            out += end;
        } else if (text[i] == '\n') {
            out += end;
        } else {
            out += text[i];
        }
    }
    return out;
}

// The library sets sections two blank lines apart and a comment one blank line apart from
// what it belongs to: one blank line before each section after the first, and none else.
std::string tidied(std::string_view text) {
    std::string out;
    bool pendingBlank = false;
    for (std::size_t start = 0; start < text.size();) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        const std::string_view line = text.substr(start, end - start);
        start = end + 1;
        const std::string_view trimmed = trimText(line);
        if (trimmed.empty()) {
            pendingBlank = !out.empty() && out.back() == '\n' && !isComment(lastLine(out));
            continue;
        }
        if (pendingBlank) out += '\n';
        pendingBlank = false;
        out.append(line);
        out += '\n';
    }
    return out;
}

// The file as SimpleIni holds it: names in any letter case, one value per key, values in
// double quotes without them (as the profile functions read them), "key=value" when written.
class Document {
public:
    explicit Document(const fs::path& path) : ini_(false, false, false) {
        ini_.SetQuotes(true);
        ini_.SetSpaces(false);
        const std::string bytes = readBytes(path);
        if (!bytes.empty()) ini_.LoadData(withLineEnds(bytes, "\n"));
        utf8_ = ini_.IsUnicode();  // the file began with the UTF-8 signature
    }

    const char* get(std::string_view section, std::string_view key) const {
        return ini_.GetValue(stored(section).c_str(), stored(key).c_str(), nullptr);
    }
    std::string text(const char* value) const { return utf8_ ? std::string(value) : win1252ToUtf8(value); }

    void set(std::string_view section, std::string_view key, std::string_view value) {
        ini_.SetValue(stored(section).c_str(), stored(key).c_str(), stored(value).c_str());
    }

    std::string bytes() const {
        std::string out;
        ini_.Save(out, utf8_);
        return withLineEnds(tidied(out), "\r\n");
    }

private:
    std::string stored(std::string_view text) const { return utf8_ ? std::string(text) : utf8ToWin1252(text); }

    CSimpleIniA ini_;
    bool utf8_ = false;
};

// One lock per settings file for the whole process: a write reads the file, changes one key
// and replaces the file, so two writes at once would lose the first one's key.
std::mutex& writeLockOf(const fs::path& path) {
    static std::mutex registryLock;
    static std::map<std::string, std::unique_ptr<std::mutex>> locks;
    std::error_code ignored;
    fs::path key = fs::absolute(path, ignored).lexically_normal();
    std::lock_guard guard(registryLock);
    auto& lock = locks[utf8FromPath(key)];
    if (!lock) lock = std::make_unique<std::mutex>();
    return *lock;
}

} // namespace

IniFile::IniFile(fs::path path) : path_(std::move(path)) {}

bool IniFile::exists() const {
    std::error_code ignored;
    return fs::is_regular_file(path_, ignored);
}

std::string IniFile::readString(std::string_view section, std::string_view key, std::string_view defaultValue) const {
    const Document document(path_);
    const char* value = document.get(section, key);
    return value ? document.text(value) : std::string(defaultValue);
}

void IniFile::writeString(std::string_view section, std::string_view key, std::string_view value) const {
    writeStrings(section, {{std::string(key), std::string(value)}});
}

void IniFile::writeStrings(std::string_view section,
                           const std::vector<std::pair<std::string, std::string>>& keysAndValues) const {
    std::lock_guard serialised(writeLockOf(path_));
    Document document(path_);
    for (const auto& [key, value] : keysAndValues) document.set(section, key, value);
    writeFileAtomically(path_, document.bytes(), true);
}

std::string IniFile::requireString(std::string_view section, std::string_view key) const {
    if (!exists()) throw MissingSetting(path_, section, key, MissingSetting::Why::NoFile);
    std::string value = readString(section, key);
    if (trimText(value).empty()) throw MissingSetting(path_, section, key, MissingSetting::Why::EmptyKey);
    return value;
}

} // namespace quiral
