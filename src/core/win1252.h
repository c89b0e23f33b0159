#pragma once

#include <string>
#include <string_view>

namespace quiral {

// Windows-1252, the single-byte code page of the files and databases, to and from UTF-8,
// the program's own text form.

// Every byte becomes one character (the five undefined bytes map to U+0081 etc. as Windows does).
std::string win1252ToUtf8(std::string_view bytes);
// Characters the code page cannot hold become `replacement`. Invalid UTF-8 bytes are taken
// as Windows-1252 bytes.
std::string utf8ToWin1252(std::string_view text, char replacement = '?');
bool isValidUtf8(std::string_view bytes);
// Appends the UTF-8 form of one code point.
void appendUtf8(std::string& out, char32_t codePoint);

} // namespace quiral
