#pragma once

// The load of a folder's NFC-e files: the XML side of a reconciliation.

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "core/money.h"
#include "nfe/fiscal_events.h"
#include "reconcile/nfce_summary.h"
#include "reconcile/run_control.h"

namespace quiral::reconcile {

struct XmlTotals {
    int documents = 0;
    Money discount;   // sum of vDesc
    Money invoice;    // sum of vNF
    Money total5102;  // sum of the documents' 5102 values
    Money total5405;
    bool operator==(const XmlTotals&) const = default;
};

// A file from which nothing was summarised: it could not be read, or it held no document;
// or a document that is not authentic (NotAuthentic: `error` holds its verdict and detail).
struct FileNote {
    enum class Kind { Rejected, Failed, NoDocument, NotAuthentic };
    Kind kind = Kind::Rejected;
    std::string fileName;  // the name without its folder
    std::string error;
    bool operator==(const FileNote&) const = default;
};

struct FolderLoad {
    std::vector<SummaryRow> rows;  // one per document, in file order
    XmlTotals totals;
    std::vector<FileNote> notes;   // in file order
    // The event and voiding files of the folder, in file order. They give no summary row.
    std::vector<nfe::FiscalEvent> events;
    std::vector<nfe::NumberVoiding> voidings;
};

// Takes each row of a load as it comes, in file order, instead of the load keeping it.
using RowSink = std::function<void(SummaryRow&& row)>;

// Adds one file's summary to a load; its rows go to `sink` when one is given.
void addFileSummary(FolderLoad& load, const std::filesystem::path& file, FileSummary&& summary,
                    const RowSink* sink = nullptr);

// Summarises `files` in list order on `workers` threads (0: one per hardware thread).
// Reports "Aguarde, alimentando tabela" with the count of files done at least ten times a
// second. Throws Cancelled when `cancel` asks for a stop. Unless told not to, checks the
// authenticity of every document on the same threads.
enum class AuthenticityChecks { On, Off };
FolderLoad loadFolder(const std::vector<std::filesystem::path>& files, unsigned workers, ProgressSink& progress,
                      const CancelToken& cancel, AuthenticityChecks checks = AuthenticityChecks::On);
// The same, handing every row to `sink` as it comes: the load's rows stay empty, its totals,
// notes and events are those loadFolder gives. A year's folder is then written out without
// being held.
FolderLoad loadFolder(const std::vector<std::filesystem::path>& files, unsigned workers, ProgressSink& progress,
                      const CancelToken& cancel, const RowSink& sink,
                      AuthenticityChecks checks = AuthenticityChecks::On);

// The verdict of a document with its detail in brackets, as the log gives it.
std::string authenticityText(const nfe::DocumentAuthenticity& authenticity);

// The documents whose authenticity was checked, and how many of them are valid.
struct AuthenticityCount {
    int checked = 0;
    int valid = 0;
    int notValid() const { return checked - valid; }
};
AuthenticityCount countAuthenticity(const std::vector<SummaryRow>& rows);

inline constexpr const char* kLoadingStatus = "Aguarde, alimentando tabela";

} // namespace quiral::reconcile
