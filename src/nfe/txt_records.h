#pragma once

#include <string_view>
#include <unordered_map>

#include "nfe/txt_reading_context.h"

// The handlers that read each TXT-layout record into the document, keyed by record id.
namespace quiral::nfe::txt {

using RecordReader = void (*)(const RecordContext&);

// Record id (upper case) to what it fills. Ids not listed are skipped.
const std::unordered_map<std::string_view, RecordReader>& recordReaders();

} // namespace quiral::nfe::txt
