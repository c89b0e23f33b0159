/*
 * Converts between Windows-1252 bytes and UTF-8. Bytes below 0x80, and bytes from 0xA0 up, equal
 * their code points; kHighTable covers 0x80..0x9F in both directions. When reading UTF-8,
 * decodeOne accepts only well-formed sequences, and both utf8ToWin1252 and isValidUtf8 step
 * through the text by the length it returns.
 */
#include "core/win1252.h"

#include <cstdint>

namespace quiral {
namespace {

// Code points of the bytes 0x80..0x9F; the undefined ones map to themselves.
constexpr char32_t kHighTable[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

// Length of the valid UTF-8 sequence at text[i] and its code point; 0 when invalid.
std::size_t decodeOne(std::string_view text, std::size_t i, char32_t& cp) {
    auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
    unsigned char b0 = byte(i);
    std::size_t len;
    if (b0 < 0x80) { cp = b0; return 1; }
    // Lead bytes 0xC0, 0xC1 and 0xF5 and above are refused at once. "é" (C3 A9) decodes to 0xE9
    // with length 2.
    if (b0 >= 0xC2 && b0 <= 0xDF) { len = 2; cp = b0 & 0x1F; }
    else if (b0 >= 0xE0 && b0 <= 0xEF) { len = 3; cp = b0 & 0x0F; }
    else if (b0 >= 0xF0 && b0 <= 0xF4) { len = 4; cp = b0 & 0x07; }
    else return 0;
    // A sequence cut off by the end of the text is treated as invalid rather than read past the
    // end.
    if (i + len > text.size()) return 0;
    for (std::size_t k = 1; k < len; ++k) {
        if ((byte(i + k) & 0xC0) != 0x80) return 0;
        cp = (cp << 6) | (byte(i + k) & 0x3F);
    }
    // Overlong three- and four-byte forms, UTF-16 surrogates and values above U+10FFFF are
    // refused.
    if ((len == 3 && (cp < 0x800 || (cp >= 0xD800 && cp <= 0xDFFF))) || (len == 4 && (cp < 0x10000 || cp > 0x10FFFF)))
        return 0;
    return len;
}

char toWin1252(char32_t cp, char replacement) {
    if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF)) return static_cast<char>(cp);
    // A code point found at index k of the table becomes byte 0x80 + k. Code points 0x80..0x9F
    // that are not in the table fall through to the replacement.
    for (int k = 0; k < 32; ++k)
        if (kHighTable[k] == cp) return static_cast<char>(0x80 + k);
    return replacement;
}

} // namespace

void appendUtf8(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

std::string win1252ToUtf8(std::string_view bytes) {
    std::string out;
    // The reserve is an estimate: each byte of 0x80 and above grows to two or three bytes, and the
    // string grows further when needed.
    out.reserve(bytes.size() + bytes.size() / 8);
    for (char c : bytes) {
        auto b = static_cast<unsigned char>(c);
        if (b < 0x80) out += c;
        else appendUtf8(out, b < 0xA0 ? kHighTable[b - 0x80] : b);
    }
    return out;
}

std::string utf8ToWin1252(std::string_view text, char replacement) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        if (static_cast<unsigned char>(text[i]) < 0x80) {
            out += text[i++];
            continue;
        }
        char32_t cp;
        std::size_t len = decodeOne(text, i, cp);
        if (len == 0) {
            // A byte that starts no valid sequence is copied unchanged, and the scan resumes at
            // the next byte.
            out += text[i++];
            continue;
        }
        out += toWin1252(cp, replacement);
        i += len;
    }
    return out;
}

bool isValidUtf8(std::string_view bytes) {
    for (std::size_t i = 0; i < bytes.size();) {
        if (static_cast<unsigned char>(bytes[i]) < 0x80) { ++i; continue; }
        char32_t cp;
        std::size_t len = decodeOne(bytes, i, cp);
        if (len == 0) return false;
        i += len;
    }
    return true;
}

} // namespace quiral
