// quiralxml-cli summary: the XML side of a reconciliation for a folder, without a database.

#include <memory>
#include <optional>
#include <ostream>
#include <string>

#include "cli/cli_options.h"
#include "cli/command.h"
#include "cli/interrupt.h"
#include "cli/json_report.h"
#include "cli/report_printer.h"
#include "core/format_settings.h"
#include "reconcile/folder_load.h"
#include "reconcile/result_text.h"
#include "reconcile/summary_csv.h"
#include "reconcile/xml_folder.h"

namespace quiral::cli {
namespace {

struct SummaryOptions {
    std::string folder;
    std::optional<std::string> csv;
    OutputFormat format = OutputFormat::Text;
};

int runSummary(const SummaryOptions& o, std::ostream& out, std::ostream& err) {
    const auto files = reconcile::listXmlFiles(utf8Path(o.folder));
    if (!files) {
        err << "Não foi possível ler a pasta: " << o.folder << "\n";
        return 1;
    }
    const FormatSettings fs = FormatSettings::fromEnvironment();
    reconcile::FolderLoad load;
    // Text output takes the rows as they come, to the screen and to the CSV text: a year's
    // folder is not held. The JSON document needs them all.
    const bool streamed = o.format == OutputFormat::Text;
    std::optional<reconcile::SummaryCsvText> csv;
    if (o.csv) csv.emplace();
    try {
        reconcile::NoProgress progress;
        if (!streamed) {
            load = reconcile::loadFolder(*files, 0, progress, Interrupt::instance().token());
        } else {
            printFolderTitles(out);
            load = reconcile::loadFolder(*files, 0, progress, Interrupt::instance().token(),
                                         [&](reconcile::SummaryRow&& row) {
                                             printFolderRow(row, fs, out);
                                             if (csv) csv->add(row, fs);
                                         });
        }
    } catch (const reconcile::Cancelled&) {
        err << "Carga cancelada\n";
        return 1;
    }
    reportFileNotes(load.notes, fs, err);
    if (streamed) {
        printFolderTotals(load, fs, out);
        if (csv) csv->save(utf8Path(*o.csv));
    } else {
        printJson(folderSummaryJson(load, fs), out);
        if (o.csv) reconcile::writeSummaryCsv(load.rows, fs, utf8Path(*o.csv));
    }
    return 0;
}

CommandRun defineSummary(CLI::App& app) {
    auto o = std::make_shared<SummaryOptions>();
    app.add_option("--csv", o->csv, "grava também a grade de resumo neste arquivo CSV")
        ->type_name(kFileValue)
        ->check(writableFilePath());
    addFormatOption(app, o->format);
    app.add_option("PASTA", o->folder, "a pasta dos XMLs de NFC-e")
        ->required()
        ->type_name(kFolderValue)
        ->check(existingFolder());
    return [o](std::ostream& out, std::ostream& err) { return runSummary(*o, out, err); };
}

const CommandRegistration registration{Command{
    "summary",
    "resume os arquivos NFC-e \"*.xml\" da PASTA como a aba NFC-e: uma linha por documento e os totais",
    defineSummary}};

} // namespace
} // namespace quiral::cli
