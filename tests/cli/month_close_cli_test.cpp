// quiralxml-cli compare on the demo installation: the month-close sections after the page's,
// and --all-terminals over the folder of every terminal.

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include <sys/wait.h>

#include "cli_runner.h"
#include "core/format_settings.h"
#include "cli/month_close_report.h"
#include "datagen/demo_installation.h"
#include "temp_dir.h"

namespace quiral {
namespace {

using test::CliResult;
using test::runCli;

// Wraps a path in single quotes for the shell command line; the paths used here come from the
// temporary folder.
std::string quoted(const std::filesystem::path& path) { return "'" + path.string() + "'"; }

// The lines of one section, without its name.
std::vector<std::string> section(const std::string& report, const std::string& name) {
    std::istringstream in(report);
    std::vector<std::string> lines;
    std::string line;
    bool inside = false;
    while (std::getline(in, line)) {
        // Unlike a bare '[' test, a header here must also end with ']', so a data line that merely
        // starts with '[' stays in the section.
        if (!line.empty() && line.front() == '[' && line.back() == ']') {
            inside = line == "[" + name + "]";
            continue;
        }
        if (inside) lines.push_back(line);
    }
    return lines;
}

// rfind with position 0 can only match at the start, so this is a starts-with test.
bool hasLineStarting(const std::vector<std::string>& lines, const std::string& prefix) {
    for (const auto& line : lines)
        if (line.rfind(prefix, 0) == 0) return true;
    return false;
}

// Zero-pads a document number to nine digits, e.g. 1234 becomes "000001234", the width the report
// uses.
std::string nine(std::int64_t n) {
    const std::string text = std::to_string(n);
    return std::string(9 - text.size(), '0') + text;
}

// One demo installation is built for the whole suite and shared by its tests, so a test that
// changes a file of it has to put it back before any assertion can stop the test.
class MonthCloseCli : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        dir_ = new test::TempDir;
        datagen::DemoOptions options;
        options.dir = dir_->path() / "demo";
        options.seed = 3;
        options.salesPerTerminal = 40;
        options.today = {2025, 7, 10};
        // With today on 10 July 2025, the June period in compare() is the previous month.
        demo_ = new datagen::DemoInstallation(datagen::createDemoInstallation(options));
    }
    static void TearDownTestSuite() {
        delete demo_;
        delete dir_;
    }
    // `which` chooses the terminal flags; an empty one leaves the command with neither flag, which
    // the usage test relies on.
    static std::string compare(const std::string& which, const std::filesystem::path& folder) {
        return "compare " + which + " --from 01/06/2025 --to 30/06/2025 --settings " + quoted(demo_->settingsFile) +
               " " + quoted(folder);
    }
    // Owned by the suite: created in SetUpTestSuite and deleted in TearDownTestSuite in reverse
    // order.
    static test::TempDir* dir_;
    static datagen::DemoInstallation* demo_;
};

test::TempDir* MonthCloseCli::dir_ = nullptr;
datagen::DemoInstallation* MonthCloseCli::demo_ = nullptr;

TEST_F(MonthCloseCli, AllTerminalsGivesOneLinePerTerminalThenTheDetail) {
    const CliResult r = runCli(compare("--all-terminals", demo_->allTerminalsFolder));
    ASSERT_EQ(r.status, 0) << r.out;
    const FormatSettings fs;
    const auto terminals = section(r.out, "Terminais");
    // A header plus one line for each active terminal; the deactivated CAIXA 03 gets none.
    ASSERT_EQ(terminals.size(), 3u) << r.out;
    EXPECT_EQ(terminals[0], "Terminal;Vendas;Documentos;Total livro;Total XML;Diferença");
    const std::pair<const char*, const datagen::Manifest*> expected[] = {{"CAIXA 01", &demo_->firstTerminal},
                                                                         {"CAIXA 02", &demo_->secondTerminal}};
    for (std::size_t t = 0; t < 2; ++t) {
        const auto& [name, m] = expected[t];
        SCOPED_TRACE(name);
        // Columns: name, ledger sales, XML documents, ledger total, XML total, then XML total
        // minus ledger total, all money in "####0.00".
        EXPECT_EQ(terminals[t + 1],
                  std::string(name) + ";" + std::to_string(m->ledgerNumbers().size()) + ";" +
                      std::to_string(m->xmlDocuments()) + ";" + formatFloat("####0.00", m->periodTotal(), fs) + ";" +
                      formatFloat("####0.00", m->xmlTotal(), fs) + ";" +
                      formatFloat("####0.00", m->xmlTotal() - m->periodTotal(), fs));
        EXPECT_FALSE(section(r.out, std::string(name) + " - Resumo XML").empty());
        EXPECT_FALSE(section(r.out, std::string(name) + " - Registro").empty());
    }
    const auto unclaimed = section(r.out, "Não atribuídos");
    // A header and one line, the single unclaimed document, whose key is looked for in that line.
    ASSERT_EQ(unclaimed.size(), 2u);
    EXPECT_NE(unclaimed[1].find(demo_->unclaimed.entries.at(0).key), std::string::npos);

    // The first terminal's month-close cases, and none of them on the second.
    const datagen::Manifest& m = demo_->firstTerminal;
    const auto cancelled = section(r.out, "CAIXA 01 - Canceladas");
    EXPECT_TRUE(hasLineStarting(cancelled, nine(m.numbers(datagen::Planted::CancelledWithEvent).at(0)) + ";"));
    EXPECT_TRUE(hasLineStarting(cancelled, "XML sem canceladas;"));
    const auto numbering = section(r.out, "CAIXA 01 - Numeração");
    const auto voided = std::to_string(m.numbers(datagen::Planted::NumberVoided).at(0));
    const auto skipped = std::to_string(m.numbers(datagen::Planted::NumberSkipped).at(0));
    // The numbering section has a line for series 1; the voided and the skipped numbers each
    // appear as a one-number range (first = last, count 1) with its status.
    EXPECT_TRUE(hasLineStarting(numbering, "1;")) << r.out;
    bool voidedSeen = false, skippedSeen = false;
    for (const auto& line : numbering) {
        voidedSeen = voidedSeen || line.find(";" + voided + ";" + voided + ";1;Inutilizada") != std::string::npos;
        skippedSeen = skippedSeen || line.find(";" + skipped + ";" + skipped + ";1;Faltando") != std::string::npos;
    }
    EXPECT_TRUE(voidedSeen);
    EXPECT_TRUE(skippedSeen);
    const auto contingency = section(r.out, "CAIXA 01 - Contingência");
    EXPECT_TRUE(hasLineStarting(contingency, nine(m.numbers(datagen::Planted::ContingencyNextDay).at(0)) + ";"));
    const auto across = nine(m.numbers(datagen::Planted::ContingencyAcrossEnd).at(0));
    bool acrossSeen = false;
    // The contingency document authorised after the period's end is flagged with "Sim" in the last
    // column.
    for (const auto& line : contingency) acrossSeen = acrossSeen || (line.rfind(across + ";", 0) == 0 && line.ends_with(";Sim"));
    EXPECT_TRUE(acrossSeen);
    // The second terminal has no cancellation or numbering case, so these sections are left out
    // rather than printed empty.
    EXPECT_TRUE(section(r.out, "CAIXA 02 - Canceladas").empty());
    EXPECT_TRUE(section(r.out, "CAIXA 02 - Numeração").empty());
    // The second terminal's only difference is its document authorised after the period.
    const auto second = section(r.out, "CAIXA 02 - Contingência");
    ASSERT_FALSE(second.empty());
    // The closing line of the section states that contingency explains the difference.
    EXPECT_EQ(second.back(), "Diferença explicada por contingência");
    EXPECT_TRUE(hasLineStarting(second, nine(demo_->secondTerminal.numbers(datagen::Planted::ContingencyAcrossEnd).at(0)) + ";"));
}

TEST_F(MonthCloseCli, ATerminalThatCannotBeReadIsReportedAndTheOthersRun) {
    const auto database = demo_->erpDatabase.parent_path() / "PDV02.FDB";
    const auto aside = database.string() + ".fora";
    // Moving the second terminal's database aside makes it unreadable; it is renamed back straight
    // after the run, before any ASSERT can leave the shared installation broken for the other
    // tests.
    std::filesystem::rename(database, aside);
    const CliResult r = runCli(compare("--all-terminals", demo_->allTerminalsFolder));
    std::filesystem::rename(aside, database);
    // Status 1 reports the failed terminal while the report of the other is still written.
    EXPECT_EQ(r.status, 1);
    const auto terminals = section(r.out, "Terminais");
    ASSERT_EQ(terminals.size(), 3u) << r.out;
    EXPECT_EQ(terminals[1].rfind("CAIXA 01;" + std::to_string(demo_->firstTerminal.ledgerNumbers().size()) + ";", 0), 0u);
    EXPECT_EQ(terminals[2].rfind("CAIXA 02;Erro: ", 0), 0u) << terminals[2];
    EXPECT_FALSE(section(r.out, "CAIXA 01 - Resumo XML").empty());
    // The unreadable terminal gets no detail sections, and its documents join the unclaimed list,
    // giving the header, the usual unclaimed document and all of its documents.
    EXPECT_TRUE(section(r.out, "CAIXA 02 - Resumo XML").empty());
    // Its documents go to no terminal.
    EXPECT_EQ(section(r.out, "Não atribuídos").size(),
              static_cast<std::size_t>(demo_->secondTerminal.xmlDocuments()) + 2);
}

TEST_F(MonthCloseCli, OneTerminalGetsTheMonthCloseSectionsAfterThePages) {
    // A single terminal compares its own folder and its sections carry no terminal prefix.
    const CliResult r = runCli(compare("--terminal 'CAIXA 01'", demo_->xmlFolder));
    ASSERT_EQ(r.status, 0) << r.out;
    const datagen::Manifest& m = demo_->firstTerminal;
    // The page's sections first, then the new ones.
    const auto memo = r.out.find("[Registro]\n");
    ASSERT_NE(memo, std::string::npos);
    for (const char* name : {"[Canceladas]\n", "[Numeração]\n", "[Contingência]\n"})
        EXPECT_GT(r.out.find(name), memo) << name;
    const auto log = section(r.out, "Registro");
    const auto cancelled = nine(m.numbers(datagen::Planted::CancelledWithEvent).at(0));
    EXPECT_TRUE(hasLineStarting(log, "NFC-e cancelada: " + cancelled));
    // Only a cancellation with its event is logged as cancelled; the plain Cancelled case is not.
    EXPECT_FALSE(hasLineStarting(log, "NFC-e cancelada: " + nine(m.numbers(datagen::Planted::Cancelled).at(0))));
    EXPECT_TRUE(hasLineStarting(log, "NFC-e em contingência: " + nine(m.numbers(datagen::Planted::ContingencyNextDay).at(0))));
    EXPECT_TRUE(hasLineStarting(section(r.out, "Canceladas"), cancelled + ";"));
    EXPECT_FALSE(section(r.out, "Numeração").empty());
}

TEST(MonthCloseSections, ARunWithoutSuchCasesPrintsNothing) {
    reconcile::Reconciliation r;
    r.monthClose.gaps.push_back({1, 10, 20, {}, {}});  // a series without gaps
    // XML totals with and without cancelled documents are equal, so there is no cancelled value to
    // report.
    r.monthClose.cancellations.xmlTotal = r.monthClose.cancellations.xmlTotalWithoutCancelled = Money::fromCents(100);
    std::ostringstream out;
    cli::printMonthCloseSections(r, FormatSettings{}, out);
    EXPECT_EQ(out.str(), "");
}

TEST_F(MonthCloseCli, TerminalAndAllTerminalsTogetherOrNeitherAreAUsageError) {
    // Neither flag and both flags give the same usage error: status 2, the two options named and a
    // pointer to the help.
    for (const std::string which : {"", "--terminal 'CAIXA 01' --all-terminals"}) {
        SCOPED_TRACE(which);
        const CliResult r = runCli(compare(which, demo_->xmlFolder));
        EXPECT_EQ(r.status, 2);
        EXPECT_NE(r.out.find("--terminal, --all-terminals"), std::string::npos) << r.out;
        EXPECT_NE(r.out.find("Use: quiralxml-cli compare --help"), std::string::npos) << r.out;
    }
}

} // namespace
} // namespace quiral
