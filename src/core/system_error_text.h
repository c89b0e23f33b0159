#pragma once

#include <string>

namespace quiral {

// The reason of a failed file operation for the operator, in Portuguese: the common causes
// by name (permission, missing file, a folder where a file was expected ...), any other one
// as the system's own text.
std::string systemErrorText(int errorNumber);

} // namespace quiral
