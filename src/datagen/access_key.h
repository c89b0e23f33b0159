#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "core/date_time.h"

namespace quiral::datagen {

// The modulus-11 check digit of an NF-e access key: weights 2 to 9 repeated from the
// rightmost digit; a remainder of 0 or 1 gives 0, otherwise 11 minus the remainder.
int accessKeyCheckDigit(std::string_view fortyThreeDigits);

struct AccessKeyParts {
    int stateCode = 31;          // cUF (31: Minas Gerais)
    Date emitted;                // gives AAMM
    std::string cnpj;            // 14 digits
    int model = 65;
    int series = 1;
    std::int64_t number = 0;     // nNF
    int emissionType = 1;        // tpEmis
    std::int64_t randomCode = 0; // cNF, 8 digits
};

// The 44-digit key: cUF, AAMM, CNPJ, mod, serie, nNF, tpEmis, cNF and the check digit.
std::string accessKey(const AccessKeyParts& parts);

// The IBGE code of a state the generator's emitters live in (SP, RJ, ES, PR; any other: MG, 31).
int stateCode(const std::string& uf);

// A CNPJ with valid check digits made from a 12-digit base (company number and branch).
std::string cnpjWithCheckDigits(std::string_view twelveDigits);

} // namespace quiral::datagen
