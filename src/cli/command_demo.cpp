// quiralxml-cli demo: a demo installation to try the program with.

#include <memory>
#include <ostream>

#include "cli/cli_options.h"
#include "cli/command.h"
#include "datagen/demo_installation.h"

namespace quiral::cli {
namespace {

// Defaults are seed 1 and 60 sales per terminal. They are long long because nonNegativeNumber
// allows up to 18 digits.
struct DemoCommandOptions {
    long long seed = 1;
    long long sales = 60;
    bool force = false;
    std::string folder;
};

int runDemo(const DemoCommandOptions& o, std::ostream& out) {
    datagen::DemoOptions options;
    options.today = datagen::todayDate();
    // nonNegativeNumber refuses a sign, so the seed is never negative when it is converted to
    // uint64_t.
    options.seed = static_cast<std::uint64_t>(o.seed);
    options.salesPerTerminal = static_cast<int>(o.sales);
    options.replace = o.force;
    options.dir = utf8Path(o.folder);
    const auto demo = datagen::createDemoInstallation(options);
    // Prints key=value lines on standard output, one per file or folder, then one line per
    // terminal.
    out << "configuracao=" << demo.settingsFile.string() << "\n"
        << "banco_erp=" << demo.erpDatabase.string() << "\n"
        << "pasta_xml=" << demo.xmlFolder.string() << "\n"
        << "pasta_xml_todos=" << demo.allTerminalsFolder.string() << "\n";
    for (const auto& t : demo.terminals) out << "terminal=" << t << "\n";
    out << demo.firstTerminal.text();
    // The path is made absolute, so the printed XDG paths also work from another folder.
    // lexically_normal drops "." segments such as "./demo/./config".
    const auto root = std::filesystem::absolute(options.dir);
    out << "Use XDG_CONFIG_HOME=" << (root / "config").lexically_normal().string()
        << " XDG_DATA_HOME=" << (root / "data").lexically_normal().string() << "\n";
    return 0;
}

CommandRun defineDemo(CLI::App& app) {
    auto o = std::make_shared<DemoCommandOptions>();
    app.add_option("--seed", o->seed, "semente dos dados, padrão 1")->type_name(kNumberValue)->check(nonNegativeNumber());
    app.add_option("--sales", o->sales, "vendas por terminal, padrão 60")
        ->type_name(kNumberValue)
        ->check(nonNegativeNumber());
    app.add_flag("--force", o->force, "substitui uma instalação de demonstração que já esteja na PASTA");
    app.add_option("PASTA", o->folder, "a pasta da instalação")->required()->type_name(kFolderValue);
    // The error stream goes unused; failures surface as exceptions from createDemoInstallation.
    return [o](std::ostream& out, std::ostream&) { return runDemo(*o, out); };
}

const CommandRegistration registration{Command{
    "demo",
    "cria uma instalação de demonstração (configuração, banco ERP, bancos dos terminais e XMLs do mês anterior)",
    defineDemo}};

} // namespace
} // namespace quiral::cli
