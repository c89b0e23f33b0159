#include "reconcile/xml_folder.h"

#include <algorithm>
#include <cstdint>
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

    // The names and the paths, sorted by name ignoring letter case. A folder of a year's
    // documents holds hundreds of thousands of names sharing a long prefix (the emitter's key
    // digits): the names are kept lower-cased, one after another in one buffer, and compared
    // with memcmp; the names as written only decide between names that differ in case alone.
    std::string lowered;
    struct Name {
        std::uint32_t offset;
        std::uint32_t size;
    };
    std::vector<Name> names;
    std::vector<std::filesystem::path> paths;
    for (std::filesystem::directory_iterator end; it != end; it.increment(error)) {
        if (error) return std::nullopt;
        const std::string name = utf8FromPath(it->path().filename());
        if (!matchesXmlMask(name)) continue;
        std::error_code typeError;
        if (!it->is_regular_file(typeError) || typeError) continue;
        names.push_back(Name{static_cast<std::uint32_t>(lowered.size()), static_cast<std::uint32_t>(name.size())});
        for (char c : name) lowered.push_back(lowerAscii(c));
        paths.push_back(it->path());
    }
    if (error) return std::nullopt;

    auto loweredName = [&](std::uint32_t i) { return std::string_view(lowered).substr(names[i].offset, names[i].size); };
    std::vector<std::uint32_t> order(names.size());
    for (std::uint32_t i = 0; i < order.size(); ++i) order[i] = i;
    std::sort(order.begin(), order.end(), [&](std::uint32_t a, std::uint32_t b) {
        if (const int c = loweredName(a).compare(loweredName(b)); c != 0) return c < 0;
        return utf8FromPath(paths[a].filename()) < utf8FromPath(paths[b].filename());
    });
    names = {};
    lowered = {};
    std::vector<std::filesystem::path> files;
    files.reserve(paths.size());
    for (std::uint32_t i : order) files.push_back(std::move(paths[i]));
    return files;
}

} // namespace quiral::reconcile
