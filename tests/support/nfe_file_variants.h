#pragma once

// NF-e fixture files and damaged forms of each, for tests that hold two ways of reading a file
// against each other.

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace quiral::test {

struct NfeFileVariant {
    std::string name;
    std::string bytes;
};

namespace nfe_file_variants_detail {

inline std::string readAll(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline std::string replaceAll(std::string s, const std::string& from, const std::string& to) {
    for (std::size_t p = s.find(from); p != std::string::npos; p = s.find(from, p + to.size())) s.replace(p, from.size(), to);
    return s;
}

} // namespace nfe_file_variants_detail

// Each byte as one UTF-16 little-endian unit, after the byte-order mark.
inline std::string utf16le(const std::string& bytes) {
    std::string out = "\xFF\xFE";
    for (char c : bytes) {
        out += c;
        out += '\0';
    }
    return out;
}

// Every file below `data` and damaged forms of each: cut short, with another encoding or line
// ends, with a TXT header put in front of an XML text or taken away; then a few small texts
// at the edges of the TXT-or-XML decision.
inline std::vector<NfeFileVariant> nfeFileVariants(const std::filesystem::path& data) {
    namespace fs = std::filesystem;
    using nfe_file_variants_detail::readAll;
    using nfe_file_variants_detail::replaceAll;
    std::vector<NfeFileVariant> all;
    std::vector<fs::path> fixtures;
    for (const auto& entry : fs::recursive_directory_iterator(data))
        if (entry.is_regular_file()) fixtures.push_back(entry.path());
    std::sort(fixtures.begin(), fixtures.end());
    for (const fs::path& file : fixtures) {
        const std::string name = fs::relative(file, data).string();
        const std::string b = readAll(file);
        const std::size_t eol = b.find('\n');
        const std::string rest = eol == std::string::npos ? std::string() : b.substr(eol + 1);
        all.push_back({name, b});
        for (std::size_t cut : {b.size() / 4, b.size() / 2, b.size() * 3 / 4, b.size() - 1})
            all.push_back({name + " cut at " + std::to_string(cut), b.substr(0, cut)});
        all.push_back({name + " with a UTF-8 mark", "\xEF\xBB\xBF" + b});
        all.push_back({name + " in UTF-16", utf16le(b)});
        all.push_back({name + " with CR-LF", replaceAll(b, "\n", "\r\n")});
        all.push_back({name + " with CR", replaceAll(b, "\n", "\r")});
        all.push_back({name + " after a blank line", "\n" + b});
        all.push_back({name + " under a TXT header", "NOTAFISCAL|1\n" + b});
        all.push_back({name + " with its first line a TXT header", "NOTAFISCAL|1\n" + rest});
        all.push_back({name + " without its first line", rest});
        all.push_back({name + " with an unknown layout version", "NOTAFISCAL|1\nA|9.99|NFe1|\n" + rest});
        all.push_back({name + " in lower case", replaceAll(replaceAll(b, "NOTAFISCAL", "notafiscal"), "<NFe", "<nfe")});
        std::string flipped = b;
        for (std::size_t i = 7; i < flipped.size(); i += 97) flipped[i] = (i / 97) % 2 ? '|' : '<';
        all.push_back({name + " with bytes changed", flipped});
    }
    all.push_back({"empty", ""});
    all.push_back({"a UTF-8 mark only", "\xEF\xBB\xBF"});
    all.push_back({"a UTF-16 mark only", "\xFF\xFE"});
    all.push_back({"a TXT header only", "NOTAFISCAL|1"});
    all.push_back({"a spaced TXT header", "NOTA FISCAL|1\nA|4.00|NFe1|\nB|35|\n"});
    all.push_back({"a header further along the line", "X NOTAFISCAL|1\r\nA|3.10|NFe1|\r\nB|35|\r\n"});
    all.push_back({"a header on the second line", "\r\nNOTAFISCAL|1\nA|4.00|NFe1|\n"});
    all.push_back({"a header after a lone CR", "\rNOTAFISCAL|1\nA|4.00|NFe1|\n"});
    all.push_back({"Windows-1252 before the header", "\xC7NOTAFISCAL|1\nA|4.00|NFe1|\nB|35|\n"});
    all.push_back({"a TXT error", "NOTAFISCAL|1\nA|4.00|NFe1|\nB|35|\nW02|0|0|0|0|0|0|0|0|DEZ|\n"});
    return all;
}

} // namespace quiral::test
