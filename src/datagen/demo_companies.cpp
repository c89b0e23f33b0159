/*
 * Builds a two-company demonstration installation. Each company's installation is generated inside
 * a StagedFolder; its ERP database is pointed at the local server and read for the registry row. A
 * registry file and the settings file are then written, and commit() moves those parts into the
 * installation root. Any failure before commit leaves the root untouched.
 */
#include "datagen/demo_companies.h"

#include <stdexcept>
#include <system_error>

#include "core/ini_file.h"
#include "core/operation_error.h"
#include "core/path_text.h"
#include "core/staged_folder.h"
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
    connection.setDatabaseName(utf8FromPath(erp));
    connection.connect();
    {
        db::Transaction t(connection);
        db::Query q(t);
        // Prefixes the address in every TERMINAL row with the local host and a colon.
        q.setSql("update TERMINAL set ENDERECO = :HOST || ENDERECO");
        q.param("HOST").setString(std::string(registry::kLocalHost) + ":");
        q.execute();
        q.setSql("select first 1 nome, CPF_CGC from empresa");
        q.open();
        // With no empresa row, the company stays empty.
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
    if (options.dir.empty()) throw InvalidInput("dir", "Pasta da instalação não informada");
    const fs::path root = fs::absolute(options.dir).lexically_normal();
    CompaniesDemo result;
    result.registryFile = root / "data" / "nivo" / "multiemp.db";
    result.settingsFile = root / "config" / "nivo" / "Conf.ini";
    std::error_code ignored;
    // The check runs before anything is built. With replace set, the existing installation's
    // listed parts are replaced at commit.
    if (fs::exists(result.registryFile, ignored) && !options.replace)
        throw std::runtime_error("Já existe uma instalação de demonstração em " + displayFromPath(root));

    StagedFolder staged(root);
    try {
        std::vector<fs::path> parts;
        for (int n = 1; n <= 2; ++n) {
            const std::string name = "empresa" + std::to_string(n);
            DemoOptions company = options;
            // Company 1 uses the given seed, company 2 the next one.
            company.seed = options.seed + static_cast<std::uint64_t>(n) - 1;
            const fs::path built = staged.path() / name;
            // The installation is built in staging but given its final folder. The paths it
            // reports, such as the databases and the XML folder, are therefore the ones the
            // registry and Conf.ini must hold after commit.
            const DemoInstallation installation = buildDemoInstallation(company, built, root / name);
            parts.emplace_back(name);

            const fs::path builtData = built / "data" / "nivo";
            registry::Company row = serveThroughLoopback(builtData / "ERP.FDB", options.credentials);
            row.razao += " (LOJA " + std::to_string(n) + ")";
            row.nivo_ip = registry::kLocalHost;
            row.nivo_db = utf8FromPath(installation.erpDatabase);
            row.frente_ip = registry::kLocalHost;
            row.frente_db = utf8FromPath(installation.erpDatabase.parent_path() / "PDV01.FDB");
            result.companies.push_back(row);
            // The databases are listed under the final folder, though they are found by scanning
            // the staged one.
            for (const auto& entry : fs::directory_iterator(builtData))
                if (entry.path().extension() == ".FDB")
                    result.databases.push_back(installation.erpDatabase.parent_path() / entry.path().filename());
            if (n == 1)
                IniFile(staged.path() / "config" / "nivo" / "Conf.ini")
                    .writeString("NFE", "CAMINHOIMP_NFCe", utf8FromPath(installation.xmlFolder) + "/");
        }

        const fs::path registryFile = staged.path() / "data" / "nivo" / "multiemp.db";
        registry::CompanyRegistry::createFile(registryFile);
        {
            // This scope ends the registry object before commit moves its file. Each insert's id
            // is stored back into result.
            registry::CompanyRegistry companies(registryFile);
            for (registry::Company& c : result.companies) c.id = companies.insert(c);
        }
        parts.push_back(fs::path("data") / "nivo" / "multiemp.db");
        parts.push_back(fs::path("config") / "nivo" / "Conf.ini");
        // Only these four parts move when the root already holds other files; anything else in
        // staging is discarded.
        staged.commit(parts);
    } catch (...) {
        rethrowWithHeadline(demoHeadline(staged.target()));
    }
    return result;
}

} // namespace quiral::datagen
