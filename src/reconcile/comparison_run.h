#pragma once

// One comparison run ("Comparar BD x XML") from start to end, free of any window: reload the
// folder, check the emitter against the ERP company, open the terminal's point-of-sale
// database, look up every document, walk the ledger and read the period total. It takes the
// period as dates and returns values; storing the period in the settings is the caller's.
// Runs on any thread; the caller applies the outcome in one step.

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "core/date_time.h"
#include "db/erp_session.h"
#include "db/pos_session.h"
#include "reconcile/folder_load.h"
#include "reconcile/reconciliation.h"
#include "reconcile/run_control.h"

namespace quiral::reconcile {

struct ComparisonInput {
    // Reload the folder's files first (the folder box is not empty); otherwise `current` is
    // compared as it stands.
    bool reload = false;
    std::vector<std::filesystem::path> files;
    unsigned loadWorkers = 0;
    FolderLoad current;
    std::string emitterName, emitterCnpj;  // of the last document summarised before the run
    Date from, to;
    std::optional<db::Terminal> terminal;
};

struct ComparisonOutcome {
    enum class End {
        Completed,  // `result` holds the whole reconciliation
        Stopped,    // a check stopped the run: `message`
        Failed,     // an error ended the run: `message` (the client's own text)
        Cancelled,  // the caller cancelled the run
    };
    // How far the run went before it ended. From EmitterChecked on, the period is the one the
    // run compares (a caller stores it and starts a fresh log); from TerminalChosen on, the run
    // works on the terminal's database.
    enum class Stage { Started, EmitterChecked, TerminalChosen };
    End end = End::Stopped;
    Stage reached = Stage::Started;
    std::optional<FolderLoad> reload;  // the folder as reloaded by the run
    std::string emitterName, emitterCnpj;  // of the last document summarised
    std::string message;
    std::optional<db::Company> company;  // the ERP company the emitter agreed with
    Reconciliation result;
};

inline constexpr const char* kNothingLoaded = "XML não carregado no GRID, VERIFIQUE!";
inline constexpr const char* kNoTerminal = "Nenhum terminal selecionado, VERIFIQUE!";
inline constexpr const char* kInvalidStart = "Data inicial inválida";
inline constexpr const char* kInvalidEnd = "Data final inválida";

// Nothing is written to any database: the point-of-sale session is closed (rolled back) at
// the end of every run.
ComparisonOutcome runComparison(ComparisonInput input, db::ErpSession& erp, db::PosSession& pos,
                                ProgressSink& progress, CancelToken& cancel);

} // namespace quiral::reconcile
