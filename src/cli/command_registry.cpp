// quiralxml-cli registry: creates the company registry and adds and lists its companies (the
// program itself never creates the registry file).

#include <algorithm>
#include <filesystem>
#include <map>
#include <ostream>

#include "cli/cli_interaction.h"
#include "cli/command.h"
#include "core/paths.h"
#include "registry/company_registry.h"

namespace quiral::cli {
namespace {

constexpr const char* kUsage =
    "Uso: quiralxml-cli registry init [ARQUIVO]\n"
    "     quiralxml-cli registry add [--file ARQUIVO] --razao NOME --nivo-ip HOST --nivo-db CAMINHO\n"
    "                                --frente-ip HOST [--frente-db CAMINHO] [--cnpj CNPJ] [--fantasia NOME]\n"
    "     quiralxml-cli registry list [--file ARQUIVO]\n";

int usage(std::ostream& err) {
    err << kUsage;
    return 2;
}

// "--name value" pairs; false on anything else.
bool readOptions(const std::vector<std::string>& args, std::size_t first, std::map<std::string, std::string>& options) {
    for (std::size_t i = first; i < args.size(); i += 2) {
        if (args[i].rfind("--", 0) != 0 || i + 1 >= args.size()) return false;
        options[args[i].substr(2)] = args[i + 1];
    }
    return true;
}

std::filesystem::path registryFile(const std::map<std::string, std::string>& options) {
    const auto found = options.find("file");
    if (found != options.end()) return found->second;
    return InstallationPaths::forThisSystem().registryFile;
}

int runRegistry(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    if (args.empty()) return usage(err);
    const std::string& action = args[0];
    if (action == "init") {
        if (args.size() > 2) return usage(err);
        const std::filesystem::path file =
            args.size() == 2 ? std::filesystem::path(args[1]) : InstallationPaths::forThisSystem().registryFile;
        registry::CompanyRegistry::createFile(file);
        out << "Cadastro de empresas criado: " << file.string() << "\n";
        return 0;
    }
    std::map<std::string, std::string> options;
    if (!readOptions(args, 1, options)) return usage(err);
    CliInteraction interaction(err);
    if (action == "list") {
        if (options.size() > options.count("file")) return usage(err);
        registry::CompanyRegistry companies(registryFile(options), interaction);
        out << "id|cnpj|razao|fantasia|nivo_ip|nivo_db|frente_ip|frente_db\n";
        for (const auto& c : companies.list())
            out << c.id << '|' << c.cnpj << '|' << c.razao << '|' << c.fantasia << '|' << c.nivo_ip << '|'
                << c.nivo_db << '|' << c.frente_ip << '|' << c.frente_db << "\n";
        return 0;
    }
    if (action == "add") {
        static const char* const known[] = {"file",      "razao",     "nivo-ip", "nivo-db",
                                            "frente-ip", "frente-db", "cnpj",    "fantasia"};
        for (const auto& [name, value] : options)
            if (std::find(std::begin(known), std::end(known), name) == std::end(known)) return usage(err);
        registry::Company c;
        c.razao = options["razao"];
        c.nivo_ip = options["nivo-ip"];
        c.nivo_db = options["nivo-db"];
        c.frente_ip = options["frente-ip"];
        c.frente_db = options["frente-db"];
        c.cnpj = options["cnpj"];
        c.fantasia = options["fantasia"];
        registry::CompanyRegistry companies(registryFile(options), interaction);
        const std::int64_t id = companies.insert(c);
        out << "id=" << id << "\n";
        return 0;
    }
    return usage(err);
}

const CommandRegistration registration{Command{
    "registry", "registry init [ARQUIVO] | add [--file ARQUIVO] --razao ... | list [--file ARQUIVO]",
    "cria o cadastro de empresas (multiemp.db), inclui e lista empresas", runRegistry}};

} // namespace
} // namespace quiral::cli
