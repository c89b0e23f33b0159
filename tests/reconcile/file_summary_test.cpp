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
        notas.clear();
        notas.add();
        nfe::TxtReader reader(notas);
        if (!(reader.loadFile(file.string()) && reader.read())) {
            notas.clear();
            try {
                notas.loadFile(file.string(), false);
            } catch (const std::exception& e) {
                result.outcome = FileSummary::Outcome::Rejected;
                result.error = e.what();
            }
        }
        if (result.outcome == FileSummary::Outcome::Read)
            for (int i = 0; i < notas.count(); ++i) result.rows.push_back(summariseDocument(notas[i].document));
    } catch (const std::exception& e) {
        result.outcome = FileSummary::Outcome::Failed;
        result.rows.clear();
        result.error = e.what();
    }
    notas.clear();
    return result;
}

void expectSame(const FileSummary& actual, const FileSummary& expected) {
    EXPECT_EQ(static_cast<int>(actual.outcome), static_cast<int>(expected.outcome));
    EXPECT_EQ(actual.error, expected.error);
    EXPECT_EQ(actual.rows, expected.rows);
    EXPECT_EQ(actual.event.has_value(), expected.event.has_value());
    if (actual.event && expected.event) {
        EXPECT_EQ(actual.event->chNFe, expected.event->chNFe);
    }
    EXPECT_EQ(actual.voiding.has_value(), expected.voiding.has_value());
}

// The forms of `v` in which one value that fails a document's reading is bad: each date or
// time (its first and its last occurrence) and the municipality of the transport's withheld
// ICMS. The summary leaves most fields unread; these must still fail it.
void addFailingValues(const test::NfeFileVariant& v, std::vector<test::NfeFileVariant>& out) {
    auto breakValue = [&](std::size_t open, const std::string& tag, const char* what) {
        const std::size_t start = open + tag.size() + 2;
        const std::size_t end = v.bytes.find("</" + tag + ">", start);
        if (end == std::string::npos) return;
        std::string bytes = v.bytes;
        bytes.replace(start, end - start, "99/99/9A99");
        out.push_back({v.name + " with a bad " + tag + " (" + what + ")", std::move(bytes)});
    };
    for (const std::string tag : {"dhEmi", "dEmi", "dSaiEnt", "dhSaiEnt", "hSaiEnt", "dhCont", "dDI", "dDesemb", "dFab",
                                  "dVal", "dCompet", "dVenc", "dhRecbto", "dPag"}) {
        const std::size_t first = v.bytes.find("<" + tag + ">");
        if (first == std::string::npos) continue;
        breakValue(first, tag, "first");
        if (const std::size_t last = v.bytes.rfind("<" + tag + ">"); last != first) breakValue(last, tag, "last");
    }
    if (const std::size_t transport = v.bytes.find("<retTransp>"); transport != std::string::npos)
        if (const std::size_t city = v.bytes.find("<cMunFG>", transport); city != std::string::npos)
            breakValue(city, "cMunFG", "retTransp");
}

// The readers' fixtures, the folder fixtures and a document with every group of the layout,
// each as it is, in damaged forms and with each value that fails a reading made bad.
std::vector<test::NfeFileVariant> allVariants() {
    auto all = test::nfeFileVariants(fs::path(QUIRAL_TEST_DATA_DIR) / "nfce");
    const fs::path root = fs::path(QUIRAL_TEST_DATA_DIR) / ".." / ".." / "..";
    for (const fs::path& dir : {root / "tests" / "nfe" / "data", root / "fuzzing" / "seeds" / "document_tree"})
        for (auto& v : test::nfeFileVariants(dir)) all.push_back(std::move(v));
    std::vector<test::NfeFileVariant> failing;
    for (const auto& v : all) addFailingValues(v, failing);
    all.insert(all.end(), failing.begin(), failing.end());
    return all;
}

TEST(FileSummary, ReadingOnceGivesWhatReadingTwiceGave) {
    TempFolder folder;
    nfe::DocumentList notas;
    int outcomes[3] = {};
    int badValuesRejected = 0;
    for (const auto& v : allVariants()) {
        SCOPED_TRACE(v.name);
        const fs::path file = folder.write("arquivo.xml", v.bytes);
        const FileSummary expected = summariseReadingTwice(notas, file);
        expectSame(summariseFile(notas, file), expected);
        EXPECT_EQ(notas.count(), 0);
        ++outcomes[static_cast<int>(expected.outcome)];
        if (v.name.find(" with a bad ") != std::string::npos && expected.outcome == FileSummary::Outcome::Rejected)
            ++badValuesRejected;
    }
    // The bad values reach the fields the summary does not take: dates of imports, batches,
    // medicines, bills, the transport's withheld ICMS.
    EXPECT_GT(badValuesRejected, 30);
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
        // What the readers give; the authenticity notes of these damaged files are not theirs.
        const FolderLoad load = loadFolder(files, workers, progress, cancel, AuthenticityChecks::Off);
        EXPECT_EQ(load.rows, expected.rows);
        EXPECT_EQ(load.notes, expected.notes);
        EXPECT_EQ(load.totals, expected.totals);
        EXPECT_EQ(load.events.size(), expected.events.size());
        EXPECT_EQ(load.voidings.size(), expected.voidings.size());
    }
}

} // namespace
} // namespace quiral::reconcile
