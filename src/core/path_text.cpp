/*
 * Converts between UTF-8 text and paths through char8_t strings, so the system's narrow encoding
 * plays no part.
 */
#include "core/path_text.h"

#include "core/win1252.h"

namespace quiral {

std::filesystem::path pathFromUtf8(std::string_view text) {
    return std::filesystem::path(std::u8string(text.begin(), text.end()));
}

std::string utf8FromPath(const std::filesystem::path& path) {
    auto text = path.u8string();
    return std::string(text.begin(), text.end());
}

std::string displayFromPath(const std::filesystem::path& path) {
    std::string text = utf8FromPath(path);
    // Bytes that are not valid UTF-8 are read as Windows-1252.
    return isValidUtf8(text) ? text : win1252ToUtf8(text);
}

} // namespace quiral
