#pragma once

// One comparison run ("Comparar BD x XML") from start to end, free of any window: reload the
// folder, check the emitter against the ERP company, store the period, open the terminal's
// point-of-sale database, look up every document, walk the ledger and read the period total.
// Runs on any thread; the caller applies the outcome in one step.

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "core/date_time.h"
#include "core/format_settings.h"
#include "core/ini_file.h"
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
    IniFile settings{std::filesystem::path{}};  // the period is stored there
    FormatSettings fs;
};

struct ComparisonOutcome {
    enum class End {
        Completed,  // `result` holds the whole reconciliation
        Stopped,    // a check stopped the run: `message`
        Failed,     // an error ended the run: `message` (the client's own text)
        Cancelled,  // the caller cancelled the run
    };
    End end = End::Stopped;
    std::optional<FolderLoad> reload;  // the folder as reloaded by the run
    std::string emitterName, emitterCnpj;  // of the last document summarised
    bool logCleared = false;           // the run got to clearing the log
    std::string message;
    std::optional<std::string> companyName;   // for the status bar's first panel
    std::optional<std::string> databaseName;  // for its second panel
    std::string periodStartText, periodEndText;  // the period as stored (short date form)
    Reconciliation result;
};

inline constexpr const char* kNothingLoaded = "XML não carregado no GRID, VERIFIQUE!";
inline constexpr const char* kNoTerminal = "Nenhum terminal selecionado, VERIFIQUE!";

// Nothing is written to any database: the point-of-sale session is closed (rolled back) at
// the end of every run.
ComparisonOutcome runComparison(ComparisonInput input, db::ErpSession& erp, db::PosSession& pos,
                                ProgressSink& progress, CancelToken& cancel);

} // namespace quiral::reconcile
