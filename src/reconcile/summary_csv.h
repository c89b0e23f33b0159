#pragma once

#include <filesystem>

#include "reconcile/string_grid.h"

namespace quiral::reconcile {

// Writes columns 0 to 4 of every row of the summary grid, title row included, as one line
// each: the cells exactly as the grid holds them, joined by ";", no quoting, lines ended by
// CR LF, text in Windows-1252. An existing file is replaced. The lines go to a temporary
// file beside the target, which then takes the target's name, so a failure never leaves a
// partly written file behind. Throws std::runtime_error ("Não foi possível gravar o arquivo
// CSV ...") when the file cannot be written; the old file then stays as it was.
void writeSummaryCsv(const StringGrid& grid, const std::filesystem::path& file);

} // namespace quiral::reconcile
