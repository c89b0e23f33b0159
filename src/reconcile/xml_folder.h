#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/path_text.h"

namespace quiral::reconcile {

// The path conversions of the core, where the folder's users have always found them.
using quiral::displayFromPath;
using quiral::pathFromUtf8;
using quiral::utf8FromPath;

// True when the file name ends in ".xml" in any letter case (the mask "*.xml").
bool matchesXmlMask(std::string_view fileName);

// The ordinary files of `folder` whose names match "*.xml", sorted by name ignoring letter
// case, as full paths. nullopt when the folder cannot be listed (empty name, missing,
// not a folder, unreadable): the caller then keeps the list it had.
std::optional<std::vector<std::filesystem::path>> listXmlFiles(const std::filesystem::path& folder);

} // namespace quiral::reconcile
