// The demo installation, and the headless comparison of its first terminal: it reports
// exactly what the generator planted.

#include <set>
#include <sstream>

#include <gtest/gtest.h>

#include "cli/headless_comparison.h"
#include "core/format_settings.h"
#include "core/ini_file.h"
#include "db/firebird.h"
#include "datagen/demo_installation.h"
#include "temp_dir.h"

namespace quiral::datagen {
namespace {

using Numbers = std::set<std::int64_t>;

// Collects the rows of every section headed "[name]", each row split into its ';'-separated cells.
// Any line opening with '[' counts as a header and ends the section before it, so a data line that
// began with '[' would be lost; a repeated header adds its rows too.
std::vector<std::vector<std::string>> section(const std::string& report, const std::string& name) {
    std::istringstream in(report);
    std::vector<std::vector<std::string>> rows;
    std::string line;
    bool inside = false;
    while (std::getline(in, line)) {
        if (!line.empty() && line.front() == '[') {
            inside = line == "[" + name + "]";
            continue;
        }
        if (!inside) continue;
        std::vector<std::string> cells;
        std::size_t start = 0;
        // Each ';' closes one cell and the text after the last ';' becomes the final cell, so
        // "a;b;" gives three cells with an empty last one and an empty line gives one empty cell;
        // every row has at least row[0].
        for (std::size_t p; (p = line.find(';', start)) != std::string::npos; start = p + 1)
            cells.push_back(line.substr(start, p - start));
        cells.push_back(line.substr(start));
        rows.push_back(cells);
    }
    return rows;
}

// Comparing as sets makes the checks below ignore order and duplicates in the manifest's lists.
Numbers asSet(const std::vector<std::int64_t>& v) { return {v.begin(), v.end()}; }

TEST(DemoInstallation, LaysOutTheInstallationAndItsFirstTerminalComparesAsPlanted) {
    test::TempDir dir;
    DemoOptions options;
    options.dir = dir.path() / "demo";
    options.seed = 5;
    options.salesPerTerminal = 80;
    options.today = {2025, 1, 15};
    const DemoInstallation demo = createDemoInstallation(options);

    EXPECT_EQ(demo.settingsFile, options.dir / "config" / "nivo" / "Conf.ini");
    const IniFile settings(demo.settingsFile);
    EXPECT_EQ(settings.readString("DADOS", "Caminho_Dados"), (options.dir / "data" / "nivo" / "ERP.FDB").string());
    EXPECT_EQ(demo.terminals, (std::vector<std::string>{"CAIXA 01", "CAIXA 02"}));
    // A second installation into the same folder is refused rather than overwriting the first.
    EXPECT_THROW(createDemoInstallation(options), std::runtime_error);

    {
        // The ERP database is read directly to check what the installation wrote: the company row,
        // and a screen option set to SIM while the other option has no row at all (count 0).
        db::Connection erp;
        erp.setDatabaseName(demo.erpDatabase.string());
        erp.connect();
        db::Transaction t(erp);
        db::Query q(t);
        q.setSql("select CPF_CGC, Estado from empresa");
        q.open();
        EXPECT_EQ(q.field("CPF_CGC").asString(), demo.firstTerminal.emitter.cnpj);
        EXPECT_EQ(q.field("Estado").asString(), "MG");
        q.setSql("select status from conftela where sigla = 'IMPXML_CAD_BARRA'");
        q.open();
        EXPECT_EQ(q.field("status").asString(), "SIM");
        q.setSql("select count(*) from conftela where sigla = 'IMPXML_CAD_TRIB'");
        q.open();
        EXPECT_EQ(q.field(0).asInt(), 0);
        q.close();
    }

    // The demo's today is 15 January 2025, so the compared period is the whole previous month.
    cli::HeadlessComparisonOptions compare;
    compare.terminal = "CAIXA 01";
    compare.from = {2024, 12, 1};
    compare.to = {2024, 12, 31};
    compare.settingsFile = demo.settingsFile;
    compare.folder = demo.xmlFolder;
    std::ostringstream out, err;
    ASSERT_EQ(cli::runHeadlessComparison(compare, out, err), 0) << err.str();
    EXPECT_EQ(err.str(), "");
    const std::string report = out.str();
    const Manifest& m = demo.firstTerminal;

    Numbers lookupDif, ledgerDif, notFound;
    // Row sizes select the data rows of each section: 13 cells in "Resumo XML" with "DIF" in
    // column 6 and the number in column 1, 18 cells in "Livro x XML" with the marker in column 17
    // and the number in column 0.
    for (const auto& row : section(report, "Resumo XML"))
        if (row.size() == 13 && row[6] == "DIF") lookupDif.insert(std::stoll(row[1]));
    for (const auto& row : section(report, "Livro x XML"))
        if (row.size() == 18 && row[17] == "<- DIF") ledgerDif.insert(std::stoll(row[0]));
    for (const auto& row : section(report, "Registro"))
        if (row[0].rfind("XML não encontrado:  NFCe:", 0) == 0) notFound.insert(std::stoll(row[0].substr(27)));
    EXPECT_EQ(lookupDif, asSet(m.lookupDifferences()));
    EXPECT_EQ(ledgerDif, asSet(m.ledgerDifferences()));
    EXPECT_EQ(notFound, asSet(m.salesWithoutXml()));
    // Without these, an empty plan and an empty report would pass the three comparisons above.
    EXPECT_FALSE(m.lookupDifferences().empty());
    EXPECT_FALSE(m.ledgerDifferences().empty());
    EXPECT_FALSE(m.salesWithoutXml().empty());
    const FormatSettings fs;
    // The surrounding newlines make each find match a whole line, so "registros_bd=8" cannot match
    // inside "registros_bd=80".
    EXPECT_NE(report.find("\ntotal_bd_geral=" + formatFloat("####0.00", m.periodTotal(), fs) + "\n"), std::string::npos);
    EXPECT_NE(report.find("\nregistros_bd=" + std::to_string(m.ledgerNumbers().size()) + "\n"), std::string::npos);
    EXPECT_NE(report.find("\nterminal=CAIXA 01\n"), std::string::npos);
    EXPECT_EQ(settings.readString("NFE", "DATA_INI"), "01/12/2024");

    // An unknown terminal, and the deactivated one, are refused with the terminals there are.
    const std::pair<const char*, const char*> unknown[] = {
        {"CAIXA 09", "Terminal não encontrado: CAIXA 09. Terminais ativos: CAIXA 01, CAIXA 02\n"},
        {"CAIXA 03", "Terminal não encontrado: CAIXA 03 (desativado). Terminais ativos: CAIXA 01, CAIXA 02\n"},
    };
    // Both refusals exit with 2, write nothing to standard output, and list only the active
    // terminals, so CAIXA 03 appears only as the refused name.
    for (const auto& [name, message] : unknown) {
        SCOPED_TRACE(name);
        compare.terminal = name;
        std::ostringstream out2, err2;
        EXPECT_EQ(cli::runHeadlessComparison(compare, out2, err2), 2);
        EXPECT_EQ(err2.str(), message);
        EXPECT_EQ(out2.str(), "");
    }
}

} // namespace
} // namespace quiral::datagen
