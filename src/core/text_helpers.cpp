/*
 * Small string utilities over UTF-8 text. The character-counting helpers walk back over
 * continuation bytes to find code point boundaries, and the padding helpers repeat a fill and then
 * keep the rightmost characters.
 */
#include "core/text_helpers.h"

namespace quiral {
namespace {

// Continuation bytes have the bit pattern 10xxxxxx; every other byte starts a code point.
bool isContinuation(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

// Byte offset where the last n code points of text begin.
std::size_t startOfLast(std::string_view text, int n) {
    // For "ação" (6 bytes) and n = 2, the walk stops on the lead byte of "ã" and returns 3. When n
    // exceeds the character count it returns 0, so the whole text is kept.
    std::size_t pos = text.size();
    while (n > 0 && pos > 0) {
        --pos;
        while (pos > 0 && isContinuation(text[pos])) --pos;
        --n;
    }
    return pos;
}

} // namespace

std::string repeatText(std::string_view s, int n) {
    std::string out;
    if (n <= 0) return out;
    out.reserve(s.size() * static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) out += s;
    return out;
}

std::string rightmostChars(std::string_view text, int n) {
    if (n <= 0) return {};
    return std::string(text.substr(startOfLast(text, n)));
}

std::string zeroPadded(int width, int decimals, Money number, const FormatSettings& fs) {
    std::string text(trimText(formatFixed(number, decimals, fs)));
    // A number wider than width loses its leading characters: width 3 and 12345 give "345".
    return rightmostChars(repeatText("0", width) + text, width);
}

std::string zeroPadded(int width, int decimals, std::int64_t number, const FormatSettings& fs) {
    return zeroPadded(width, decimals, Money::fromUnits(number), fs);
}

std::string alignRight(std::string_view text, int width, char fill) {
    // A negative width pads nothing, and rightmostChars then returns an empty string. A text
    // longer than width keeps only its rightmost characters.
    return rightmostChars(std::string(static_cast<std::size_t>(width > 0 ? width : 0), fill) + std::string(text), width);
}

std::string digitsOnly(std::string_view text) {
    std::string out;
    for (char c : text)
        if (c >= '0' && c <= '9') out += c;
    return out;
}

std::string replaceChar(std::string_view text, char ch, std::string_view replacement) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        if (c == ch) out += replacement;
        else out += c;
    }
    return out;
}

std::string sqlDecimalText(Money amount) {
    FormatSettings fs;
    fs.decimalSeparator = '.';
    return formatFloat("###0.00", amount, fs);
}

// Only bytes up to the space count as blanks here. Bytes of UTF-8 sequences are all 0x80 or above,
// so they are never trimmed.
std::string_view trimText(std::string_view text) {
    while (!text.empty() && static_cast<unsigned char>(text.front()) <= ' ') text.remove_prefix(1);
    while (!text.empty() && static_cast<unsigned char>(text.back()) <= ' ') text.remove_suffix(1);
    return text;
}

std::string upperAscii(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return out;
}

bool equalsIgnoringAsciiCase(std::string_view a, std::string_view b) {
    const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (lower(a[i]) != lower(b[i])) return false;
    return true;
}

} // namespace quiral
