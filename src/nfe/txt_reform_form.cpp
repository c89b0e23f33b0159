#include "nfe/txt_reform_form.h"

#include <algorithm>

#include "nfe/txt_values.h"

namespace quiral::nfe::txt {
namespace {

// Field n counted from 1; empty past the end. Leading blanks do not count.
std::string_view fieldAt(std::span<const std::string_view> fields, std::size_t n) {
    return n >= 1 && n <= fields.size() ? withoutLeadingBlanks(fields[n - 1]) : std::string_view{};
}

bool onlyDigits(std::string_view s, std::size_t size) {
    return s.size() == size && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

bool Municipio(std::string_view s) { return onlyDigits(s, 7); }
bool oneDigit(std::string_view s) { return onlyDigits(s, 1); }

// The classic form with indIntermed has one field more than the 22 of the layout table: the
// procedure of emission (a digit 0 to 3) sits where the table puts verProc, and verProc where
// it puts dhCont. A 23-field record is that form; so is a shorter one whose field 21 would
// otherwise be a dhCont that is not a date-time (trailing empty fields are often left out).
std::string_view classicForm(std::span<const std::string_view> fields) {
    const std::size_t n = fields.size();
    if (n == 23) return "B#23";
    if (n > 23) return "B";
    const std::string_view procEmi = fieldAt(fields, 20);
    const std::string_view dhCont = fieldAt(fields, 21);
    const bool procEmiAt = oneDigit(procEmi) && procEmi[0] <= '3';
    if (procEmiAt && !dhCont.empty() && !parseDateTime(dhCont, true)) return "B#23";
    return "B";
}

// The municipality of the fact (cMunFG, 7 digits) is the anchor: the reform inserted one
// field before it (dPrevEntrega) or none, and one after it (cMunFGIBS, empty or 7 digits)
// or none. Counting fields alone cannot tell: writers leave out trailing empty fields.
std::string_view formOfB(std::span<const std::string_view> fields) {
    const std::size_t n = fields.size();
    // A B longer than any known form is another dialect: read as the classic table.
    if (n > 27) return "B";
    const std::string_view f10 = fieldAt(fields, 10), f11 = fieldAt(fields, 11), f12 = fieldAt(fields, 12);
    if (Municipio(f12) && oneDigit(f10) && oneDigit(f11)) return "B#27";
    if (Municipio(f11)) {
        // After cMunFG: cMunFGIBS (empty or a municipality) or the classic tpImp (a digit).
        if (Municipio(f12) || (f12.empty() && n >= 24)) return "B#26";
        // After finNFe: the classic indFinal and indPres (one digit each), or the reform's
        // tpNFDebito and tpNFCredito (two-digit codes, the unused one empty).
        if (oneDigit(f12) && (fieldAt(fields, 17).size() != 1 || fieldAt(fields, 18).size() != 1) && n >= 19)
            return "B#25";
    }
    return classicForm(fields);
}

} // namespace

std::string_view formOfRecord(std::string_view id, std::span<const std::string_view> fields) {
    if (id == "B") return formOfB(fields);
    if (fields.size() == 8) {
        if (id == "UB17") return "UB17#8";
        if (id == "UB36") return "UB36#8";
        if (id == "UB55") return "UB55#8";
    }
    if (id == "UB84" && fields.size() > 2) return "UB84#21";
    return id;
}

bool isReformRecord(std::string_view id) {
    static constexpr std::string_view kIds[] = {
        "BB01", "BC01", "I05K", "I17", "UB01", "UB12", "UB14A", "UB15", "UB17", "UB36", "UB55", "UB68",
        "UB82", "UB84", "UB85", "UB91", "UB95", "UB100", "UB106", "UB112", "UB116", "UB120", "UB123",
        "UB127", "UB131", "VB01", "VC01", "W31", "W34", "W36", "W37", "W42", "W50", "W57", "W59E", "W60",
    };
    return std::find(std::begin(kIds), std::end(kIds), id) != std::end(kIds);
}

} // namespace quiral::nfe::txt
