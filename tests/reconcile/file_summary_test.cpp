#include <gtest/gtest.h>

#include <cstdio>
#include <exception>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "nfe/fiscal_events.h"
#include "nfe/txt_reader.h"
#include "nfe_file_variants.h"
#include "reconcile/folder_load.h"
#include "reconcile/nfce_summary.h"
#include "reconcile/run_control.h"
#include "temp_folder.h"

namespace quiral::reconcile {
namespace {

namespace fs = std::filesystem;
using testing::TempFolder;

// How a file was summarised when each reader read the file itself: the TXT-layout reader
// first, then, when it refused, the XML reader reading the file again.
// Event and voiding files (procEventoNFe, procInutNFe) go to their own readers instead.
FileSummary summariseReadingTwice(nfe::DocumentList& notas, const fs::path& file) {
    FileSummary result;
    try {
        std::error_code notAFile;
        if (fs::is_regular_file(file, notAFile)) {
            const std::string bytes = test::nfe_file_variants_detail::readAll(file);
            switch (nfe::classifyFiscalFile(bytes)) {
            case nfe::FiscalFileKind::Event: result.event = nfe::readFiscalEvent(bytes); return result;
            case nfe::FiscalFileKind::Voiding: result.voiding = nfe::readNumberVoiding(bytes); return result;
            default: break;
            }
        }
        notas.Clear();
        notas.Add();
        nfe::TxtReader reader(notas);
        if (!(reader.CarregarArquivo(file.string()) && reader.LerTxt())) {
            notas.Clear();
            try {
                notas.LoadFromFile(file.string(), false);
            } catch (const std::exception& e) {
                result.outcome = FileSummary::Outcome::Rejected;
                result.error = e.what();
            }
        }
        if (result.outcome == FileSummary::Outcome::Read)
            for (int i = 0; i < notas.Count(); ++i) result.rows.push_back(summariseDocument(notas[i].NFe));
    } catch (const std::exception& e) {
        result.outcome = FileSummary::Outcome::Failed;
        result.rows.clear();
        result.error = e.what();
    }
    notas.Clear();
    return result;
}

void expectSame(const FileSummary& actual, const FileSummary& expected) {
    EXPECT_EQ(static_cast<int>(actual.outcome), static_cast<int>(expected.outcome));
    EXPECT_EQ(actual.error, expected.error);
    EXPECT_EQ(actual.rows, expected.rows);
    EXPECT_EQ(actual.event.has_value(), expected.event.has_value());
    if (actual.event && expected.event) EXPECT_EQ(actual.event->chNFe, expected.event->chNFe);
    EXPECT_EQ(actual.voiding.has_value(), expected.voiding.has_value());
}

// The readers' fixtures and the folder fixtures, each as it is and in damaged forms.
std::vector<test::NfeFileVariant> allVariants() {
    auto all = test::nfeFileVariants(fs::path(QUIRAL_TEST_DATA_DIR) / "nfce");
    for (auto& v : test::nfeFileVariants(fs::path(QUIRAL_TEST_DATA_DIR) / ".." / ".." / "nfe" / "data"))
        all.push_back(std::move(v));
    return all;
}

TEST(FileSummary, ReadingOnceGivesWhatReadingTwiceGave) {
    TempFolder folder;
    nfe::DocumentList notas;
    int outcomes[3] = {};
    for (const auto& v : allVariants()) {
        SCOPED_TRACE(v.name);
        const fs::path file = folder.write("arquivo.xml", v.bytes);
        const FileSummary expected = summariseReadingTwice(notas, file);
        expectSame(summariseFile(notas, file), expected);
        EXPECT_EQ(notas.Count(), 0);
        ++outcomes[static_cast<int>(expected.outcome)];
    }
    // Every outcome is among the cases.
    EXPECT_GT(outcomes[static_cast<int>(FileSummary::Outcome::Read)], 50);
    EXPECT_GT(outcomes[static_cast<int>(FileSummary::Outcome::Rejected)], 20);
    EXPECT_GT(outcomes[static_cast<int>(FileSummary::Outcome::Failed)], 5);
}

TEST(FileSummary, PathsThatAreNotFilesAreRejectedAsBefore) {
    TempFolder folder;
    fs::create_directories(folder / "pasta.xml");
    nfe::DocumentList notas;
    for (const fs::path& path : {folder / "ausente.xml", folder / "pasta.xml"}) {
        SCOPED_TRACE(path.string());
        const FileSummary expected = summariseReadingTwice(notas, path);
        EXPECT_EQ(static_cast<int>(expected.outcome), static_cast<int>(FileSummary::Outcome::Rejected));
        expectSame(summariseFile(notas, path), expected);
    }
}

TEST(FileSummary, FolderLoadGivesWhatReadingTwiceGave) {
    TempFolder folder;
    std::vector<fs::path> files;
    const auto variants = allVariants();
    for (std::size_t i = 0; i < variants.size(); ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "nota_%04zu.xml", i);
        files.push_back(folder.write(name, variants[i].bytes));
    }
    files.push_back(folder / "ausente.xml");

    FolderLoad expected;
    nfe::DocumentList notas;
    for (const auto& file : files) addFileSummary(expected, file, summariseReadingTwice(notas, file));
    ASSERT_GT(expected.rows.size(), 50u);
    ASSERT_GT(expected.notes.size(), 20u);

    for (unsigned workers : {1u, 3u}) {
        SCOPED_TRACE(workers);
        NoProgress progress;
        CancelToken cancel;
        const FolderLoad load = loadFolder(files, workers, progress, cancel);
        EXPECT_EQ(load.rows, expected.rows);
        EXPECT_EQ(load.notes, expected.notes);
        EXPECT_EQ(load.totals, expected.totals);
        EXPECT_EQ(load.events.size(), expected.events.size());
        EXPECT_EQ(load.voidings.size(), expected.voidings.size());
    }
}

} // namespace
} // namespace quiral::reconcile
