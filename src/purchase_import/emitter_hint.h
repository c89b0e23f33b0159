#pragma once

// A quick look at a supplier's file before the import reads it: the digits of the CNPJ/CPF of
// each document's emitter, found by their tags (XML) or records (TXT layout). Only a hint for
// reading ahead: a file it cannot make out gives nothing, which costs time, never a result.

#include <string>
#include <string_view>
#include <vector>

namespace quiral::purchase_import {

std::vector<std::string> emittersInFile(std::string_view bytes);

} // namespace quiral::purchase_import
