#pragma once

#include <string>
#include <string_view>
#include <vector>

// File bytes to UTF-8 text and lines, for the TXT-layout reader.
namespace quiral::nfe::txt {

// UTF-16 to UTF-8; a lone surrogate becomes U+FFFD and an odd last byte is dropped.
std::string utf16ToUtf8(std::string_view bytes, bool bigEndian);

// File bytes to UTF-8 text: the byte-order mark chooses UTF-8 or UTF-16; without one the
// bytes are Windows-1252. UTF-8 that is not valid is read as Windows-1252 too, so the program
// never holds broken UTF-8.
std::string decodeFileText(std::string_view bytes);

// Whether the first line of the file bytes is a TXT-layout header: it begins with "NOTAFISCAL"
// or "NOTA FISCAL", or contains "NOTAFISCAL|" (letter case respected). Only the first line
// counts; the answer is the one the decoded text gives, since every decoding keeps ASCII
// characters and line breaks where they are.
bool hasTxtHeader(std::string_view bytes);

// Lines end at CR, LF or CR LF; a final line break does not start another line.
std::vector<std::string> splitLines(std::string_view text);

} // namespace quiral::nfe::txt
