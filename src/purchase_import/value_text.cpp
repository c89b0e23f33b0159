/*
 * UTF-8-aware truncation and upper-casing, right trimming, and rendering of times and date-times
 * through the FormatSettings time format and separator. Each function stands alone and keeps no
 * state.
 */
#include "purchase_import/value_text.h"

#include <cmath>
#include <cstdio>

namespace quiral::purchase_import {

std::string leftChars(std::string_view text, int n) {
    if (n <= 0) return {};
    std::size_t i = 0;
    int count = 0;
    // Advances by the length each lead byte announces, and a stray continuation byte counts as one
    // character. For "ação" and n=2, 'a' takes 1 byte and 'ç' (C3 A7) takes 2, giving "aç".
    while (i < text.size() && count < n) {
        const auto lead = static_cast<unsigned char>(text[i]);
        std::size_t len = 1;
        if (lead >= 0xF0) len = 4;
        else if (lead >= 0xE0) len = 3;
        else if (lead >= 0xC0) len = 2;
        // Clamps so that a sequence cut short at the end never reads past the text.
        i = std::min(text.size(), i + len);
        ++count;
    }
    return std::string(text.substr(0, i));
}

std::string upperText(std::string_view text) {
    std::string out(text);
    for (std::size_t i = 0; i < out.size(); ++i) {
        auto c = static_cast<unsigned char>(out[i]);
        if (c >= 'a' && c <= 'z') {
            out[i] = static_cast<char>(c - 'a' + 'A');
        } else if (c == 0xC3 && i + 1 < out.size()) {
            // U+00E0..U+00FE (except U+00F7) are two bytes C3 A0..C3 BE; upper case is 0x20 lower.
            auto d = static_cast<unsigned char>(out[i + 1]);
            if (d >= 0xA0 && d <= 0xBE && d != 0xB7) out[i + 1] = static_cast<char>(d - 0x20);
            // Steps over the byte just changed, so "é" (C3 A9) becomes "É" (C3 89).
            ++i;
        }
    }
    return out;
}

std::string_view trimRight(std::string_view text) {
    while (!text.empty() && static_cast<unsigned char>(text.back()) <= ' ') text.remove_suffix(1);
    return text;
}

Money realToMoney(double value) { return Money::fromDouble(value); }

std::string formatTime(const TimeOfDay& time, const FormatSettings& fs) {
    std::string out;
    const std::string& f = fs.longTimeFormat;
    // Two-letter tokens are tried first, so "hh" is zero-padded and "h" is not, and "mm" also
    // means minutes. With "hh:nn:ss", separator ':' and 9:05:07, this gives "09:05:07".
    for (std::size_t i = 0; i < f.size();) {
        auto two = [&](int v) {
            char buf[8];
            std::snprintf(buf, sizeof buf, "%02d", v);
            out += buf;
        };
        const std::string_view rest = std::string_view(f).substr(i);
        if (rest.starts_with("hh")) { two(time.hour); i += 2; }
        else if (rest.starts_with("nn") || rest.starts_with("mm")) { two(time.minute); i += 2; }
        else if (rest.starts_with("ss")) { two(time.second); i += 2; }
        else if (rest.starts_with("h")) { out += std::to_string(time.hour); i += 1; }
        else if (rest.starts_with("n")) { out += std::to_string(time.minute); i += 1; }
        else if (rest.starts_with("s")) { out += std::to_string(time.second); i += 1; }
        else if (f[i] == ':') { out += fs.timeSeparator; i += 1; }
        else { out += f[i]; i += 1; }
    }
    return out;
}

std::string formatDateTime(const DateTime& value, const FormatSettings& fs) {
    std::string out = formatShortDate(value, fs);
    const TimeOfDay t = value.time();
    // A value at exactly midnight shows the date alone.
    if (t.hour != 0 || t.minute != 0 || t.second != 0) out += " " + formatTime(t, fs);
    return out;
}

} // namespace quiral::purchase_import
