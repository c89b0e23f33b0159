#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// Plain text search over byte strings, the ground the tag scanner and the XML reader stand on.
namespace quiral::nfe {

// First occurrence of `agulha` in `text` at or after `de`; npos when none.
std::size_t findText(std::string_view text, std::string_view agulha, std::size_t de = 0);
// First occurrence of `agulha` in `text`, ASCII letter case ignored; npos when none.
std::size_t findTextIgnoringCase(std::string_view text, std::string_view agulha);
// Every occurrence of `de` replaced by `para`, left to right, without looking again at
// replaced text.
void replaceEvery(std::string& s, std::string_view de, std::string_view para);
// The same into `out` (its earlier text replaced; its memory kept).
void replaceEveryInto(std::string& out, std::string_view s, std::string_view de, std::string_view para);
// Position of the first byte of `text` at or after `de` that is not ASCII; npos when none.
std::size_t firstNonAscii(std::string_view text, std::size_t de = 0);

// The byte with ASCII letters in lower case.
inline unsigned char foldCase(char c) {
    auto b = static_cast<unsigned char>(c);
    return (b >= 'A' && b <= 'Z') ? static_cast<unsigned char>(b + ('a' - 'A')) : b;
}
// Whether n bytes at a and b are equal; with ASCII letter case ignored. Tag names are short:
// a plain loop, inlined where the tag index compares them.
inline bool sameBytes(const char* a, const char* b, std::size_t n) {
    for (std::size_t i = 0; i < n; ++i)
        if (a[i] != b[i]) return false;
    return true;
}
inline bool sameBytesIgnoringCase(const char* a, const char* b, std::size_t n) {
    for (std::size_t i = 0; i < n; ++i)
        if (foldCase(a[i]) != foldCase(b[i])) return false;
    return true;
}

// Blanks are the space and every control character below it.
inline bool branco(char c) { return static_cast<unsigned char>(c) <= ' '; }
// The text without blanks at either end.
inline std::string_view stripBlanks(std::string_view t) {
    while (!t.empty() && branco(t.front())) t.remove_prefix(1);
    while (!t.empty() && branco(t.back())) t.remove_suffix(1);
    return t;
}

} // namespace quiral::nfe
