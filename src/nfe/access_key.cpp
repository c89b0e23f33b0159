/*
 * Checks and splits 44-digit NF-e access keys. isAccessKey guards every other function: they
 * return false, return nullopt or throw through checked before reading any digit by position.
 */
#include "nfe/access_key.h"

#include <stdexcept>

namespace quiral::nfe {
namespace {

// The digits at 1-based positions first..last as a number; the text is known to be a key.
std::int64_t digitsAt(std::string_view key, std::size_t first, std::size_t last) {
    // Has no range check: callers pass only text that passed isAccessKey, and the widest field
    // read here has 9 digits, which fits in int64.
    std::int64_t v = 0;
    for (std::size_t i = first - 1; i < last; ++i) v = v * 10 + (key[i] - '0');
    return v;
}

std::string_view checked(std::string_view key) {
    // Only the first 60 characters go into the message, so an oversized input does not make it
    // huge.
    if (!isAccessKey(key)) throw std::invalid_argument("Chave de acesso inválida: " + std::string(key.substr(0, 60)));
    return key;
}

} // namespace

bool isAccessKey(std::string_view key) {
    if (key.size() != 44) return false;
    for (char c : key)
        if (c < '0' || c > '9') return false;
    return true;
}

bool accessKeyCheckDigitMatches(std::string_view key) {
    if (!isAccessKey(key)) return false;
    int sum = 0, weight = 2;
    // Walks digits 43 down to 1 with weights 2 to 9, repeating from the right. A rest of 0 or 1
    // gives check digit 0, otherwise the digit is 11 - rest: a sum of 100 gives rest 1 and digit
    // 0, and a sum of 105 gives rest 6 and digit 5.
    for (std::size_t i = 43; i-- > 0;) {
        sum += (key[i] - '0') * weight;
        weight = weight == 9 ? 2 : weight + 1;
    }
    const int rest = sum % 11;
    return (rest < 2 ? 0 : 11 - rest) == key[43] - '0';
}

std::optional<AccessKeyFields> splitAccessKey(std::string_view key) {
    if (!isAccessKey(key)) return std::nullopt;
    AccessKeyFields f;
    f.cUF = static_cast<int>(digitsAt(key, 1, 2));
    f.year = static_cast<int>(digitsAt(key, 3, 4));
    f.month = static_cast<int>(digitsAt(key, 5, 6));
    // substr takes a 0-based offset, so positions 7-20 start at offset 6 and run for 14
    // characters.
    f.cnpj = std::string(key.substr(6, 14));
    f.model = static_cast<int>(digitsAt(key, 21, 22));
    f.series = static_cast<int>(digitsAt(key, 23, 25));
    f.number = digitsAt(key, 26, 34);
    f.tpEmis = static_cast<int>(digitsAt(key, 35, 35));
    f.cNF = digitsAt(key, 36, 43);
    f.cDV = static_cast<int>(digitsAt(key, 44, 44));
    return f;
}

int accessKeyModel(std::string_view key) { return static_cast<int>(digitsAt(checked(key), 21, 22)); }
int accessKeySeries(std::string_view key) { return static_cast<int>(digitsAt(checked(key), 23, 25)); }
std::int64_t accessKeyNumber(std::string_view key) { return digitsAt(checked(key), 26, 34); }
int accessKeyEmissionType(std::string_view key) { return static_cast<int>(digitsAt(checked(key), 35, 35)); }

} // namespace quiral::nfe
