#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// The parts of a 44-digit NF-e access key (chNFe), 1-based positions: cUF 1-2, year and
// month 3-6, emitter CNPJ 7-20, model 21-22, series 23-25, number 26-34, tpEmis 35, cNF
// 36-43, check digit 44.
namespace quiral::nfe {

struct AccessKeyFields {
    int cUF = 0;
    int year = 0;   // two digits, as written (24 for 2024)
    int month = 0;
    std::string cnpj;
    int model = 0;
    int series = 0;
    std::int64_t number = 0;
    int tpEmis = 0;
    std::int64_t cNF = 0;
    int cDV = 0;
};

// Whether the text is exactly 44 digits.
bool isAccessKey(std::string_view key);
// The modulus-11 check digit computed over the first 43 digits equals the 44th. False when
// the text is not a key.
bool accessKeyCheckDigitMatches(std::string_view key);

// The parts of a key; nullopt when the text is not 44 digits (the check digit is not checked).
std::optional<AccessKeyFields> splitAccessKey(std::string_view key);

// Single parts. Raise std::invalid_argument ("Chave de acesso inválida: ...") when the text
// is not 44 digits.
int accessKeyModel(std::string_view key);
int accessKeySeries(std::string_view key);
std::int64_t accessKeyNumber(std::string_view key);
int accessKeyEmissionType(std::string_view key);

// tpEmis 9: an NFC-e issued offline (contingency).
inline constexpr int kTpEmisOffline = 9;

} // namespace quiral::nfe
