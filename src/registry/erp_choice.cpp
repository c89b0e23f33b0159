/*
 * Picks the ERP database a command connects to. Without a registry file, naming a company is an
 * error, and the trimmed DADOS/Caminho_Dados of the settings file is returned. With a registry,
 * the only company, or the one named, gives "nivo_ip:nivo_db".
 */
#include "registry/erp_choice.h"

#include <filesystem>

#include "core/ini_file.h"
#include "core/text_helpers.h"
#include "registry/company_registry.h"

namespace quiral::registry {
namespace {

std::string folded(std::string_view s) { return upperAscii(trimText(s)); }

std::string listed(const std::vector<Company>& companies) {
    std::string out;
    // Gives text such as "1 - A, 2 - B" for the error messages.
    for (const auto& c : companies) out += (out.empty() ? "" : ", ") + std::to_string(c.id) + " - " + c.razao;
    return out;
}

} // namespace

std::string chooseErpDatabase(const InstallationPaths& paths, const std::string& company) {
    std::error_code ec;
    // A failed existence check counts as no registry.
    if (!std::filesystem::exists(paths.registryFile, ec)) {
        const std::string path = std::string(trimText(IniFile(paths.settingsFile).readString("DADOS", "Caminho_Dados")));
        if (!company.empty())
            throw ErpChoiceError("Não há cadastro de empresas (" + paths.registryFile.string() + ") para escolher a empresa " +
                                 company);
        if (path.empty())
            throw ErpChoiceError("Banco de dados do ERP não informado: falta DADOS/Caminho_Dados em " +
                                 paths.settingsFile.string() + " (ou use --erp)");
        return path;
    }
    CompanyRegistry registry(paths.registryFile);
    const std::vector<Company> companies = registry.list();
    if (companies.empty()) throw ErpChoiceError("O cadastro de empresas " + paths.registryFile.string() + " não tem empresas");
    const Company* chosen = nullptr;
    if (company.empty()) {
        if (companies.size() > 1)
            throw ErpChoiceError("O cadastro de empresas tem " + std::to_string(companies.size()) +
                                 " empresas: escolha uma com --empresa (" + listed(companies) + ")");
        chosen = &companies.front();
    } else {
        // Both sides are trimmed and upper-cased in ASCII. The id is compared as text, so " 2 "
        // matches id 2 but "02" does not. The first company in list order that matches wins.
        const std::string wanted = folded(company);
        for (const auto& c : companies) {
            // An empty nome fantasia is skipped, so a blank entry does not match a company that
            // has none.
            if (std::to_string(c.id) == wanted || folded(c.razao) == wanted || (!c.fantasia.empty() && folded(c.fantasia) == wanted)) {
                chosen = &c;
                break;
            }
        }
        if (!chosen)
            throw ErpChoiceError("Empresa não encontrada no cadastro: " + company + " (empresas: " + listed(companies) + ")");
    }
    return chosen->nivo_ip + ":" + chosen->nivo_db;
}

} // namespace quiral::registry
