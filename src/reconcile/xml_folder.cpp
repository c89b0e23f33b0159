#include "reconcile/xml_folder.h"

#include <algorithm>
#include <system_error>

#include "core/win1252.h"

namespace quiral::reconcile {
namespace {

char lowerAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

std::string lowerAscii(std::string_view text) {
    std::string out(text);
    std::transform(out.begin(), out.end(), out.begin(), [](char c) { return lowerAscii(c); });
    return out;
}

} // namespace

bool matchesXmlMask(std::string_view fileName) {
    return fileName.size() >= 4 && lowerAscii(fileName.substr(fileName.size() - 4)) == ".xml";
}

std::optional<std::vector<std::filesystem::path>> listXmlFiles(const std::filesystem::path& folder) {
    if (folder.empty()) return std::nullopt;
    std::error_code error;
    std::filesystem::directory_iterator it(folder, error);
    if (error) return std::nullopt;

    struct Entry {
        std::string key;
        std::string name;
        std::filesystem::path path;
    };
    std::vector<Entry> entries;
    for (std::filesystem::directory_iterator end; it != end; it.increment(error)) {
        if (error) return std::nullopt;
        std::string name = utf8FromPath(it->path().filename());
        if (!matchesXmlMask(name)) continue;
        std::error_code typeError;
        if (!it->is_regular_file(typeError) || typeError) continue;
        entries.push_back({lowerAscii(name), name, it->path()});
    }
    if (error) return std::nullopt;

    std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
        return a.key != b.key ? a.key < b.key : a.name < b.name;
    });
    std::vector<std::filesystem::path> files;
    files.reserve(entries.size());
    for (auto& entry : entries) files.push_back(std::move(entry.path));
    return files;
}

} // namespace quiral::reconcile
