#pragma once

#include <string_view>
#include <unordered_map>

#include "nfe/txt_records.h"

namespace quiral::nfe::txt {

// Adds the handlers of the tax reform's records (BB01, BC01, I05k, I17, UB.., VB01, VC01,
// W31 to W60) to the table of record handlers.
void linkReformRecords(std::unordered_map<std::string_view, RecordReader>& table);

} // namespace quiral::nfe::txt
