/*
 * Builds NF-e access keys and CNPJs by zero-padding each field to its fixed width, joining the
 * fields and appending modulus-11 check digits.
 */
#include "datagen/access_key.h"

#include <stdexcept>

#include "core/text_helpers.h"

namespace quiral::datagen {
namespace {

std::string zeros(std::int64_t value, int width) {
    return zeroPadded(width, 0, value);
}

// Modulo-11 check digit of the access key and of the CNPJ: weights 2..9 from the right,
// repeated, and 0 for a remainder of 0 or 1.
int mod11Digit(std::string_view digits) {
    int sum = 0, weight = 2;
    for (auto it = digits.rbegin(); it != digits.rend(); ++it) {
        // For "12": 2*2 + 1*3 = 7, the remainder is 7, and the digit is 11 - 7 = 4.
        sum += (*it - '0') * weight;
        weight = weight == 9 ? 2 : weight + 1;
    }
    const int rest = sum % 11;
    return rest < 2 ? 0 : 11 - rest;
}

} // namespace

int accessKeyCheckDigit(std::string_view digits) {
    if (digits.size() != 43 || digitsOnly(digits).size() != 43)
        throw std::invalid_argument("a chave de acesso precisa de 43 dígitos antes do dígito verificador");
    return mod11Digit(digits);
}

std::string accessKey(const AccessKeyParts& p) {
    // The widths 2+2+2+14+2+3+9+1+8 give the 43 digits. A field wider than its slot keeps only its
    // rightmost digits, and the "0" prefix lets an empty CNPJ parse as 0 instead of throwing.
    std::string key = zeros(p.stateCode, 2) + zeros(p.emitted.year % 100, 2) + zeros(p.emitted.month, 2) +
                      zeros(std::stoll("0" + digitsOnly(p.cnpj)), 14) + zeros(p.model, 2) + zeros(p.series, 3) +
                      zeros(p.number, 9) + zeros(p.emissionType, 1) + zeros(p.randomCode, 8);
    key += static_cast<char>('0' + accessKeyCheckDigit(key));
    return key;
}

std::string cnpjWithCheckDigits(std::string_view twelveDigits) {
    std::string cnpj(twelveDigits);
    if (cnpj.size() != 12 || digitsOnly(cnpj).size() != 12)
        throw std::invalid_argument("a base do CNPJ precisa de 12 dígitos");
    cnpj += static_cast<char>('0' + mod11Digit(cnpj));
    // The second digit is computed over the 13 digits that include the first.
    cnpj += static_cast<char>('0' + mod11Digit(cnpj));
    return cnpj;
}

int stateCode(const std::string& uf) {
    if (uf == "SP") return 35;
    if (uf == "RJ") return 33;
    if (uf == "ES") return 32;
    if (uf == "PR") return 41;
    // The comparison is exact and case-sensitive, so "sp" or an empty string gives 31.
    return 31;
}

} // namespace quiral::datagen
