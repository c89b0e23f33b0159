// quiralxml-cli compare: the NFC-e comparison of a folder against a terminal, without a window.

#include <ostream>

#include "cli/all_terminals_comparison.h"
#include "cli/command.h"
#include "cli/headless_comparison.h"
#include "cli/compare_pdf.h"
#include "cli/interrupt.h"
#include "core/format_settings.h"
#include "core/installation_settings.h"
#include "core/paths.h"

namespace quiral::cli {
namespace {

int runCompare(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    HeadlessComparisonOptions options;
    std::string from, to, folder;
    std::optional<std::string> settingsFile;
    ComparePdfOption pdf;
    bool allTerminals = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        if (pdf.take(args, i, err)) {
            if (pdf.usageError()) return 2;
            continue;
        }
        const std::string& a = args[i];
        auto value = [&]() -> std::optional<std::string> {
            if (i + 1 >= args.size()) return std::nullopt;
            return args[++i];
        };
        std::optional<std::string> v;
        if (a == "--terminal" || a == "--from" || a == "--to" || a == "--erp" || a == "--settings") {
            v = value();
            if (!v) {
                err << "Falta o valor de " << a << "\n";
                return 2;
            }
        }
        if (a == "--all-terminals") allTerminals = true;
        else if (a == "--terminal") options.terminal = *v;
        else if (a == "--from") from = *v;
        else if (a == "--to") to = *v;
        else if (a == "--erp") options.erpDatabase = *v;
        else if (a == "--settings") settingsFile = *v;
        else if (!a.empty() && a[0] == '-') {
            err << "Opção desconhecida: " << a << "\n";
            return 2;
        } else if (folder.empty()) folder = a;
        else {
            err << "Só uma pasta de XMLs pode ser informada\n";
            return 2;
        }
    }
    if ((options.terminal.empty() == !allTerminals) || from.empty() || to.empty() || folder.empty()) {
        err << "Uso: quiralxml-cli compare (--terminal NOME | --all-terminals) --from DD/MM/AAAA --to DD/MM/AAAA "
               "[--erp BANCO] [--settings ARQUIVO] [--pdf ARQUIVO] PASTA\n";
        return 2;
    }
    const FormatSettings fs = FormatSettings::brazilian();
    const auto start = parseShortDate(from, fs);
    if (!start) {
        err << "Data inicial inválida\n";
        return 2;
    }
    const auto end = parseShortDate(to, fs);
    if (!end) {
        err << "Data final inválida\n";
        return 2;
    }
    options.from = *start;
    options.to = *end;
    options.folder = folder;

    const InstallationPaths paths = InstallationPaths::forThisSystem();
    options.settingsFile = settingsFile ? std::filesystem::path(*settingsFile) : paths.settingsFile;
    // The login lives beside the settings file that names the databases.
    const auto installationFile =
        settingsFile ? options.settingsFile.parent_path() / paths.installationFile.filename() : paths.installationFile;
    const FirebirdLogin login = readFirebirdLogin(installationFile);
    options.credentials.user = login.user;
    options.credentials.password = login.password;
    options.credentials.charset = login.charset;
    if (allTerminals) {
        if (pdf.requested()) {
            err << "O relatório PDF é de um terminal: use --pdf com --terminal NOME\n";
            return 2;
        }
        AllTerminalsOptions all;
        all.from = options.from;
        all.to = options.to;
        all.erpDatabase = options.erpDatabase;
        all.settingsFile = options.settingsFile;
        all.folder = options.folder;
        all.credentials = options.credentials;
        return runAllTerminalsComparison(all, out, err, &Interrupt::instance().token());
    }
    pdf.attach(options);
    return pdf.finish(runHeadlessComparison(options, out, err, &Interrupt::instance().token()), err);
}

const CommandRegistration registration{Command{
    "compare",
    "compare (--terminal NOME | --all-terminals) --from DD/MM/AAAA --to DD/MM/AAAA [--erp BANCO] [--settings ARQUIVO] "
    "[--pdf ARQUIVO] PASTA",
    "compara os XMLs da PASTA com o banco do terminal (ou de cada terminal) no período e mostra as grades, os "
    "totais e as informações",
    runCompare}};

} // namespace
} // namespace quiral::cli
