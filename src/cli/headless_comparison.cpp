#include "cli/headless_comparison.h"

#include <ostream>
#include <system_error>
#include <vector>

#include "cli/json_report.h"
#include "cli/month_close_report.h"
#include "cli/report_printer.h"
#include "core/format_settings.h"
#include "core/ini_file.h"
#include "core/text_helpers.h"
#include "db/erp_session.h"
#include "db/pos_session.h"
#include "reconcile/comparison_run.h"
#include "reconcile/result_text.h"
#include "reconcile/xml_folder.h"

namespace quiral::cli {
std::string missingErpText(const std::filesystem::path& settingsFile) {
    return "O banco ERP não foi informado: use --erp ou preencha [DADOS] Caminho_Dados em " + settingsFile.string();
}

int runHeadlessComparison(const HeadlessComparisonOptions& options, std::ostream& out, std::ostream& err,
                          reconcile::CancelToken* cancel) {
    const IniFile settings(options.settingsFile);
    const std::string erpName = options.erpDatabase ? *options.erpDatabase : settings.readString("DADOS", "Caminho_Dados");
    if (trimText(erpName).empty()) {
        err << "Não foi possível conectar no Banco!\n" << missingErpText(options.settingsFile) << "\n";
        return 1;
    }
    db::ErpSession erp(options.credentials);
    erp.connection().setDatabaseName(erpName);
    try {
        erp.connection().connect();
    } catch (const std::exception& e) {
        err << "Não foi possível conectar no Banco!\n" << e.what() << "\n";
        return 1;
    }
    std::optional<db::Terminal> terminal;
    try {
        terminal = erp.findActiveTerminal(options.terminal);
    } catch (const db::UnknownTerminal& e) {
        // A name the operator typed: bad input, answered with the terminals there are.
        err << e.what() << "\n";
        return 2;
    } catch (const std::exception& e) {
        err << "Não foi possível conectar no Banco!\n" << e.what() << "\n";
        return 1;
    }

    const FormatSettings fs = FormatSettings::brazilian();
    reconcile::ComparisonInput input;
    input.reload = !trimText(options.folder.string()).empty();
    if (input.reload) {
        auto listed = reconcile::listXmlFiles(options.folder);
        if (!listed) {
            err << "Não foi possível ler a pasta: " << options.folder.string() << "\n";
            return 1;
        }
        input.files = std::move(*listed);
    }
    input.from = options.from;
    input.to = options.to;
    input.terminal = terminal;

    db::PosSession pos(erp.connection().credentials());
    reconcile::CancelToken never;
    reconcile::NoProgress progress;
    const reconcile::ComparisonOutcome outcome =
        reconcile::runComparison(std::move(input), erp, pos, progress, cancel ? *cancel : never);
    using End = reconcile::ComparisonOutcome::End;
    // A run that got past the emitter check compared this period: it is the one the window
    // opens with next time.
    if (outcome.reached >= reconcile::ComparisonOutcome::Stage::EmitterChecked) {
        try {
            IniFile stored(options.settingsFile);
            stored.writeString("NFE", "DATA_INI", formatShortDate(options.from, fs));
            stored.writeString("NFE", "DATA_FIN", formatShortDate(options.to, fs));
        } catch (const std::exception& e) {
            err << e.what() << "\n";
            return 1;
        }
    }
    if (outcome.end != End::Cancelled) {
        if (outcome.reload) reportFileNotes(outcome.reload->notes, fs, err);
        if (outcome.end != End::Completed) err << outcome.message << "\n";
    }
    if (cancel && cancel->stopRequested()) {
        err << reconcile::kCancelledText << "\n";
        return 1;
    }
    if (options.format == OutputFormat::Json) {
        printJson(comparisonJson(outcome, fs), out);
    } else {
        printComparisonReport(outcome, fs, out);
        if (outcome.end == End::Completed) printMonthCloseSections(outcome.result, fs, out);
    }
    if (outcome.end == End::Completed && options.completed) {
        std::string companyName;
        try {
            if (const auto company = erp.company()) companyName = company->name;
        } catch (const std::exception&) {
            // The report names no company rather than failing.
        }
        options.completed(outcome.result, companyName);
    }
    return outcome.end == End::Completed ? 0 : 1;
}

} // namespace quiral::cli
