#include <ostream>
#include <string>
#include <vector>

#include "cli/command.h"
#include "cli/interrupt.h"
#include "core/format_settings.h"
#include "cli/report_printer.h"
#include "reconcile/folder_load.h"
#include "reconcile/result_text.h"
#include "reconcile/summary_csv.h"
#include "reconcile/xml_folder.h"

namespace quiral::cli {
namespace {

constexpr const char* kUsage = "Uso: quiralxml-cli summary PASTA [--csv ARQUIVO]\n";

int runSummary(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    std::string folder, csv;
    bool haveCsv = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "--csv") {
            if (i + 1 >= args.size()) {
                err << kUsage;
                return 2;
            }
            csv = args[++i];
            haveCsv = true;
        } else if (args[i].size() > 1 && args[i].starts_with("-")) {
            err << "Opção desconhecida: " << args[i] << "\n" << kUsage;
            return 2;
        } else if (folder.empty()) {
            folder = args[i];
        } else {
            err << kUsage;
            return 2;
        }
    }
    if (folder.empty()) {
        err << kUsage;
        return 2;
    }
    const auto files = reconcile::listXmlFiles(reconcile::pathFromUtf8(folder));
    if (!files) {
        err << "Não foi possível ler a pasta: " << folder << "\n";
        return 1;
    }

    const FormatSettings fs = FormatSettings::fromEnvironment();
    reconcile::FolderLoad load;
    try {
        reconcile::NoProgress progress;
        load = reconcile::loadFolder(*files, 0, progress, Interrupt::instance().token());
    } catch (const reconcile::Cancelled&) {
        err << "Carga cancelada\n";
        return 1;
    }
    for (const auto& note : load.notes)
        if (note.kind == reconcile::FileNote::Kind::Rejected) err << reconcile::kInvalidFileText << "\n";
    for (const auto& line : reconcile::fileNoteLines(load.notes)) err << reconcile::logLineText(line, fs) << "\n";

    printFolderSummary(load, fs, out);
    if (haveCsv) reconcile::writeSummaryCsv(load.rows, fs, reconcile::pathFromUtf8(csv));
    return 0;
}

const CommandRegistration registration{Command{
    "summary",
    "summary PASTA [--csv ARQUIVO]",
    "resume os arquivos NFC-e \"*.xml\" da pasta como a grade da aba NFC-e (uma linha por documento e os totais); "
    "--csv: grava também o CSV",
    runSummary,
}};

} // namespace
} // namespace quiral::cli
