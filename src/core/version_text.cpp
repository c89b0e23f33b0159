/*
 * Turns the build's dotted file version into a digit string, and the digit string into the window
 * title. The title step does not see the parts, so its dots come from fixed positions.
 */
#include "core/version_text.h"

#include <algorithm>
#include <charconv>
#include <optional>
#include <vector>

#include "core/version_info.h"

namespace quiral {
namespace {

std::optional<std::vector<unsigned>> fourParts(std::string_view text) {
    std::vector<unsigned> parts;
    while (true) {
        const std::size_t dot = text.find('.');
        const std::string_view piece = text.substr(0, dot);
        unsigned value = 0;
        const auto [end, ec] = std::from_chars(piece.data(), piece.data() + piece.size(), value);
        // Rejects an empty piece ("1..2.3"), trailing text ("1a") and values over 0xFFFF. "01"
        // reads as 1, so leading zeros vanish.
        if (piece.empty() || ec != std::errc() || end != piece.data() + piece.size() || value > 0xFFFF)
            return std::nullopt;
        parts.push_back(value);
        if (dot == std::string_view::npos) break;
        text.remove_prefix(dot + 1);
    }
    if (parts.size() != 4) return std::nullopt;
    return parts;
}

} // namespace

std::string fileVersionText(std::string_view fileVersion) {
    const auto parts = fourParts(fileVersion);
    if (!parts) return "1000";
    std::string text;
    for (unsigned part : *parts) text += std::to_string(part);
    return text;
}

std::string fileVersionText() { return fileVersionText(kFileVersion); }

std::string mainWindowTitle(std::string_view versionText) {
    std::string text(versionText);
    for (std::size_t position : {2u, 4u, 6u}) {
        // Inserting past the end appends, as the toolkit's string insertion does.
        const std::size_t at = std::min(position - 1, text.size());
        text = text.substr(0, at) + "." + text.substr(at);
    }
    return "NIVO QUIRAL XML v " + text;
}

} // namespace quiral
