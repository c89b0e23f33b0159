#include "datagen/demo_installation.h"

#include <chrono>
#include <ctime>
#include <stdexcept>

#include "core/ini_file.h"
#include "datagen/demo_purchase_import.h"
#include "datagen/pos_database_writer.h"

namespace quiral::datagen {
namespace {

namespace fs = std::filesystem;

struct DemoTerminal {
    int nreg;
    const char* name;
    const char* file;
    const char* deactivated;  // nullptr: null
};

// Inserted out of NREG order on purpose: the terminal list orders by NREG.
const DemoTerminal kTerminals[] = {
    {2, "CAIXA 02", "PDV02.FDB", nullptr},
    {1, "CAIXA 01", "PDV01.FDB", "NAO"},
    {3, "CAIXA 03", "PDV03.FDB", "SIM"},
};

void fillErp(const std::string& erp, const Emitter& emitter, const fs::path& dataDir, const db::Credentials& c) {
    db::Connection connection;
    connection.setCredentials(c);
    connection.setDatabaseName(erp);
    connection.connect();
    {
        db::Transaction t(connection);
        t.start();
        db::Query q(t);
        q.setSql("insert into empresa (nome, CPF_CGC, Estado) values (:NOME, :CNPJ, :UF)");
        q.param("NOME").setString(emitter.name);
        q.param("CNPJ").setString(emitter.cnpj);
        q.param("UF").setString("MG");
        q.execute();

        db::Query terminal(t);
        terminal.setSql("insert into TERMINAL (NREG, TERMINAL, ENDERECO, desativar) values (:NREG, :NOME, :ENDERECO, :DESATIVAR)");
        for (const auto& row : kTerminals) {
            terminal.param("NREG").setInt(row.nreg);
            terminal.param("NOME").setString(row.name);
            terminal.param("ENDERECO").setString((dataDir / row.file).string());
            if (row.deactivated) terminal.param("DESATIVAR").setString(row.deactivated);
            else terminal.param("DESATIVAR").setNull();
            terminal.execute();
        }

        db::Query flag(t);
        flag.setSql("insert into conftela (sigla, status) values (:SIGLA, :STATUS)");
        const std::pair<const char*, const char*> flags[] = {{"IMPXML_CAD_BARRA", "SIM"}, {"IMPXML_CAD_P", "sim"}};
        for (const auto& [sigla, status] : flags) {
            flag.param("SIGLA").setString(sigla);
            flag.param("STATUS").setString(status);
            flag.execute();
        }
        t.commit();
    }
    connection.disconnect();
}

} // namespace

Date todayDate() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday};
}

DemoInstallation createDemoInstallation(const DemoOptions& options) {
    if (options.dir.empty()) throw std::invalid_argument("Pasta da instalação não informada");
    const fs::path root = fs::absolute(options.dir).lexically_normal();
    const fs::path configDir = root / "config" / "nivo";
    const fs::path dataDir = root / "data" / "nivo";
    DemoInstallation result;
    result.settingsFile = configDir / "Conf.ini";
    result.erpDatabase = dataDir / "ERP.FDB";
    result.xmlFolder = root / "xml";
    result.nfeFolder = root / "nfe";
    result.allTerminalsFolder = root / "xml-todos";

    if (fs::exists(result.erpDatabase) || fs::exists(result.settingsFile)) {
        if (!options.replace)
            throw std::runtime_error("Já existe uma instalação de demonstração em " + root.string());
        fs::remove_all(configDir);
        fs::remove_all(dataDir);
        fs::remove_all(result.xmlFolder);
        fs::remove_all(result.nfeFolder);
        fs::remove_all(result.allTerminalsFolder);
    }
    fs::create_directories(configDir);
    fs::create_directories(dataDir);

    // The previous calendar month.
    Date from{options.today.year, options.today.month - 1, 1};
    if (options.today.month == 1) from = {options.today.year - 1, 12, 1};
    const Date to{from.year, from.month, daysInMonth(from.year, from.month)};

    const Emitter emitter = emitterForSeed(options.seed);
    createDatabaseFromScript(result.erpDatabase.string(), erpSchemaScript(), options.credentials);
    fillErp(result.erpDatabase.string(), emitter, dataDir, options.credentials);

    for (const auto& row : kTerminals) {
        GeneratorOptions g;
        g.seed = options.seed + static_cast<std::uint64_t>(row.nreg) - 1;
        g.emitter = emitter;
        g.series = row.nreg;
        g.sales = options.salesPerTerminal;
        g.from = from;
        g.to = to;
        g.firstNumber = 1001;
        g.posDatabase = (dataDir / row.file).string();
        g.credentials = options.credentials;
        if (row.nreg == 1) {
            g.xmlFolder = result.xmlFolder;
            g.setShare(Planted::WithoutXml, 3);
            g.setShare(Planted::XmlWithoutSale, 2);
            g.setShare(Planted::TotalDifference, 2);
            g.setShare(Planted::SplitDifference, 2);
            g.setShare(Planted::DiscountDifference, 2);
            g.setShare(Planted::Cancelled, 2);
            g.setShare(Planted::Offline, 1);
            g.setShare(Planted::Unauthorised, 1);
            g.setShare(Planted::OtherCfop, 2);
            // One of each month-close case.
            for (Planted kind : {Planted::CancelledWithEvent, Planted::NumberSkipped, Planted::NumberVoided,
                                 Planted::ContingencyNextDay, Planted::ContingencyAcrossEnd})
                g.setCount(kind, 1);
        }
        if (row.nreg == 2) {
            g.xmlFolder = result.allTerminalsFolder;
            g.setCount(Planted::WithoutXml, 1);
            g.setCount(Planted::TotalDifference, 1);
        }
        Manifest manifest = generate(g);
        if (row.nreg == 1) result.firstTerminal = std::move(manifest);
        else if (row.nreg == 2) result.secondTerminal = std::move(manifest);
    }
    // The folder of every terminal: the first terminal's files, the second's, and a document
    // of a series no terminal uses.
    for (const auto& entry : fs::directory_iterator(result.xmlFolder))
        fs::copy_file(entry.path(), result.allTerminalsFolder / entry.path().filename(),
                      fs::copy_options::overwrite_existing);
    {
        GeneratorOptions stray;
        stray.seed = options.seed + 99;
        stray.emitter = emitter;
        stray.series = 9;
        stray.sales = 1;
        stray.from = from;
        stray.to = to;
        stray.firstNumber = 1;
        stray.setCount(Planted::XmlWithoutSale, 1);
        stray.xmlFolder = result.allTerminalsFolder;
        result.unclaimed = generate(stray);
    }
    for (int nreg = 1; nreg <= 3; ++nreg)
        for (const auto& row : kTerminals)
            if (row.nreg == nreg && (!row.deactivated || std::string(row.deactivated) == "NAO"))
                result.terminals.push_back(row.name);

    const IniFile settings(result.settingsFile);
    settings.writeString("DADOS", "Caminho_Dados", result.erpDatabase.string());
    settings.writeString("NFE", "CAMINHOIMP_NFCe", result.xmlFolder.string() + "/");
    addPurchaseImportDemo(configDir / "instalacao.ini", result.nfeFolder, result.erpDatabase.string(), emitter,
                          options.seed, options.credentials);
    settings.writeString("NFE", "CAMINHOIMP_XML", result.nfeFolder.string() + "/");
    return result;
}

} // namespace quiral::datagen
