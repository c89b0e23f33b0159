#pragma once

// The summary of the NFC-e documents of one file: one typed row per document, as the XML
// side of a reconciliation needs it. Computing it touches nothing but the given document
// list, so several files can be summarised at once, each with its own list.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "core/date_time.h"
#include "core/money.h"
#include "nfe/authenticity.h"
#include "nfe/document_list.h"
#include "nfe/file_bytes.h"
#include "nfe/fiscal_events.h"

namespace quiral::reconcile {

// One summarised document, with the key data of the document it came from.
struct SummaryRow {
    std::int32_t nNF = 0;    // ide.nNF
    std::int32_t serie = 0;  // ide.serie
    std::string chNFe;       // procNFe.chNFe
    DateTime dhEmi;          // ide.dEmi (emission date-time)
    DateTime dhRecbto;       // procNFe.dhRecbto (authorisation date-time)
    Money vProd;             // total.ICMSTot.vProd
    Money vDesc;             // total.ICMSTot.vDesc
    Money vNF;               // total.ICMSTot.vNF
    bool has5102 = false;    // an item with CFOP "5102"
    bool has5405 = false;
    // The items of CFOP 5102 (5405): the sum of each item's vProd - vDesc rounded to cents,
    // kept when above zero, else zero.
    Money value5102;
    Money value5405;
    std::string emitterName;  // emit.xNome
    std::string emitterCnpj;  // emit.CNPJCPF
    // Whether the document is the one signed and authorised; nullopt when the load did not check.
    std::optional<nfe::DocumentAuthenticity> authenticity;

    // The number the database lookups use: that of the nine-digit number the summary shows
    // (the rightmost nine digits); nullopt for a negative number, which shows no number.
    std::optional<std::int64_t> lookupNumber() const;
    bool operator==(const SummaryRow&) const = default;
};

// One item's share of its CFOP value: vProd - vDesc rounded to cents, halves away from zero.
Money itemValue(Money vProd, Money vDesc);

struct FileSummary {
    enum class Outcome {
        Read,      // the readers read the file; `rows` holds every document found (maybe none)
        Rejected,  // the XML reader rejected the file or could not read it: "Arquivo NFe Inválido"
        Failed,    // any other error while reading the file (the TXT-layout reader, memory ...)
    };
    Outcome outcome = Outcome::Read;
    std::vector<SummaryRow> rows;
    std::string error;  // the error text when not Read
    // An event or voiding file read (Read, no rows): it is not a document.
    std::optional<nfe::FiscalEvent> event;
    std::optional<nfe::NumberVoiding> voiding;
};

SummaryRow summariseDocument(const nfe::NFe& nfe);

// Loads `file` into `documents` (cleared first) the way the program reads every NF-e file: the
// TXT-layout reader first, the XML reader when it refuses the file, both over the one reading
// of the file's bytes; summarises the documents read in list order. An event or voiding file
// (procEventoNFe, procInutNFe) is read into `event` or `voiding` instead, with no row. Never
// throws: errors become the outcome. With a checker, each row carries its document's
// authenticity, checked on the same bytes. With `folder`, the file is read through it (files of
// one folder in a row are opened by their names).
FileSummary summariseFile(nfe::DocumentList& documents, const std::filesystem::path& file,
                          const nfe::AuthenticityChecker* checker = nullptr, nfe::FolderFiles* folder = nullptr);

} // namespace quiral::reconcile
