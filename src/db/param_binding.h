#pragma once

// How the utility layer binds a value to a parameter.

#include "db/value.h"

namespace quiral::db {

// The data type a parameter was declared with. A statement built from its text declares none,
// which is how the utility layer's own statements bind.
enum class DeclaredType { None, Blob, Integer, Other };

// CriarQuery: a blob takes the value's text; anything else the value as it is.
Value bindingForQuery(DeclaredType declared, const Value& value);
// ExecutarSQL: a blob takes the value's text; an integer the value's text read as an integer
// (std::invalid_argument when it is none); with no declared type a value whose text is an
// integer's own spelling (integerSpelling) binds as that integer; otherwise the value as it is.
Value bindingForCommand(DeclaredType declared, const Value& value);

} // namespace quiral::db
