#pragma once

// The comparison without a window: the command-line tool's "compare".

#include <filesystem>
#include <functional>
#include <iosfwd>
#include <optional>
#include <string>

#include "cli/report_printer.h"
#include "core/date_time.h"
#include "db/firebird.h"
#include "reconcile/reconciliation.h"
#include "reconcile/run_control.h"

namespace quiral::cli {

struct HeadlessComparisonOptions {
    std::string terminal;                  // TERMINAL name of a listed terminal
    Date from, to;
    std::optional<std::string> erpDatabase;  // default: "Caminho_Dados" of the settings file
    std::filesystem::path settingsFile;    // Conf.ini (the run stores its period there)
    std::filesystem::path folder;          // the NFC-e XML files
    db::Credentials credentials;
    OutputFormat format = OutputFormat::Text;
    // Called after the page is printed, when the run went through to the period total, with
    // the run and the company's name.
    std::function<void(const reconcile::Reconciliation& result, const std::string& companyName)> completed;
};

// Runs one comparison and prints its report (printComparisonReport and the month-close
// sections, or one JSON document). The messages the window would show go to `err`, one per
// line, and so do the files of the folder that could not be read (reportFileNotes). Returns 0 when the run went through to the period
// total, 1 otherwise. A stop requested through `cancel` ends the run early: "Comparação
// cancelada" goes to `err`, nothing to `out`.
// "O banco ERP não foi informado: ..." naming the settings file and its key.
std::string missingErpText(const std::filesystem::path& settingsFile);

int runHeadlessComparison(const HeadlessComparisonOptions& options, std::ostream& out, std::ostream& err,
                          reconcile::CancelToken* cancel = nullptr);

} // namespace quiral::cli
