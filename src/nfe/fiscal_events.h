#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "core/date_time.h"
#include "nfe/xml_tree.h"

// The fiscal files of an NFC-e folder that are not documents: processed events
// (procEventoNFe: cancellations, correction letters) and voidings of unused numbers
// (procInutNFe). Both are read from the bytes of the whole file; a file that is not
// well-formed XML of the expected kind raises FiscalFileError with a Portuguese message.
namespace quiral::nfe {

// What a file of an NFC-e folder holds, told from its first bytes.
enum class FiscalFileKind {
    Document,  // an NF-e/NFC-e (nfeProc, NFe) or a TXT-layout file: the document readers' job
    Event,     // procEventoNFe and the other event roots (evento, retEvento, envEvento, retEnvEvento)
    Voiding,   // procInutNFe, inutNFe, retInutNFe
    Other,     // anything else; left to the document readers as before
};
FiscalFileKind classifyFiscalFile(std::string_view bytes);

inline constexpr int kTpEventoCartaCorrecao = 110110;
inline constexpr int kTpEventoCancelamento = 110111;
inline constexpr int kTpEventoCancelamentoSubstituicao = 110112;

struct FiscalEvent {
    // From the request (evento/infEvento).
    int tpEvento = 0;
    std::string chNFe;       // 44 digits
    int nSeqEvento = 0;
    DateTime dhEvento;       // clock time as written, offset ignored
    std::string descEvento;
    std::string nProtNFe;    // detEvento/nProt: protocol of the authorised document (cancellation)
    std::string chNFeRef;    // detEvento/chNFeRef: the substitute document (110112)
    std::string xJust;
    std::string xCorrecao;
    // From the authority's answer (retEvento/infEvento); cStat 0 when the file has no answer.
    bool answered = false;
    int cStat = 0;
    std::string xMotivo;
    DateTime dhRegEvento;
    std::string nProt;       // protocol of the event's registration

    // Registered by the authority: cStat 135, 136, or 155 (a cancellation accepted late).
    bool inForce() const { return answered && (cStat == 135 || cStat == 136 || cStat == 155); }
    bool isCancellation() const {
        return tpEvento == kTpEventoCancelamento || tpEvento == kTpEventoCancelamentoSubstituicao;
    }
};

// Reads a procEventoNFe file (or a bare evento, which then has no answer and is not in force).
FiscalEvent readFiscalEvent(std::string_view bytes);

struct NumberVoiding {
    int cUF = 0;
    int ano = 0;             // two digits
    std::string CNPJ;
    int mod = 0;
    int serie = 0;
    std::int64_t nNFIni = 0;
    std::int64_t nNFFin = 0;
    std::string xJust;
    // From the authority's answer (retInutNFe/infInut); cStat 0 when the file has no answer.
    bool answered = false;
    int cStat = 0;
    std::string xMotivo;
    DateTime dhRecbto;
    std::string nProt;

    bool inForce() const { return answered && cStat == 102; }
    bool covers(int model, int series, std::int64_t number) const {
        return mod == model && serie == series && number >= nNFIni && number <= nNFFin;
    }
};

// Reads a procInutNFe file (or a bare inutNFe or retInutNFe). The range and its identification
// come from the answer where it gives them, else from the request.
NumberVoiding readNumberVoiding(std::string_view bytes);

} // namespace quiral::nfe
