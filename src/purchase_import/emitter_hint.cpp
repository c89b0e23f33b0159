/*
 * Lists the emitter tax ids (CNPJ or CPF digits) found in a file's bytes by plain text search,
 * without parsing. XML is tried first, and the TXT layout's records are read only when the XML
 * search found nothing, so the result comes from one format only.
 */
#include "purchase_import/emitter_hint.h"

#include "core/text_helpers.h"

namespace quiral::purchase_import {
namespace {

bool startsWithNoCase(std::string_view text, std::string_view prefix) {
    return text.size() >= prefix.size() && equalsIgnoringAsciiCase(text.substr(0, prefix.size()), prefix);
}

// The digits of `text` before the first `end`.
std::string digitsUntil(std::string_view text, char end) { return digitsOnly(text.substr(0, text.find(end))); }

// <emit> ... <CNPJ>digits</CNPJ> (or <CPF>) ... </emit>, for each document of the file.
void fromXml(std::string_view bytes, std::vector<std::string>& out) {
    // An "<emit" counts only when '>' or a blank follows, which excludes longer tag names that
    // begin with "emit".
    for (std::size_t pos = bytes.find("<emit"); pos != std::string_view::npos; pos = bytes.find("<emit", pos + 5)) {
        const char after = pos + 5 < bytes.size() ? bytes[pos + 5] : '\0';
        if (after != '>' && after != ' ') continue;
        const std::size_t end = bytes.find("</emit>", pos);
        // The group runs to "</emit>", or to the end of the bytes when that tag is missing.
        const std::string_view group = bytes.substr(pos, end == std::string_view::npos ? std::string_view::npos : end - pos);
        // CNPJ is looked for before CPF, and only the first tag found counts, even when its digits
        // come out empty.
        for (std::string_view tag : {"<CNPJ>", "<CPF>"}) {
            const std::size_t at = group.find(tag);
            if (at == std::string_view::npos) continue;
            std::string digits = digitsUntil(group.substr(at + tag.size()), '<');
            if (!digits.empty()) out.push_back(std::move(digits));
            break;
        }
    }
}

// The records C02 (CNPJ) and C02a (CPF) of the TXT layout: "C02|digits|".
void fromTxt(std::string_view bytes, std::vector<std::string>& out) {
    // Lines are split on '\n' only; record names match ignoring ASCII case, and a line with no
    // closing '|' gives the digits of its whole remainder.
    std::size_t start = 0;
    while (start < bytes.size()) {
        std::size_t end = bytes.find('\n', start);
        if (end == std::string_view::npos) end = bytes.size();
        const std::string_view line = bytes.substr(start, end - start);
        for (std::string_view record : {"C02|", "C02a|"}) {
            if (!startsWithNoCase(line, record)) continue;
            std::string digits = digitsUntil(line.substr(record.size()), '|');
            if (!digits.empty()) out.push_back(std::move(digits));
        }
        start = end + 1;
    }
}

} // namespace

std::vector<std::string> emittersInFile(std::string_view bytes) {
    std::vector<std::string> out;
    fromXml(bytes, out);
    if (out.empty()) fromTxt(bytes, out);
    return out;
}

} // namespace quiral::purchase_import
