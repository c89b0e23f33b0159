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

    // The names and the paths, sorted by name ignoring letter case without a lower-case copy
    // of each: a folder of a year's documents holds hundreds of thousands.
    std::vector<std::string> names;
    std::vector<std::filesystem::path> paths;
    for (std::filesystem::directory_iterator end; it != end; it.increment(error)) {
        if (error) return std::nullopt;
        std::string name = utf8FromPath(it->path().filename());
        if (!matchesXmlMask(name)) continue;
        std::error_code typeError;
        if (!it->is_regular_file(typeError) || typeError) continue;
        names.push_back(std::move(name));
        paths.push_back(it->path());
    }
    if (error) return std::nullopt;

    std::vector<std::uint32_t> order(names.size());
    for (std::uint32_t i = 0; i < order.size(); ++i) order[i] = i;
    std::sort(order.begin(), order.end(), [&](std::uint32_t a, std::uint32_t b) {
        const std::string& x = names[a];
        const std::string& y = names[b];
        const auto differ = std::mismatch(x.begin(), x.end(), y.begin(), y.end(),
                                          [](char c, char d) { return lowerAscii(c) == lowerAscii(d); });
        if (differ.first != x.end() || differ.second != y.end()) {
            if (differ.first == x.end()) return true;
            if (differ.second == y.end()) return false;
            return static_cast<unsigned char>(lowerAscii(*differ.first)) <
                   static_cast<unsigned char>(lowerAscii(*differ.second));
        }
        return x < y;
    });
    names.clear();
    names.shrink_to_fit();
    std::vector<std::filesystem::path> files;
    files.reserve(paths.size());
    for (std::uint32_t i : order) files.push_back(std::move(paths[i]));
    return files;
}

} // namespace quiral::reconcile
