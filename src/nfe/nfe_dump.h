#pragma once

#include <iosfwd>
#include <string>
#include <vector>

#include "nfe/NFe.h"

namespace quiral::nfe {

// Writes one "path=value" line per field of `nfe` (see visitFields / formatFieldValue).
// With all = false only the fields whose value differs from its initial value, taken from
// `reference` (a new document of the same list) and, for list items, from a new item.
void dumpFields(std::ostream& out, const NFe& nfe, const NFe& reference, bool all);

// Loads each file with loadNfeFile and writes "# document N of FILE" followed by the fields
// of each document it holds (N counted from 1). A file that fails writes
// "Arquivo NFe Inválido" with the file name and the error text to `err`; the other files
// still run. Returns 0, or 1 when any file failed.
int dumpFiles(const std::vector<std::string>& files, bool all, std::ostream& out, std::ostream& err);

} // namespace quiral::nfe
