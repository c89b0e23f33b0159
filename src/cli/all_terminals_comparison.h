#pragma once

// "compare --all-terminals": one folder against every listed terminal over a period.

#include <filesystem>
#include <iosfwd>
#include <optional>
#include <string>

#include "cli/report_printer.h"
#include "core/date_time.h"
#include "db/firebird.h"
#include "reconcile/run_control.h"

namespace quiral::cli {

struct AllTerminalsOptions {
    Date from, to;
    std::optional<std::string> erpDatabase;  // default: "Caminho_Dados" of the settings file
    std::filesystem::path settingsFile;      // Conf.ini
    std::filesystem::path folder;            // the NFC-e XML files
    db::Credentials credentials;
    OutputFormat format = OutputFormat::Text;
};

// Loads the folder, checks its emitter against the ERP company, runs every listed terminal
// and prints printAllTerminals' sections (or one JSON document) to `out`; messages and the
// files that could not be read go to `err`. Returns 0 when every
// terminal was read, 1 otherwise. Nothing is written anywhere.
int runAllTerminalsComparison(const AllTerminalsOptions& options, std::ostream& out, std::ostream& err,
                              reconcile::CancelToken* cancel = nullptr);

} // namespace quiral::cli
