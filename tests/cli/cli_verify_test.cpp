// quiralxml-cli verify on a generated folder with the three planted cases.

#include <map>
#include <sstream>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "cli_runner.h"
#include "datagen/demo_authenticity.h"
#include "datagen/generator.h"
#include "temp_dir.h"

namespace quiral::datagen {
namespace {

// Generates 12 sales with seed 21 and two total differences, then plants the authenticity cases;
// planting needs the manifest, so it must come after generate, and the planted file names are kept
// in plants.
struct Folder {
    test::TempDir dir;
    Manifest manifest;
    AuthenticityPlants plants;
    Folder() {
        GeneratorOptions options;
        options.seed = 21;
        options.sales = 12;
        options.setCount(Planted::TotalDifference, 2);
        options.xmlFolder = dir.path() / "xml";
        manifest = generate(options);
        plants = plantAuthenticityCases(options.xmlFolder, manifest);
    }
    std::string xml() const { return (dir.path() / "xml").string(); }
};

// FILE;VERDICT[;DETAIL] lines by file name (without folder).
std::map<std::string, std::vector<std::string>> linesByFile(const std::string& out) {
    // Splits each line on ';', keeping empty cells; lines with fewer than two cells are skipped,
    // and a later line for the same file name replaces an earlier one.
    std::map<std::string, std::vector<std::string>> lines;
    std::istringstream in(out);
    std::string line;
    while (std::getline(in, line)) {
        std::vector<std::string> cells;
        std::size_t start = 0;
        for (std::size_t p; (p = line.find(';', start)) != std::string::npos; start = p + 1)
            cells.push_back(line.substr(start, p - start));
        cells.push_back(line.substr(start));
        if (cells.size() < 2) continue;
        // Keyed by file name only, so output that prints full paths still matches the manifest's
        // names.
        lines[std::filesystem::path(cells[0]).filename().string()] = cells;
    }
    return lines;
}

TEST(CliVerify, OneLinePerDocumentWithTheVerdictOfEach) {
    Folder folder;
    const auto result = test::runCli("verify '" + folder.xml() + "'");
    // Status 1 because at least one document in the folder is not valid.
    EXPECT_EQ(result.status, 1) << result.out;
    const auto lines = linesByFile(result.out);
    int documents = 0;
    for (const auto& entry : folder.manifest.entries) {
        // Entries without an XML file are not verified and get no line.
        if (!entry.hasXml) continue;
        ++documents;
        SCOPED_TRACE(entry.file);
        ASSERT_TRUE(lines.count(entry.file)) << result.out;
        const auto& cells = lines.at(entry.file);
        if (entry.file == folder.plants.altered) {
            EXPECT_EQ(cells[1], "Alterado após a assinatura");
        } else if (entry.file == folder.plants.foreignProtocol) {
            EXPECT_EQ(cells[1], "Protocolo não corresponde ao documento");
            ASSERT_EQ(cells.size(), 3u);
            // The protocol case carries a third cell whose detail mentions digVal.
            EXPECT_NE(cells[2].find("digVal"), std::string::npos);
        } else if (entry.file == folder.plants.unsignedFile) {
            EXPECT_EQ(cells[1], "Sem assinatura");
        } else {
            EXPECT_EQ(cells[1], "Assinatura válida");
            EXPECT_EQ(cells.size(), 2u);
        }
    }
    // No extra file lines: exactly one line per document with XML.
    EXPECT_EQ(lines.size(), static_cast<std::size_t>(documents));
    // The output states what the signature was checked against.
    EXPECT_NE(result.out.find("assinatura conferida com o certificado do próprio documento"), std::string::npos);
}

TEST(CliVerify, ExitsWithZeroWhenEveryDocumentIsValid) {
    Folder folder;
    std::string valid;
    // Keeps the last agreeing entry with XML that is neither the foreign-protocol nor the unsigned
    // plant.
    for (const auto& entry : folder.manifest.entries)
        if (entry.hasXml && entry.kind == Planted::Agreeing && entry.file != folder.plants.foreignProtocol &&
            entry.file != folder.plants.unsignedFile)
            valid = entry.file;
    // Verifying a single valid file must end with status 0 and its one line.
    const auto result = test::runCli("verify '" + folder.xml() + "/" + valid + "'");
    EXPECT_EQ(result.status, 0) << result.out;
    EXPECT_NE(result.out.find(valid + ";Assinatura válida\n"), std::string::npos) << result.out;
}

TEST(CliVerify, JsonCarriesTheVerdictOfEachDocumentAsACode) {
    Folder folder;
    // Standard error (the count) stays out of the document.
    const auto result =
        test::runShell(std::string("{ '") + QUIRAL_CLI_PATH + "' verify --format json '" + folder.xml() + "' 2>/dev/null; }");
    EXPECT_EQ(result.status, 1);
    const auto doc = nlohmann::json::parse(result.out);
    std::map<std::string, nlohmann::json> byFile;
    for (const auto& entry : doc.at("authenticity"))
        byFile[std::filesystem::path(entry.at("file").get<std::string>()).filename().string()] = entry;
    ASSERT_TRUE(byFile.count(folder.plants.altered));
    EXPECT_EQ(byFile[folder.plants.altered]["verdict"], "altered");
    EXPECT_EQ(byFile[folder.plants.altered]["verdict_text"], "Alterado após a assinatura");
    EXPECT_EQ(byFile[folder.plants.foreignProtocol]["verdict"], "protocol_mismatch");
    EXPECT_EQ(byFile[folder.plants.unsignedFile]["verdict"], "unsigned");
    EXPECT_EQ(doc.at("documents").get<int>(), static_cast<int>(byFile.size()));
    // Exactly the three planted files are not valid.
    EXPECT_EQ(doc.at("valid").get<int>(), doc.at("documents").get<int>() - 3);
    for (const auto& [file, entry] : byFile) {
        SCOPED_TRACE(file);
        EXPECT_EQ(entry.at("access_key").get<std::string>().size(), 44u);
        // A valid verdict carries no detail, so its detail is null.
        if (entry["verdict"] == "valid") EXPECT_TRUE(entry.at("detail").is_null());
    }
}

// The summary of a folder gives the verdicts by access key in its JSON document.
TEST(CliSummaryAuthenticity, VerdictsInTheJsonDocumentOnly) {
    Folder folder;
    const auto text = test::runCli("summary '" + folder.xml() + "'");
    ASSERT_EQ(text.status, 0) << text.out;
    // The text keeps its sections: its readers take every line with cells for a document.
    EXPECT_EQ(text.out.find("[Autenticidade]"), std::string::npos) << text.out;
    EXPECT_EQ(text.out.find(";Alterado após a assinatura"), std::string::npos) << text.out;
    // Standard error keeps to the files that could not be read.
    EXPECT_EQ(text.out.find("Autenticidade de "), std::string::npos) << text.out;

    const auto json = test::runShell(std::string("{ '") + QUIRAL_CLI_PATH + "' summary --format json '" + folder.xml() +
                                     "' 2>/dev/null; }");
    ASSERT_EQ(json.status, 0) << json.out;
    const auto doc = nlohmann::json::parse(json.out);
    int notValid = 0;
    // Each comparison adds 1 when a verdict is not "valid"; the three plants are the only ones
    // expected.
    for (const auto& entry : doc.at("authenticity")) notValid += entry.at("verdict") != "valid";
    EXPECT_EQ(notValid, 3);
    // One verdict per document in the summary.
    EXPECT_EQ(doc.at("authenticity").size(), doc.at("summary").size());
    int logged = 0;
    // Each planted case is also logged once as document_not_authentic.
    for (const auto& line : doc.at("log")) logged += line.at("kind") == "document_not_authentic";
    EXPECT_EQ(logged, 3);
}

TEST(CliVerify, BadArgumentsExitWithTwo) {
    // A missing folder, an unknown option, a path that does not exist and an unknown format must
    // each end with usage status 2.
    for (const char* args : {"verify", "verify --nada", "verify /pasta/que/nao/existe", "verify --format xml ."}) {
        SCOPED_TRACE(args);
        const auto result = test::runCli(args);
        EXPECT_EQ(result.status, 2) << result.out;
    }
}

} // namespace
} // namespace quiral::datagen
