// quiralxml-cli demo-companies: a demo installation with a company registry of two companies
// whose databases are reached through the Firebird server on 127.0.0.1.

#include <memory>
#include <ostream>

#include "cli/cli_options.h"
#include "cli/command.h"
#include "datagen/demo_companies.h"

namespace quiral::cli {
namespace {

// Holds just --force and the target folder, filled by CLI11 during parsing.
struct DemoCompaniesOptions {
    bool force = false;
    std::string folder;
};

int runDemoCompanies(const DemoCompaniesOptions& o, std::ostream& out) {
    datagen::DemoOptions options;
    options.today = datagen::todayDate();
    options.replace = o.force;
    // The folder goes through utf8Path, so accented names are kept.
    options.dir = utf8Path(o.folder);
    const datagen::CompaniesDemo demo = datagen::createCompaniesDemo(options);
    out << "cadastro=" << demo.registryFile.string() << "\n"
        << "configuracao=" << demo.settingsFile.string() << "\n";
    // One line per company in the form "empresa=id|razao|ip:db", with fields separated by '|' and
    // address and database joined by ':'.
    for (const auto& c : demo.companies)
        out << "empresa=" << c.id << "|" << c.razao << "|" << c.nivo_ip << ":" << c.nivo_db << "\n";
    // Then one line per database file the demo created.
    for (const auto& f : demo.databases) out << "banco=" << f.string() << "\n";
    return 0;
}

CommandRun defineDemoCompanies(CLI::App& app) {
    auto o = std::make_shared<DemoCompaniesOptions>();
    app.add_flag("--force", o->force, "substitui uma instalação de demonstração que já esteja na PASTA");
    app.add_option("PASTA", o->folder, "a pasta da instalação")->required()->type_name(kFolderValue);
    // Only standard output is used; the error stream is ignored.
    return [o](std::ostream& out, std::ostream&) { return runDemoCompanies(*o, out); };
}

const CommandRegistration registration{Command{
    "demo-companies", "cria uma instalação de demonstração com cadastro de duas empresas em 127.0.0.1",
    defineDemoCompanies}};

} // namespace
} // namespace quiral::cli
