// quiralxml-cli registry: creates the company registry and adds and lists its companies (the
// program itself never creates the registry file).

#include <filesystem>
#include <memory>
#include <ostream>

#include "cli/cli_options.h"
#include "cli/command.h"
#include "core/paths.h"
#include "registry/company_registry.h"

namespace quiral::cli {
namespace {

struct RegistryOptions {
    std::optional<std::string> file;
    registry::Company company;
};

// The registry named by --file, or the installation's; it must exist.
std::filesystem::path existingRegistry(const std::optional<std::string>& file) {
    const std::filesystem::path path = file ? utf8Path(*file) : InstallationPaths::forThisSystem().registryFile;
    std::error_code error;
    if (!std::filesystem::is_regular_file(path, error))
        throw UsageError("Cadastro de empresas não encontrado: " + path.string() +
                         " (crie-o com: quiralxml-cli registry init)");
    return path;
}

int runInit(const RegistryOptions& o, std::ostream& out) {
    const std::filesystem::path file = o.file ? utf8Path(*o.file) : InstallationPaths::forThisSystem().registryFile;
    registry::CompanyRegistry::createFile(file);
    out << "Cadastro de empresas criado: " << file.string() << "\n";
    return 0;
}

int runList(const RegistryOptions& o, std::ostream& out, std::ostream&) {
    registry::CompanyRegistry companies(existingRegistry(o.file));
    out << "id|cnpj|razao|fantasia|nivo_ip|nivo_db|frente_ip|frente_db\n";
    for (const auto& c : companies.list())
        out << c.id << '|' << c.cnpj << '|' << c.razao << '|' << c.fantasia << '|' << c.nivo_ip << '|' << c.nivo_db
            << '|' << c.frente_ip << '|' << c.frente_db << "\n";
    return 0;
}

int runAdd(const RegistryOptions& o, std::ostream& out, std::ostream&) {
    registry::CompanyRegistry companies(existingRegistry(o.file));
    const std::int64_t id = companies.insert(o.company);
    out << "id=" << id << "\n";
    return 0;
}

CommandRun defineRegistry(CLI::App& app) {
    auto o = std::make_shared<RegistryOptions>();
    app.require_subcommand(1);
    CLI::App* init = app.add_subcommand("init", "cria o cadastro de empresas (multiemp.db) vazio");
    init->add_option("ARQUIVO", o->file, "o arquivo do cadastro (padrão: o da instalação)")->type_name(kFileValue);
    CLI::App* add = app.add_subcommand("add", "inclui uma empresa no cadastro e mostra o seu id");
    registry::Company& c = o->company;
    add->add_option("--file", o->file, "o arquivo do cadastro (padrão: o da instalação)")->type_name(kFileValue);
    add->add_option("--razao", c.razao, "razão social")->type_name("NOME")->required()->check(notBlank());
    add->add_option("--nivo-ip", c.nivo_ip, "servidor do banco ERP")->type_name("HOST")->required()->check(notBlank());
    add->add_option("--nivo-db", c.nivo_db, "caminho do banco ERP no servidor")->type_name(kPathValue)->required()->check(notBlank());
    add->add_option("--frente-ip", c.frente_ip, "servidor dos bancos dos terminais")->type_name("HOST")->required()->check(notBlank());
    add->add_option("--frente-db", c.frente_db, "caminho do banco do frente de caixa")->type_name(kPathValue);
    add->add_option("--cnpj", c.cnpj, "CNPJ da empresa")->type_name("CNPJ");
    add->add_option("--fantasia", c.fantasia, "nome fantasia")->type_name("NOME");
    CLI::App* list = app.add_subcommand("list", "lista as empresas do cadastro");
    list->add_option("--file", o->file, "o arquivo do cadastro (padrão: o da instalação)")->type_name(kFileValue);
    return [o, init, add](std::ostream& out, std::ostream& err) {
        if (init->parsed()) return runInit(*o, out);
        if (add->parsed()) return runAdd(*o, out, err);
        return runList(*o, out, err);
    };
}

const CommandRegistration registration{Command{
    "registry", "cria o cadastro de empresas (multiemp.db), inclui e lista empresas", defineRegistry}};

} // namespace
} // namespace quiral::cli
