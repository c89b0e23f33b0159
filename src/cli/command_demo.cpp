// quiralxml-cli demo: a demo installation to try the program with.

#include <ostream>

#include "cli/command.h"
#include "datagen/demo_installation.h"

namespace quiral::cli {
namespace {

int runDemo(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    datagen::DemoOptions options;
    options.today = datagen::todayDate();
    std::string dir;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a == "--force") {
            options.replace = true;
        } else if ((a == "--seed" || a == "--sales") && i + 1 < args.size()) {
            const std::string& v = args[++i];
            try {
                std::size_t used = 0;
                const long long n = std::stoll(v, &used);
                if (used != v.size() || n < 0) throw std::invalid_argument(v);
                if (a == "--seed") options.seed = static_cast<std::uint64_t>(n);
                else options.salesPerTerminal = static_cast<int>(n);
            } catch (...) {
                err << "Número inválido em " << a << ": " << v << "\n";
                return 2;
            }
        } else if (!a.empty() && a[0] != '-' && dir.empty()) {
            dir = a;
        } else {
            err << "Uso: quiralxml-cli demo [--seed N] [--sales N] [--force] PASTA\n";
            return 2;
        }
    }
    if (dir.empty()) {
        err << "Uso: quiralxml-cli demo [--seed N] [--sales N] [--force] PASTA\n";
        return 2;
    }
    options.dir = dir;
    const auto demo = datagen::createDemoInstallation(options);
    out << "configuracao=" << demo.settingsFile.string() << "\n"
        << "banco_erp=" << demo.erpDatabase.string() << "\n"
        << "pasta_xml=" << demo.xmlFolder.string() << "\n"
        << "pasta_xml_todos=" << demo.allTerminalsFolder.string() << "\n";
    for (const auto& t : demo.terminals) out << "terminal=" << t << "\n";
    out << demo.firstTerminal.text();
    out << "Use XDG_CONFIG_HOME=" << (std::filesystem::absolute(dir) / "config").lexically_normal().string()
        << " XDG_DATA_HOME=" << (std::filesystem::absolute(dir) / "data").lexically_normal().string() << "\n";
    return 0;
}

const CommandRegistration registration{Command{
    "demo", "demo [--seed N] [--sales N] [--force] PASTA",
    "cria uma instalação de demonstração (configuração, banco ERP, bancos dos terminais e XMLs do mês anterior)",
    runDemo}};

} // namespace
} // namespace quiral::cli
