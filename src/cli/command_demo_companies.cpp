// quiralxml-cli demo-companies: a demo installation with a company registry of two companies
// whose databases are reached through the Firebird server on 127.0.0.1.

#include <ostream>

#include "cli/command.h"
#include "datagen/demo_companies.h"

namespace quiral::cli {
namespace {

int runDemoCompanies(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    datagen::DemoOptions options;
    options.today = datagen::todayDate();
    bool usable = true;
    for (const std::string& a : args) {
        if (a == "--force") options.replace = true;
        else if (!a.empty() && a[0] != '-' && options.dir.empty()) options.dir = a;
        else usable = false;
    }
    if (!usable || options.dir.empty()) {
        err << "Uso: quiralxml-cli demo-companies [--force] PASTA\n";
        return 2;
    }
    const datagen::CompaniesDemo demo = datagen::createCompaniesDemo(options);
    out << "cadastro=" << demo.registryFile.string() << "\n"
        << "configuracao=" << demo.settingsFile.string() << "\n";
    for (const auto& c : demo.companies)
        out << "empresa=" << c.id << "|" << c.razao << "|" << c.nivo_ip << ":" << c.nivo_db << "\n";
    for (const auto& f : demo.databases) out << "banco=" << f.string() << "\n";
    return 0;
}

const CommandRegistration registration{Command{
    "demo-companies", "demo-companies [--force] PASTA",
    "cria uma instalação de demonstração com cadastro de duas empresas em 127.0.0.1", runDemoCompanies}};

} // namespace
} // namespace quiral::cli
