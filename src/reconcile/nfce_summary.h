#pragma once

// The summary of the documents of one NFC-e file, as the rows and totals of the summary
// grid need them. Computing it touches nothing but the given document list, so several
// files can be summarised at once, each with its own list.

#include <array>
#include <filesystem>
#include <string>
#include <vector>

#include "core/format_settings.h"
#include "core/money.h"
#include "nfe/document_list.h"

namespace quiral::reconcile {

inline constexpr int kSummaryColumns = 13;

// One document: the cells of its grid row (columns 0 to 5 and 9 to 12; 6 to 8 stay empty
// for the comparison) and what it adds to the run totals.
struct DocumentSummary {
    std::array<std::string, kSummaryColumns> cells;
    Money vDesc;       // total.ICMSTot.vDesc
    Money vNF;         // total.ICMSTot.vNF
    Money value5102;   // items of CFOP 5102, each rounded to cents; counted when above zero
    Money value5405;   // the same for CFOP 5405
    std::string emitterName;  // emit.xNome
    std::string emitterCnpj;  // emit.CNPJCPF
};

struct FileSummary {
    enum class Outcome {
        Read,       // the readers read the file; `documents` holds every document found (maybe none)
        Rejected,   // the XML reader rejected the file or could not read it: "Arquivo NFe Inválido"
        Failed,     // any other error while reading the file (the TXT-layout reader, memory ...)
    };
    Outcome outcome = Outcome::Read;
    std::vector<DocumentSummary> documents;
    std::string error;  // the error text when not Read
};

DocumentSummary summariseDocument(const nfe::TNFe& nfe, const FormatSettings& fs);

// Loads `file` into `notas` (cleared first) the way the program reads every NF-e file:
// the TXT-layout reader first, the XML reader when it refuses the file, and summarises the
// documents read in list order. Never throws: errors become the outcome.
FileSummary summariseFile(nfe::DocumentList& notas, const std::filesystem::path& file,
                          const FormatSettings& fs);

} // namespace quiral::reconcile
