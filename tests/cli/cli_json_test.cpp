// compare --format json on a generated terminal: one JSON document whose totals are those of
// the text output, with typed rows that carry their access keys.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <string>

#include <nlohmann/json.hpp>

#include "cli_runner.h"
#include "core/money.h"
#include "datagen/demo_installation.h"
#include "reconcile/total_fields.h"
#include "temp_dir.h"

namespace quiral {
namespace {

using nlohmann::json;

// The key=value lines of the text output's [Totais] section.
std::map<std::string, std::string> textTotals(const std::string& report) {
    // A line starting with "[" opens a section and is itself skipped; only key=value lines inside
    // [Totais] are kept, and a repeated key keeps its last value.
    std::istringstream in(report);
    std::map<std::string, std::string> totals;
    bool inside = false;
    for (std::string line; std::getline(in, line);) {
        if (line.starts_with("[")) {
            inside = line == "[Totais]";
            continue;
        }
        if (const auto eq = line.find('='); inside && eq != std::string::npos)
            totals[line.substr(0, eq)] = line.substr(eq + 1);
    }
    return totals;
}

// "1.234,56" (the window's text) as an amount.
Money fromWindowText(std::string text) {
    // Drops every '.' (thousands separator) and turns ',' into the decimal point: "1.234,56"
    // becomes "1234.56".
    std::string plain;
    for (char c : text)
        if (c != '.') plain += c == ',' ? '.' : c;
    // Text that does not parse falls back to Money::fromRaw(-1), so the function always returns an
    // amount to compare.
    return Money::parsePlain(plain).value_or(Money::fromRaw(-1));
}

class CliJson : public ::testing::Test {
protected:
    // The installation is built once for the suite with fixed options; compare() asks for June
    // 2025, the month before options.today.
    static void SetUpTestSuite() {
        dir_ = new test::TempDir;
        datagen::DemoOptions options;
        options.dir = dir_->path() / "demo";
        options.seed = 7;
        options.salesPerTerminal = 30;
        options.today = {2025, 7, 10};
        demo_ = new datagen::DemoInstallation(datagen::createDemoInstallation(options));
    }
    static void TearDownTestSuite() {
        delete demo_;
        delete dir_;
    }
    static test::CliResult compare(const std::string& extra) {
        // Every run uses the same terminal, period, settings file and XML folder; only the extra
        // options differ between calls.
        return test::runCli("compare --terminal 'CAIXA 01' --from 01/06/2025 --to 30/06/2025 --settings '" +
                            demo_->settingsFile.string() + "' " + extra + " '" + demo_->xmlFolder.string() + "' 2>/dev/null");
    }
    // Owned through raw pointers so they live for the whole suite; TearDownTestSuite deletes the
    // installation before its folder.
    static test::TempDir* dir_;
    static datagen::DemoInstallation* demo_;
};

test::TempDir* CliJson::dir_ = nullptr;
datagen::DemoInstallation* CliJson::demo_ = nullptr;

TEST_F(CliJson, CompareTotalsAgreeWithTheTextOutput) {
    const test::CliResult text = compare("");
    ASSERT_EQ(text.status, 0) << text.out;
    // The same query again; json::parse throws on anything that is not one JSON document, which
    // fails the test.
    const test::CliResult jsonRun = compare("--format json");
    ASSERT_EQ(jsonRun.status, 0) << jsonRun.out;
    const json doc = json::parse(jsonRun.out);

    // Every total of the table, in both outputs, with the same value.
    const auto totals = textTotals(text.out);
    // kTotalFields lists every total with its text key, JSON key and format.
    ASSERT_EQ(totals.size(), reconcile::kTotalFields.size() + 1) << text.out;  // and terminal=
    for (const auto& field : reconcile::kTotalFields) {
        SCOPED_TRACE(std::string(field.key));
        const std::string key(field.key), jsonKey(field.jsonKey);
        ASSERT_TRUE(totals.count(key));
        ASSERT_TRUE(doc["totals"].contains(jsonKey));
        const json& value = doc["totals"][jsonKey];
        // Counts are JSON integers compared with the text number; every other total is a decimal
        // string that must use '.' and not ',', and is compared as Money with the window-style
        // text value.
        if (field.format == reconcile::TotalFormat::Count) {
            EXPECT_EQ(value.get<std::int64_t>(), std::stoll(totals.at(key)));
        } else {
            const std::string decimal = value.get<std::string>();
            EXPECT_EQ(decimal.find(','), std::string::npos) << decimal;
            EXPECT_EQ(Money::parsePlain(decimal), fromWindowText(totals.at(key)));
        }
    }
    EXPECT_EQ(totals.at("terminal"), "CAIXA 01");
    EXPECT_EQ(doc["terminal"]["name"], "CAIXA 01");
    // The command line took DD/MM/AAAA dates, but the JSON period is written as year-month-day.
    EXPECT_EQ(doc["period"]["from"], "2025-06-01");
    EXPECT_EQ(doc["period"]["to"], "2025-06-30");
    EXPECT_TRUE(doc["completed"].get<bool>());

    // The rows, typed, each with its access key.
    const datagen::Manifest& m = demo_->firstTerminal;
    ASSERT_EQ(doc["summary"].size(), static_cast<std::size_t>(m.xmlDocuments()));
    for (const json& row : doc["summary"]) {
        // Every summary row carries a 44-character access key, an integer number, a fixed-length
        // authorisation time, and a boolean lookup result.
        EXPECT_EQ(row["access_key"].get<std::string>().size(), 44u) << row;
        EXPECT_TRUE(row["number"].is_number_integer());
        EXPECT_EQ(row["authorised_at"].get<std::string>().size(), 19u);
        EXPECT_TRUE(row["lookup"]["agrees"].is_boolean());
    }
    EXPECT_EQ(doc["ledger"].size(), m.ledgerNumbers().size());
    // A ledger row without an XML document has a null access key; their count must equal the sales
    // the manifest records as lacking XML.
    std::size_t withoutXml = 0;
    for (const json& row : doc["ledger"]) {
        if (row["access_key"].is_null()) ++withoutXml;
        else EXPECT_EQ(row["access_key"].get<std::string>().size(), 44u);
    }
    EXPECT_EQ(withoutXml, m.salesWithoutXml().size());
    // The generated installation is expected to log something and to yield at least one cancelled
    // and one numbering finding.
    EXPECT_FALSE(doc["log"].empty());
    EXPECT_TRUE(doc["log"][0].contains("kind"));
    EXPECT_FALSE(doc["findings"]["cancelled"].empty());
    EXPECT_FALSE(doc["findings"]["numbering"].empty());

    // The text names its sections by what they hold, and no control of the window.
    for (const char* section : {"[Resumo XML]\n", "[Livro x XML]\n", "[Totais]\n", "[Registro]\n"})
        EXPECT_NE(text.out.find(section), std::string::npos) << section;
    // Window control names must not leak into the text output.
    for (const char* control : {"StringGrid", "Memo1", "Label", "LBTot", "LBCont", "Panel2", "Lbdesc"})
        EXPECT_EQ(text.out.find(control), std::string::npos) << control;
}

TEST_F(CliJson, SummaryAsJson) {
    // The summary command reads only the XML folder, so it has no ledger and no ledger_total.
    const test::CliResult r = test::runCli("summary --format json '" + demo_->xmlFolder.string() + "' 2>/dev/null");
    ASSERT_EQ(r.status, 0) << r.out;
    const json doc = json::parse(r.out);
    EXPECT_EQ(doc["summary"].size(), static_cast<std::size_t>(demo_->firstTerminal.xmlDocuments()));
    EXPECT_EQ(doc["totals"]["xml_documents"], demo_->firstTerminal.xmlDocuments());
    EXPECT_FALSE(doc["totals"].contains("ledger_total"));
}

// The text output prints its rows as the load gives them and builds the CSV text beside
// them; the JSON output keeps the rows: both write the same file, one line per document.
TEST_F(CliJson, SummaryCsvIsTheSameStreamedOrKept) {
    const std::string folder = demo_->xmlFolder.string();
    const auto streamedCsv = dir_->path() / "texto.csv", keptCsv = dir_->path() / "json.csv";
    const test::CliResult text =
        test::runCli("summary --csv '" + streamedCsv.string() + "' '" + folder + "' 2>/dev/null");
    ASSERT_EQ(text.status, 0) << text.out;
    const test::CliResult kept =
        test::runCli("summary --format json --csv '" + keptCsv.string() + "' '" + folder + "' 2>/dev/null");
    ASSERT_EQ(kept.status, 0) << kept.out;
    auto read = [](const std::filesystem::path& file) {
        std::ifstream in(file, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    };
    const std::string csv = read(streamedCsv);
    EXPECT_EQ(csv, read(keptCsv));
    const auto documents = static_cast<std::size_t>(demo_->firstTerminal.xmlDocuments());
    ASSERT_GT(documents, 0u);
    std::size_t lines = 0;
    // Counts CRLF line ends, stepping past each pair; with 30 documents the file must hold 31, the
    // title line plus one per document.
    for (std::size_t p = csv.find("\r\n"); p != std::string::npos; p = csv.find("\r\n", p + 2)) ++lines;
    EXPECT_EQ(lines, documents + 1);  // the title line, then one line per document
    // The rows on the screen: between the section's title row and the totals.
    const std::size_t rows = text.out.find("[Resumo XML]\n"), totals = text.out.find("[Totais]\n");
    ASSERT_NE(rows, std::string::npos);
    ASSERT_NE(totals, std::string::npos);
    const std::string shown = text.out.substr(rows, totals - rows);
    EXPECT_EQ(static_cast<std::size_t>(std::count(shown.begin(), shown.end(), '\n')), documents + 2);
    // The documentos_xml total must agree with the number of documents printed.
    EXPECT_EQ(textTotals(text.out)["documentos_xml"], std::to_string(documents));
}

} // namespace
} // namespace quiral
