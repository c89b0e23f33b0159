// The folder load checks every document's authenticity on its workers: a typed verdict on
// each row, one log line per document that is not valid, nothing when the checks are off.

#include <gtest/gtest.h>

#include <map>

#include "datagen/demo_authenticity.h"
#include "datagen/generator.h"
#include "reconcile/folder_load.h"
#include "reconcile/reconciliation.h"
#include "reconcile/result_text.h"
#include "reconcile/xml_folder.h"
#include "temp_dir.h"

namespace quiral::reconcile {
namespace {

// The dir member is declared first, so it is built before the constructor body uses dir.path().
// The folder is generated with seed 31, 16 sales and two planted total differences, then the
// authenticity cases are planted. Only after that are the XML files listed, so the listing
// includes the planted ones.
struct PlantedFolder {
    test::TempDir dir;
    datagen::Manifest manifest;
    datagen::AuthenticityPlants plants;
    std::vector<std::filesystem::path> files;
    PlantedFolder() {
        datagen::GeneratorOptions options;
        options.seed = 31;
        options.sales = 16;
        options.setCount(datagen::Planted::TotalDifference, 2);
        options.xmlFolder = dir.path();
        manifest = datagen::generate(options);
        plants = datagen::plantAuthenticityCases(dir.path(), manifest);
        files = *listXmlFiles(dir.path());
    }
    // Looks up a file's access key in the manifest and returns an empty string when the file is
    // not listed.
    std::string keyOf(const std::string& file) const {
        for (const auto& e : manifest.entries)
            if (e.file == file) return e.key;
        return {};
    }
};

// The parameter is the number of workers passed to loadFolder.
class FolderLoadAuthenticity : public ::testing::TestWithParam<unsigned> {};

TEST_P(FolderLoadAuthenticity, OneVerdictPerRowAndALogLinePerDocumentNotValid) {
    PlantedFolder folder;
    NoProgress progress;
    CancelToken cancel;
    const FolderLoad load = loadFolder(folder.files, GetParam(), progress, cancel);
    std::map<std::string, nfe::AuthenticityVerdict> byKey;
    for (const auto& row : load.rows) {
        SCOPED_TRACE(row.chNFe);
        // ASSERT stops this row before the verdict is dereferenced when the row has none.
        ASSERT_TRUE(row.authenticity.has_value());
        // The verdict stays on the row of its own document.
        EXPECT_EQ(row.authenticity->accessKey, row.chNFe);
        byKey[row.chNFe] = row.authenticity->verdict();
    }
    EXPECT_EQ(byKey.at(folder.keyOf(folder.plants.altered)), nfe::AuthenticityVerdict::Altered);
    EXPECT_EQ(byKey.at(folder.keyOf(folder.plants.foreignProtocol)), nfe::AuthenticityVerdict::ProtocolMismatch);
    EXPECT_EQ(byKey.at(folder.keyOf(folder.plants.unsignedFile)), nfe::AuthenticityVerdict::Unsigned);
    // Every row is checked, and exactly the three planted files are not valid. The other documents
    // are expected to pass.
    const AuthenticityCount count = countAuthenticity(load.rows);
    EXPECT_EQ(count.checked, static_cast<int>(load.rows.size()));
    EXPECT_EQ(count.notValid(), 3);

    std::vector<std::string> lines;
    // Keeps only the authenticity lines and formats them with default settings, so other notes of
    // the load do not count toward the three.
    for (const auto& line : fileNoteLines(load.notes))
        if (line.kind == LogLine::Kind::DocumentNotAuthentic) lines.push_back(logLineText(line, FormatSettings{}));
    ASSERT_EQ(lines.size(), 3u);
    std::string all;
    for (const auto& line : lines) {
        EXPECT_TRUE(line.starts_with("Autenticidade de ")) << line;
        all += line + "\n";
    }
    // Each line names the planted file and its reason. The "(" marks where the detail that follows
    // the reason starts.
    EXPECT_NE(all.find(folder.plants.altered + ": Alterado após a assinatura ("), std::string::npos) << all;
    EXPECT_NE(all.find(folder.plants.foreignProtocol + ": Protocolo não corresponde ao documento ("), std::string::npos)
        << all;
    EXPECT_NE(all.find(folder.plants.unsignedFile + ": Sem assinatura"), std::string::npos) << all;
}

// The name generator turns 1 and 3 workers into the test names Workers1 and Workers3.
INSTANTIATE_TEST_SUITE_P(Workers, FolderLoadAuthenticity, ::testing::Values(1u, 3u),
                         [](const ::testing::TestParamInfo<unsigned>& info) {
                             return "Workers" + std::to_string(info.param);
                         });

TEST(FolderLoadAuthenticityOff, LeavesRowsAndNotesAsTheReadersGiveThem) {
    PlantedFolder folder;
    NoProgress progress;
    CancelToken cancel;
    // The same files are loaded twice with 2 workers, once with the checks on and once with them
    // off.
    const FolderLoad checked = loadFolder(folder.files, 2, progress, cancel);
    const FolderLoad plain = loadFolder(folder.files, 2, progress, cancel, AuthenticityChecks::Off);
    EXPECT_TRUE(plain.notes.empty());
    EXPECT_EQ(countAuthenticity(plain.rows).checked, 0);
    ASSERT_EQ(plain.rows.size(), checked.rows.size());
    // Rows are compared by position after the verdict is removed. This shows the checks change
    // neither the other fields nor the order of the rows.
    for (std::size_t i = 0; i < plain.rows.size(); ++i) {
        SummaryRow withoutVerdict = checked.rows[i];
        withoutVerdict.authenticity.reset();
        EXPECT_EQ(plain.rows[i], withoutVerdict);
    }
    EXPECT_EQ(plain.totals, checked.totals);
}

} // namespace
} // namespace quiral::reconcile
