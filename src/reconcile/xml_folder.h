#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quiral::reconcile {

// Program text (UTF-8) to a file-system path and back, whatever the system's narrow encoding.
std::filesystem::path pathFromUtf8(std::string_view text);
std::string utf8FromPath(const std::filesystem::path& path);
// The path as text for the operator: its UTF-8, or, for a name that is not valid UTF-8, its
// bytes read as Windows-1252, so messages and grids never hold broken text.
std::string displayFromPath(const std::filesystem::path& path);

// True when the file name ends in ".xml" in any letter case (the mask "*.xml").
bool matchesXmlMask(std::string_view fileName);

// The ordinary files of `folder` whose names match "*.xml", sorted by name ignoring letter
// case, as full paths. nullopt when the folder cannot be listed (empty name, missing,
// not a folder, unreadable): the caller then keeps the list it had.
std::optional<std::vector<std::filesystem::path>> listXmlFiles(const std::filesystem::path& folder);

} // namespace quiral::reconcile
