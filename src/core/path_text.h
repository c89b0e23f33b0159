#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace quiral {

// Program text (UTF-8) to a file-system path and back, whatever the system's narrow encoding.
std::filesystem::path pathFromUtf8(std::string_view text);
std::string utf8FromPath(const std::filesystem::path& path);
// The path as text for the operator: its UTF-8, or, for a name that is not valid UTF-8, its
// bytes read as Windows-1252, so messages and grids never hold broken text.
std::string displayFromPath(const std::filesystem::path& path);

} // namespace quiral
