#include "datagen/demo_companies.h"

#include <stdexcept>

#include "core/ini_file.h"
#include "db/firebird.h"

namespace quiral::datagen {
namespace {

namespace fs = std::filesystem;

// Points the ERP's terminals at the server of this machine and reads the company's name and
// CNPJ for the registry.
registry::Company serveThroughLoopback(const fs::path& erp, const db::Credentials& credentials) {
    registry::Company company;
    db::Connection connection;
    connection.setCredentials(credentials);
    connection.setDatabaseName(erp.string());
    connection.connect();
    {
        db::Transaction t(connection);
        db::Query q(t);
        q.setSql("update TERMINAL set ENDERECO = :HOST || ENDERECO");
        q.param("HOST").setString(std::string(registry::kLocalHost) + ":");
        q.execute();
        q.setSql("select first 1 nome, CPF_CGC from empresa");
        q.open();
        if (!q.eof()) {
            company.razao = q.field("nome").asString();
            company.cnpj = q.field("CPF_CGC").asString();
        }
        q.close();
        t.commit();
    }
    connection.disconnect();
    return company;
}

} // namespace

CompaniesDemo createCompaniesDemo(const DemoOptions& options) {
    if (options.dir.empty()) throw std::invalid_argument("Pasta da instalação não informada");
    const fs::path root = fs::absolute(options.dir).lexically_normal();
    CompaniesDemo result;
    result.registryFile = root / "data" / "nivo" / "multiemp.db";
    result.settingsFile = root / "config" / "nivo" / "Conf.ini";
    if (fs::exists(result.registryFile)) {
        if (!options.replace)
            throw std::runtime_error("Já existe uma instalação de demonstração em " + root.string());
        fs::remove(result.registryFile);
        fs::remove(result.settingsFile);
    }

    for (int n = 1; n <= 2; ++n) {
        DemoOptions company = options;
        company.dir = root / ("empresa" + std::to_string(n));
        company.seed = options.seed + static_cast<std::uint64_t>(n) - 1;
        const DemoInstallation installation = createDemoInstallation(company);

        registry::Company row = serveThroughLoopback(installation.erpDatabase, options.credentials);
        row.razao += " (LOJA " + std::to_string(n) + ")";
        row.nivo_ip = registry::kLocalHost;
        row.nivo_db = installation.erpDatabase.string();
        row.frente_ip = registry::kLocalHost;
        row.frente_db = (installation.erpDatabase.parent_path() / "PDV01.FDB").string();
        result.companies.push_back(row);
        for (const auto& entry : fs::directory_iterator(installation.erpDatabase.parent_path()))
            if (entry.path().extension() == ".FDB") result.databases.push_back(entry.path());
        if (n == 1) {
            fs::create_directories(result.settingsFile.parent_path());
            IniFile(result.settingsFile)
                .writeString("NFE", "CAMINHOIMP_NFCe", installation.xmlFolder.string() + "/");
        }
    }

    registry::CompanyRegistry::createFile(result.registryFile);
    // Registry errors come back as exceptions; nothing is shown.
    struct Silent : Interaction {
        void showError(const std::string&, const std::string&) override {}
        void showApplicationError(const std::string&) override {}
        bool confirm(const std::string&) override { return false; }
    } silent;
    registry::CompanyRegistry companies(result.registryFile, silent);
    for (registry::Company& c : result.companies) c.id = companies.insert(c);
    return result;
}

} // namespace quiral::datagen
