// quiralxml-cli compare: the NFC-e comparison of a folder against a terminal, without a window.

#include <memory>
#include <ostream>

#include "cli/all_terminals_comparison.h"
#include "cli/cli_options.h"
#include "cli/command.h"
#include "cli/compare_pdf.h"
#include "cli/headless_comparison.h"
#include "cli/interrupt.h"
#include "core/ini_file.h"
#include "core/installation_settings.h"
#include "core/paths.h"
#include "core/text_helpers.h"

namespace quiral::cli {
namespace {

// Filled by CLI11 while parsing. terminal and allTerminals belong to an exactly-one group. from
// and to are optional only because addDateOption binds an optional, but both are required, so
// runCompare dereferences them.
struct CompareOptions {
    std::string terminal;
    bool allTerminals = false;
    std::optional<Date> from, to;
    std::optional<std::string> erp;
    std::optional<std::string> settings;
    std::optional<std::string> pdf;
    std::string folder;
    OutputFormat format = OutputFormat::Text;
};

int runCompare(const CompareOptions& o, std::ostream& out, std::ostream& err) {
    // The period is checked first, so a reversed period fails before any settings file or database
    // is read.
    checkPeriod(*o.from, *o.to);
    ComparePdfOption pdf(o.pdf);

    const InstallationPaths paths = InstallationPaths::forThisSystem();
    // --settings replaces the per-user settings file everywhere below, including the location of
    // the login.
    const std::filesystem::path settingsFile = o.settings ? utf8Path(*o.settings) : paths.settingsFile;
    // Without --erp, the settings file must name the ERP database under [DADOS] Caminho_Dados. A
    // blank or whitespace-only value becomes a usage error.
    if (!o.erp && trimText(IniFile(settingsFile).readString("DADOS", "Caminho_Dados")).empty())
        throw UsageError(missingErpText(settingsFile));
    // The login lives beside the settings file that names the databases.
    const auto installationFile =
        o.settings ? settingsFile.parent_path() / paths.installationFile.filename() : paths.installationFile;
    const FirebirdLogin login = readFirebirdLogin(installationFile);
    const db::Credentials credentials{login.user, login.password, login.charset};

    // This branch ignores --terminal, and --pdf is excluded at parse time, so the PDF option is
    // attached only on the single-terminal path.
    if (o.allTerminals) {
        AllTerminalsOptions all;
        all.from = *o.from;
        all.to = *o.to;
        all.erpDatabase = o.erp;
        all.settingsFile = settingsFile;
        all.folder = utf8Path(o.folder);
        all.credentials = credentials;
        all.format = o.format;
        return runAllTerminalsComparison(all, out, err, &Interrupt::instance().token());
    }
    HeadlessComparisonOptions options;
    options.terminal = o.terminal;
    options.from = *o.from;
    options.to = *o.to;
    options.erpDatabase = o.erp;
    options.settingsFile = settingsFile;
    options.folder = utf8Path(o.folder);
    options.credentials = credentials;
    options.format = o.format;
    pdf.attach(options);
    // finish receives the single-terminal comparison's exit status together with the error stream.
    return pdf.finish(runHeadlessComparison(options, out, err, &Interrupt::instance().token()), err);
}

CommandRun defineCompare(CLI::App& app) {
    // The options live in a shared_ptr. CLI11 keeps references to its fields until parsing ends,
    // and the returned run lambda holds the same pointer, so the state outlives defineCompare.
    auto o = std::make_shared<CompareOptions>();
    CLI::App* which = app.add_option_group("terminal");
    which->add_option("--terminal", o->terminal, "o terminal (coluna TERMINAL da lista de terminais ativos)")
        ->type_name("NOME");
    CLI::Option* all = which->add_flag(
        "--all-terminals", o->allTerminals,
        "cada terminal da lista, cada um com os XMLs que emitiu (nada é gravado na configuração)");
    // Exactly one of --terminal and --all-terminals; the formatter then prints the "exatamente
    // uma" line for this group.
    which->require_option(1);
    addDateOption(app, "--from", o->from, "início do período (as vendas do banco; a pasta é lida inteira)")
        ->required();
    addDateOption(app, "--to", o->to, "fim do período; --terminal grava o período na configuração")->required();
    app.add_option("--erp", o->erp, "banco ERP (padrão: [DADOS] Caminho_Dados da configuração)")
        ->type_name(kDatabaseValue);
    app.add_option("--settings", o->settings, "arquivo de configuração Conf.ini (padrão: o do usuário)")
        ->type_name(kFileValue)
        ->check(existingFile());
    // excludes(all) makes CLI11 refuse --pdf together with --all-terminals before anything runs.
    app.add_option("--pdf", o->pdf, "grava também o relatório de conferência em PDF (só com --terminal)")
        ->type_name(kFileValue)
        ->check(writableFilePath())
        ->excludes(all);
    addFormatOption(app, o->format);
    // The positional folder must already exist; the validator runs during parsing.
    app.add_option("PASTA", o->folder, "a pasta dos XMLs de NFC-e")
        ->required()
        ->type_name(kFolderValue)
        ->check(existingFolder());
    return [o](std::ostream& out, std::ostream& err) { return runCompare(*o, out, err); };
}

const CommandRegistration registration{Command{
    "compare",
    "compara os XMLs da PASTA com as vendas do terminal (ou de cada terminal) no período e mostra o resumo, o "
    "livro x XML, os totais e o registro",
    defineCompare}};

} // namespace
} // namespace quiral::cli
