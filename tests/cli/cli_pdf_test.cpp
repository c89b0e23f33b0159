// "compare --pdf FILE" on the demo installation: the page as always, and the report as a PDF
// file; a tool built without Qt says that it cannot write one.

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <string>

#include <sys/wait.h>

#include "cli_runner.h"
#include "temp_dir.h"

namespace {

using quiral::test::CliResult;
using quiral::test::runShell;

// Each test builds its own demo installation in a fresh TempDir, so one test's PDF or missing
// folder does not reach another.
class ComparePdf : public ::testing::Test {
protected:
    void SetUp() override {
        // The demo installation's settings live in its own folder.
        env_ = "XDG_CONFIG_HOME='" + dir_.file("demo") + "/config' XDG_DATA_HOME='" + dir_.file("demo") + "/data' ";
        const CliResult demo = runShell(env_ + "'" + QUIRAL_CLI_PATH + "' demo '" + dir_.file("demo") + "'");
        ASSERT_EQ(demo.status, 0) << demo.out;
        std::istringstream lines(demo.out);
        // Keeps the first value of each key printed by demo; the tests need the period and the XML
        // folder.
        for (std::string line; std::getline(lines, line);)
            if (const auto eq = line.find('='); eq != std::string::npos && !values_.count(line.substr(0, eq)))
                values_[line.substr(0, eq)] = line.substr(eq + 1);
        ASSERT_TRUE(values_.count("periodo") && values_.count("pasta_xml")) << demo.out;
    }
    CliResult compare(const std::string& pdf) {
        // "01/11/2026 a 30/11/2026" splits into its first ten characters and the ten starting at
        // 13.
        const std::string period = values_["periodo"];  // "01/11/2026 a 30/11/2026"
        return runShell(env_ + "'" + QUIRAL_CLI_PATH + "' compare --terminal 'CAIXA 01' --from " + period.substr(0, 10) +
                   " --to " + period.substr(13, 10) + " --pdf '" + pdf + "' '" + values_["pasta_xml"] + "'");
    }

    quiral::test::TempDir dir_;
    std::string env_;
    std::map<std::string, std::string> values_;
};

#ifdef QUIRAL_HAVE_PDF_REPORT
// With PDF support, the page is still printed and the named file must begin with the PDF header
// "%PDF-".
TEST_F(ComparePdf, WritesTheReportBesideThePrintedPage) {
    const std::string pdf = dir_.file("relatorio.pdf");
    const CliResult r = compare(pdf);
    EXPECT_EQ(r.status, 0) << r.out;
    EXPECT_NE(r.out.find("[StringGrid2]"), std::string::npos);
    std::ifstream in(pdf, std::ios::binary);
    const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    EXPECT_EQ(bytes.substr(0, 5), "%PDF-");
}

// A PDF path whose folder does not exist ends with status 1 and names the file, after the page has
// been printed.
TEST_F(ComparePdf, AReportThatCannotBeWrittenEndsWithStatusOne) {
    const CliResult r = compare(dir_.file("sem-pasta/relatorio.pdf"));
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.out.find("Não foi possível gravar o arquivo " + dir_.file("sem-pasta/relatorio.pdf")), std::string::npos)
        << r.out;
    EXPECT_NE(r.out.find("[StringGrid2]"), std::string::npos);  // the page is printed first
}
#else
// Without PDF support the option is refused with usage status 2, and no page is printed.
TEST_F(ComparePdf, WithoutQtThePdfOptionIsRefusedBeforeTheRun) {
    const CliResult r = compare(dir_.file("relatorio.pdf"));
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.out.find("Relatório PDF indisponível"), std::string::npos) << r.out;
    EXPECT_EQ(r.out.find("[StringGrid1]"), std::string::npos);
}
#endif

} // namespace
