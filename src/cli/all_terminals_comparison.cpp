/*
 * Runs the all-terminals comparison without a window: it reads the ERP database name, terminals
 * and company, loads the XML folder, checks the folder's emitter against the company, runs the
 * terminals through a POS session and prints the result. Each failure writes a message to err and
 * returns 1, before any later step runs.
 */
#include "cli/all_terminals_comparison.h"

#include <ostream>

#include "cli/headless_comparison.h"
#include "cli/json_report.h"
#include "cli/month_close_report.h"
#include "core/format_settings.h"
#include "core/ini_file.h"
#include "core/text_helpers.h"
#include "db/erp_session.h"
#include "db/pos_session.h"
#include "reconcile/all_terminals.h"
#include "reconcile/comparison_run.h"
#include "reconcile/result_text.h"
#include "reconcile/xml_folder.h"

namespace quiral::cli {

int runAllTerminalsComparison(const AllTerminalsOptions& options, std::ostream& out, std::ostream& err,
                              reconcile::CancelToken* cancel) {
    reconcile::CancelToken ownCancel;
    // Without a caller's token a local one is used, which no other code can reach.
    reconcile::CancelToken& stop = cancel ? *cancel : ownCancel;
    const IniFile settings(options.settingsFile);
    const std::string erpName =
        options.erpDatabase ? *options.erpDatabase : settings.readString("DADOS", "Caminho_Dados");
    // A name made only of blanks counts as missing.
    if (trimText(erpName).empty()) {
        err << "Não foi possível conectar no Banco!\n" << missingErpText(options.settingsFile) << "\n";
        return 1;
    }
    db::ErpSession erp(options.credentials);
    erp.connection().setDatabaseName(erpName);
    reconcile::AllTerminalsInput input;
    std::optional<db::Company> company;
    // An exception while connecting, listing terminals or reading the company is reported as a
    // failed connection.
    try {
        erp.connection().connect();
        input.terminals = erp.activeTerminals();
        company = erp.company();
    } catch (const std::exception& e) {
        err << "Não foi possível conectar no Banco!\n" << e.what() << "\n";
        return 1;
    }
    input.from = options.from;
    input.to = options.to;

    try {
        reconcile::NoProgress progress;
        const auto files = reconcile::listXmlFiles(options.folder);
        if (!files) {
            err << "Não foi possível ler a pasta: " << options.folder.string() << "\n";
            return 1;
        }
        const FormatSettings fs = FormatSettings::brazilian();
        input.folder = reconcile::loadFolder(*files, 0, progress, stop);
        // File notes are printed before the empty check, so a folder whose files all failed still
        // shows why.
        reportFileNotes(input.folder.notes, fs, err);
        if (input.folder.rows.empty()) {
            err << reconcile::kNothingLoaded << "\n";
            return 1;
        }
        // Only the last loaded row's emitter is compared with the company.
        const reconcile::SummaryRow& last = input.folder.rows.back();
        // With no company read, a default-constructed Company is compared instead.
        const db::Company c = company.value_or(db::Company{});
        if (c.cnpj != last.emitterCnpj) {
            err << "Diferença XML Emitente x Empresa \n\nEmitente XML.: " << last.emitterName
                << "\nEmpresa NIVO.: " << c.name << "\n";
            return 1;
        }
        db::PosSession pos(options.credentials);
        const auto all = reconcile::runAllTerminals(input, pos, progress, stop);
        if (options.format == OutputFormat::Json) printJson(allTerminalsJson(all, fs), out);
        else printAllTerminals(all, fs, out);
        // The results are printed first; any terminal with an error then makes the exit code 1.
        for (const auto& t : all.terminals)
            if (t.error) return 1;
        return 0;
    } catch (const reconcile::Cancelled&) {
        err << reconcile::kCancelledText << "\n";
        return 1;
    }
}

} // namespace quiral::cli
