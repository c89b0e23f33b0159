/*
 * Picks what a parameter binds from its declared type: a blob always takes the value's text, and a
 * command also turns a declared integer, or an undeclared integer spelling, into an integer.
 */
#include "db/param_binding.h"

namespace quiral::db {

Value bindingForQuery(DeclaredType declared, const Value& value) {
    if (declared == DeclaredType::Blob) return toText(value);
    return value;
}

Value bindingForCommand(DeclaredType declared, const Value& value) {
    switch (declared) {
    case DeclaredType::Blob: return toText(value);
    // The value goes through its text first, so every kind of value is read as an integer from its
    // spelling.
    case DeclaredType::Integer: return toInteger(Value(toText(value)));
    case DeclaredType::None:
        if (!isNull(value)) {
            if (const auto integer = integerSpelling(toText(value))) return *integer;
        }
        return value;
    case DeclaredType::Other: break;
    }
    return value;
}

} // namespace quiral::db
