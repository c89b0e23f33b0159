#pragma once

// One folder against every listed terminal over a period: each document goes to the terminal
// that issued it, and each terminal is reconciled with its own documents.

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "core/date_time.h"
#include "db/erp_session.h"
#include "db/pos_session.h"
#include "reconcile/folder_load.h"
#include "reconcile/pos_reader.h"
#include "reconcile/reconciliation.h"
#include "reconcile/run_control.h"

namespace quiral::reconcile {

struct TerminalReconciliation {
    db::Terminal terminal;
    std::vector<std::size_t> documents;   // indices into the folder's summary rows it claims
    std::optional<std::string> error;     // the terminal could not be read (message); result empty
    // The run over its own documents: result.summary holds them in `documents` order, so
    // indices into it (lookups, ledger rows, month-close findings) map through `documents`.
    Reconciliation result;
};

struct AllTerminalsReconciliation {
    Date from, to;
    std::vector<SummaryRow> summary;                  // the whole folder
    std::vector<TerminalReconciliation> terminals;    // in the terminal list's order
    std::vector<std::size_t> unclaimed;               // summary indices no terminal claims
    std::vector<FileNote> notes;                      // the files of the folder that gave no row
};

struct AllTerminalsInput {
    FolderLoad folder;                    // the folder as loaded (rows, events, voidings, notes)
    Date from, to;
    std::vector<db::Terminal> terminals;  // the terminal list, in order
};

// For each summary row, the index of the terminal that claims it, or -1: the first terminal
// whose sales carry the row's access key, failing that the first whose sales' keys use the
// row's series (positions 23-25 of the key; the row's ide.serie when its key is not 44 digits).
std::vector<int> assignDocuments(const std::vector<SummaryRow>& summary,
                                 const std::vector<std::vector<SaleKeyRow>>& issuedKeysPerTerminal);

// Reads every terminal's issued keys (one statement each), assigns the documents, then runs
// each terminal's reconciliation with a fixed number of statements. A terminal's month-close
// checks see the folder's events of its own documents and of the keys its sales carry. A terminal whose database
// cannot be opened or read gets its error and an empty result; the others still run. The
// session is closed between terminals; nothing is written. Throws Cancelled.
AllTerminalsReconciliation runAllTerminals(const AllTerminalsInput& input, db::PosSession& pos,
                                           ProgressSink& progress, CancelToken& cancel);

inline constexpr const char* kAllTerminalsStatus = "Comparando terminal: ";

} // namespace quiral::reconcile
