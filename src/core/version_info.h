#pragma once

namespace quiral {

// The file version the build gives the executables ("" when the build gives none).
extern const char* const kFileVersion;

} // namespace quiral
