#pragma once

#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace quiral::nfe {

// The record layouts of the NF-e TXT files, versions 1.10, 2.00, 3.10 and 4.00.
//
// A layout is a list of lines, one per record type, in upper case: a label in angle
// brackets, the record id, then every field name followed by "¨", all separated by "|":
//     <C>C|XNOME¨|XFANT¨|IE¨|IEST¨|IM¨|CNAE¨|CRT¨

// Whether `version` ("1.10", "2.00", "3.10", "4.00") names a known layout.
bool isKnownTxtLayoutVersion(std::string_view version);

// The layout lines of a version; empty for an unknown version.
const std::vector<std::string>& txtLayout(std::string_view version);

// Field positions of a layout, looked up by record id and field name in any letter case.
// The position is the field's number in the record line: 1 for the first field after the id.
class TxtLayoutIndex {
public:
    TxtLayoutIndex() = default;
    // Indexes prepared lines: "§" + id + "|" + "NAME¨|NAME¨...". Only the first line of an
    // id counts, and within it the first occurrence of a name.
    explicit TxtLayoutIndex(const std::vector<std::string>& preparedLines);

    // 0 when the record id or the field name is not in the layout.
    int position(std::string_view id, std::string_view field) const;

private:
    // ASCII letters compare without case, so lookups need no upper-cased copy of the name.
    struct Hash {
        using is_transparent = void;
        std::size_t operator()(std::string_view s) const noexcept;
    };
    struct Igual {
        using is_transparent = void;
        bool operator()(std::string_view a, std::string_view b) const noexcept;
    };
    using FieldPositions = std::unordered_map<std::string, int, Hash, Igual>;
    std::unordered_map<std::string, FieldPositions, Hash, Igual> records_;
};

// A layout line as the reader holds it: "§" + the line after its first ">", trimmed.
std::string prepareLayoutLine(std::string_view line);

} // namespace quiral::nfe
