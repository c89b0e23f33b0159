#pragma once

// Event files (procEventoNFe) and voiding files (procInutNFe) as the authority returns them,
// so that tests and the demo can plant cancellations, correction letters and voided numbers.

#include <cstdint>
#include <filesystem>
#include <string>

#include "core/date_time.h"

namespace quiral::datagen {

struct EventFields {
    int type = 110111;                 // tpEvento: 110111 cancellation, 110110 correction letter, 110112
    std::string key;                   // chNFe of the document (44 digits)
    std::string cnpj;                  // the emitter; default: positions 7-20 of the key
    int sequence = 1;                  // nSeqEvento
    DateTime when;                     // dhEvento; registered one minute later
    int status = 135;                  // cStat of the answer (135, 136, 155 in force; others refused)
    std::string documentProtocol;      // nProt of the document (cancellations)
    std::string eventProtocol;         // nProt of the answer; default: derived from the key
    std::string text;                  // xJust (cancellation) or xCorrecao (correction letter)
    std::string substituteKey;         // chNFeRef (110112)
};

struct VoidingFields {
    std::string cnpj;                  // 14 digits
    int stateCode = 31;                // cUF
    int year = 24;                     // ano (two digits)
    int model = 65;
    int series = 1;
    std::int64_t first = 0;            // nNFIni
    std::int64_t last = 0;             // nNFFin
    DateTime when;                     // dhRecbto
    int status = 102;                  // cStat (102 in force)
    std::string protocol;              // nProt; default: derived from the range
    std::string reason = "Numeracao pulada por falha no sistema emissor";
};

// The processed event as UTF-8 text with an XML declaration; date-times carry -03:00.
std::string renderEventXml(const EventFields& fields);
// "<chNFe>_<tpEvento>_<seq>-procEventoNFe.xml".
std::string eventFileName(const EventFields& fields);
std::filesystem::path writeEvent(const std::filesystem::path& folder, const EventFields& fields);

// The processed voiding as UTF-8 text with an XML declaration.
std::string renderVoidingXml(const VoidingFields& fields);
// "<cUF><ano><CNPJ><mod><serie><nNFIni><nNFFin>-procInutNFe.xml".
std::string voidingFileName(const VoidingFields& fields);
std::filesystem::path writeVoiding(const std::filesystem::path& folder, const VoidingFields& fields);

} // namespace quiral::datagen
