/*
 * Builds a complete demo installation in a staging folder and then moves it into place.
 * `createDemoInstallation` validates the options, refuses to overwrite an existing installation
 * unless asked, and runs `buildDemoInstallation` inside a `StagedFolder`. The build creates and
 * fills the ERP database, generates one point-of-sale database per terminal with its NFC-e files,
 * plants authenticity cases, and adds the purchase-import demo. Every file and database records
 * the paths the installation will have once committed, not the staging paths it is built in. Only
 * the folders from `demoInstallationParts` are committed.
 */
#include "datagen/demo_installation.h"

#include <algorithm>
#include <chrono>
#include <ctime>
#include <stdexcept>
#include <system_error>

#include "core/ini_file.h"
#include "core/operation_error.h"
#include "core/path_text.h"
#include "core/staged_folder.h"
#include "datagen/demo_purchase_import.h"
#include "datagen/pos_database_writer.h"

namespace quiral::datagen {
namespace {

namespace fs = std::filesystem;

// One row of the ERP's TERMINAL table plus the name of its point-of-sale database file.
// `deactivated` goes into the `desativar` column as given, or as null.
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

// Inserts the company, the three terminals and two screen flags into an already-created ERP
// database, all in one transaction committed at the end. Each terminal's ENDERECO is `dataDir`
// joined with its file name. Callers pass the final data folder, so the stored addresses stay
// valid after the staging folder is moved into place.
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
        // The state is the fixed text "MG" whatever the emitter.
        q.param("UF").setString("MG");
        q.execute();

        db::Query terminal(t);
        terminal.setSql("insert into TERMINAL (NREG, TERMINAL, ENDERECO, desativar) values (:NREG, :NOME, :ENDERECO, :DESATIVAR)");
        for (const auto& row : kTerminals) {
            terminal.param("NREG").setInt(row.nreg);
            terminal.param("NOME").setString(row.name);
            terminal.param("ENDERECO").setString(utf8FromPath(dataDir / row.file));
            // A null `deactivated` becomes SQL null rather than an empty string, so CAIXA 02 has
            // no value in `desativar`.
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
        // Nothing is visible to other connections until this commit, after the company, terminal
        // and flag rows are all inserted.
        t.commit();
    }
    connection.disconnect();
}

} // namespace

// Converts the current time to local broken-down time. `tm_year` counts from 1900 and `tm_mon`
// from 0, so they are shifted to a calendar year and a month from 1 to 12.
Date todayDate() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday};
}

namespace {

// The first terminal's generator options, whose planted cases need the most sales.
GeneratorOptions firstTerminalPlan(int sales) {
    // The shares and counts set here are what `plantedCount` adds up, so any kind added to this
    // plan raises the minimum number of sales `checkSales` demands.
    GeneratorOptions g;
    g.sales = sales;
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
    return g;
}

// Adds up the plan's per-kind counts, treating negative entries as zero, to get how many sales the
// planted cases occupy.
int plantedCount(const GeneratorOptions& g) {
    int planted = 0;
    for (int c : g.counts) planted += std::max(c, 0);
    return planted;
}

// The demo plants every kind of difference in the first terminal: too few sales cannot hold
// them. Refused before anything is made.
void checkSales(int sales) {
    // The plan is built from the candidate sales count itself, so each candidate is checked
    // against its own plan. A negative count never passes, and the search for the minimum starts
    // at 1 in that case.
    if (sales >= 0 && plantedCount(firstTerminalPlan(sales)) <= sales) return;
    int least = std::max(sales, 1);
    while (plantedCount(firstTerminalPlan(least)) > least) ++least;
    throw InvalidInput("sales", "Número de vendas por terminal pequeno demais para a demonstração: " +
                                    std::to_string(sales) + " (o mínimo é " + std::to_string(least) + ")");
}

} // namespace

// The error code makes an unreadable path count as absent instead of throwing. Finding either the
// ERP database or the settings file is enough.
bool holdsDemoInstallation(const fs::path& dir) {
    std::error_code ignored;
    return fs::exists(dir / "data" / "nivo" / "ERP.FDB", ignored) ||
           fs::exists(dir / "config" / "nivo" / "Conf.ini", ignored);
}

// Built once on first call. These are exactly the folders `StagedFolder::commit` moves into the
// root, so a folder created outside them during the build is left behind.
const std::vector<fs::path>& demoInstallationParts() {
    static const std::vector<fs::path> parts{fs::path("config") / "nivo", fs::path("data") / "nivo", "xml", "nfe",
                                             "xml-todos"};
    return parts;
}

// Writes under `buildRoot` but records `root` in the results, the settings file and the database
// addresses. `checkSales` runs again here because this function is also called directly by
// multi-company builds.
DemoInstallation buildDemoInstallation(const DemoOptions& options, const fs::path& buildRoot, const fs::path& root) {
    checkSales(options.salesPerTerminal);
    const fs::path configDir = buildRoot / "config" / "nivo";
    const fs::path dataDir = buildRoot / "data" / "nivo";
    // What the files and databases name: the places the installation will have.
    DemoInstallation result;
    // These result paths point into the final root, while the local variables below point into the
    // build root where the files are actually written.
    result.settingsFile = root / "config" / "nivo" / "Conf.ini";
    result.erpDatabase = root / "data" / "nivo" / "ERP.FDB";
    result.xmlFolder = root / "xml";
    result.nfeFolder = root / "nfe";
    result.allTerminalsFolder = root / "xml-todos";
    // The final data folder, passed to `fillErp` so the terminals' ENDERECO values name it rather
    // than the staging folder.
    const fs::path finalDataDir = result.erpDatabase.parent_path();
    const fs::path erpDatabase = dataDir / "ERP.FDB";
    const fs::path xmlFolder = buildRoot / "xml";
    const fs::path allTerminalsFolder = buildRoot / "xml-todos";
    fs::create_directories(configDir);
    fs::create_directories(dataDir);

    // The previous calendar month.
    Date from{options.today.year, options.today.month - 1, 1};
    // In January the month above would be 0, so the period wraps to December of the previous year.
    // In any other month, for example month 5, the period is month 4 from day 1 to `daysInMonth`
    // of that month.
    if (options.today.month == 1) from = {options.today.year - 1, 12, 1};
    const Date to{from.year, from.month, daysInMonth(from.year, from.month)};

    const Emitter emitter = emitterForSeed(options.seed);
    // The schema is created at the staging path, then filled with the same emitter every
    // terminal's documents use.
    createDatabaseFromScript(utf8FromPath(erpDatabase), erpSchemaScript(), options.credentials);
    fillErp(utf8FromPath(erpDatabase), emitter, finalDataDir, options.credentials);

    for (const auto& row : kTerminals) {
        // Only terminal 1 gets the planted plan; the others start from default options. The seed
        // shifts by NREG, so terminals 1, 2 and 3 get `seed`, `seed+1` and `seed+2`.
        GeneratorOptions g = row.nreg == 1 ? firstTerminalPlan(options.salesPerTerminal) : GeneratorOptions{};
        g.seed = options.seed + static_cast<std::uint64_t>(row.nreg) - 1;
        g.emitter = emitter;
        g.series = row.nreg;
        // Sales are set again after the plan because terminals 2 and 3 start from default options.
        g.sales = options.salesPerTerminal;
        g.from = from;
        g.to = to;
        g.firstNumber = 1001;
        g.posDatabase = utf8FromPath(dataDir / row.file);
        g.credentials = options.credentials;
        // Terminal 3 gets no XML folder here; only terminals 1 and 2 are given one.
        if (row.nreg == 1) g.xmlFolder = xmlFolder;
        if (row.nreg == 2) {
            // Its only difference is a document authorised after the period's end.
            g.xmlFolder = allTerminalsFolder;
            g.setCount(Planted::ContingencyAcrossEnd, 1);
        }
        Manifest manifest = generate(g);
        if (row.nreg == 1) result.authenticity = plantAuthenticityCases(xmlFolder, manifest);
        if (row.nreg == 1) result.firstTerminal = std::move(manifest);
        else if (row.nreg == 2) result.secondTerminal = std::move(manifest);
    }
    // The folder of every terminal: the first terminal's files, the second's, and a document
    // of a series no terminal uses.
    for (const auto& entry : fs::directory_iterator(xmlFolder))
        fs::copy_file(entry.path(), allTerminalsFolder / entry.path().filename(), fs::copy_options::overwrite_existing);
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
        stray.xmlFolder = allTerminalsFolder;
        result.unclaimed = generate(stray);
    }
    // Walks NREG 1 to 3 so the list comes out in NREG order despite the table's order. It keeps
    // terminals whose `deactivated` is null or "NAO": CAIXA 01 and CAIXA 02 pass, and CAIXA 03
    // ("SIM") is left out.
    for (int nreg = 1; nreg <= 3; ++nreg)
        for (const auto& row : kTerminals)
            if (row.nreg == nreg && (!row.deactivated || std::string(row.deactivated) == "NAO"))
                result.terminals.push_back(row.name);

    // The installation file sits next to Conf.ini in the staging config folder. The supplier files
    // go to the staging nfe folder, and the ERP rows go to the staging ERP database.
    addPurchaseImportDemo(configDir / "instalacao.ini", buildRoot / "nfe", utf8FromPath(erpDatabase), emitter,
                          options.seed, options.credentials);
    // Conf.ini is opened twice, once per section. Both paths are the final ones, and the folder
    // paths get a trailing "/".
    IniFile(configDir / "Conf.ini")
        .writeStrings("DADOS", {{"Caminho_Dados", utf8FromPath(result.erpDatabase)}});
    IniFile(configDir / "Conf.ini")
        .writeStrings("NFE", {{"CAMINHOIMP_NFCe", utf8FromPath(result.xmlFolder) + "/"},
                              {"CAMINHOIMP_XML", utf8FromPath(result.nfeFolder) + "/"}});
    return result;
}

// Validation happens in this order: folder given, sales count, then an existing installation. A
// bad request is therefore refused before any folder is created. `lexically_normal` makes the
// reported path and the staging sibling both come from one form of the root.
DemoInstallation createDemoInstallation(const DemoOptions& options) {
    if (options.dir.empty()) throw InvalidInput("dir", "Pasta da instalação não informada");
    checkSales(options.salesPerTerminal);
    const fs::path root = fs::absolute(options.dir).lexically_normal();
    if (holdsDemoInstallation(root) && !options.replace)
        throw std::runtime_error("Já existe uma instalação de demonstração em " + displayFromPath(root));
    // `staged.path()` is where the build writes and `staged.target()` is the final root it names.
    // Only the committed parts reach the root, and the result is returned only after the commit
    // succeeds.
    StagedFolder staged(root);
    try {
        DemoInstallation result = buildDemoInstallation(options, staged.path(), staged.target());
        staged.commit(demoInstallationParts());
        return result;
    } catch (...) {
        // Any exception from the build or the commit, of any type, is handed to
        // `rethrowWithHeadline` with the headline naming the final root.
        rethrowWithHeadline(demoHeadline(staged.target()));
    }
}

std::string demoHeadline(const fs::path& root) {
    return "Não foi possível criar a instalação de demonstração em " + displayFromPath(root);
}

} // namespace quiral::datagen
