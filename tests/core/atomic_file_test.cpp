/*
 * Tests writeFileAtomically and AtomicFile. A write replaces the target whole, and a writer
 * dropped without commit leaves the old file in place. Every failure throws an OperationError
 * whose message names the file and gives a Portuguese reason with the system text in parentheses.
 * Each test works in a fresh folder under the system temporary directory, holding a subfolder with
 * accents and spaces in its name, and counts folder entries to prove no temporary file is left
 * behind.
 */
#include "core/atomic_file.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>

#include "core/operation_error.h"

namespace quiral {
namespace {

namespace fs = std::filesystem;

class AtomicFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::random_device seed;
        // Two random numbers in the name keep repeated or parallel runs from sharing a folder.
        dir_ = fs::temp_directory_path() / ("atomic_test_" + std::to_string(seed()) + std::to_string(seed()));
        fs::create_directories(dir_ / "Área de Trabalho");
    }
    void TearDown() override {
        std::error_code ignored;
        // Write right is given back to the subfolder, which the permission test leaves read-only,
        // before the tree is removed; the error code keeps teardown from throwing.
        fs::permissions(dir_ / "Área de Trabalho", fs::perms::owner_all, fs::perm_options::add, ignored);
        fs::remove_all(dir_, ignored);
    }
    static std::string read(const fs::path& file) {
        std::ifstream in(file, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    // Counts the entries directly in a folder, files and subfolders alike, without descending.
    std::size_t entries(const fs::path& folder) const {
        return static_cast<std::size_t>(std::distance(fs::directory_iterator(folder), {}));
    }
    fs::path dir_;
};

TEST_F(AtomicFileTest, ReplacesTheFileWholeAndLeavesNothingBeside) {
    const fs::path file = dir_ / "Área de Trabalho" / "NFCe São João.csv";
    writeFileAtomically(file, "primeiro\r\n");
    writeFileAtomically(file, "segundo\r\n");
    EXPECT_EQ(read(file), "segundo\r\n");
    // One entry only: the second write took the place of the first and no temporary file sits
    // beside it.
    EXPECT_EQ(entries(file.parent_path()), 1u);
    // The third argument lets the write create the missing folders along the path; without it a
    // missing folder is an error, as the failure cases show.
    writeFileAtomically(dir_ / "nova" / "pasta" / "x.txt", "x", true);
    EXPECT_EQ(read(dir_ / "nova" / "pasta" / "x.txt"), "x");
}

TEST_F(AtomicFileTest, AWriterThatStopsHalfWayLeavesTheOldFile) {
    const fs::path file = dir_ / "r.pdf";
    writeFileAtomically(file, "anterior");
    {
        AtomicFile out(file);
        out.write("metade");
        // The pending bytes live in a temporary file in the target's own folder, not in the system
        // temporary directory.
        EXPECT_TRUE(fs::exists(out.temporaryPath()));
        EXPECT_EQ(out.temporaryPath().parent_path(), dir_);
    }  // no commit: a cancelled or failed writer
    // Leaving the scope without commit discarded the temporary file and kept the old content.
    EXPECT_EQ(read(file), "anterior");
    EXPECT_EQ(entries(dir_), 2u);  // the file and "Área de Trabalho"
}

TEST_F(AtomicFileTest, FailuresNameTheFileAndSayWhyInPortuguese) {
    // A folder named like the target, with something inside so it cannot simply be replaced, and a
    // plain file used below as if it were a folder.
    fs::create_directories(dir_ / "pasta.csv" / "dentro");
    std::ofstream(dir_ / "arquivo") << "x";
    struct Case {
        const char* name;
        fs::path file;
        const char* reason;
    };
    const Case cases[] = {
        {"missing folder", dir_ / "falta" / "NFCe.csv", ": arquivo ou pasta não encontrado (No such file or directory)"},
        {"a folder in the way", dir_ / "pasta.csv", ": é uma pasta, não um arquivo (Is a directory)"},
        {"a file as folder", dir_ / "arquivo" / "NFCe.csv", ": parte do caminho não é uma pasta (Not a directory)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            writeFileAtomically(c.file, "conteúdo");
            ADD_FAILURE() << "no error";
        } catch (const OperationError& e) {
            // Each message is the fixed headline, the full path, then the Portuguese reason and
            // the system text in parentheses.
            EXPECT_EQ(std::string(e.what()), "Não foi possível gravar o arquivo " + c.file.string() + c.reason);
        }
    }
    // Three entries: the subfolder from SetUp, pasta.csv and arquivo; none of the failed writes
    // left a temporary file.
    EXPECT_EQ(entries(dir_), 3u) << "no temporary file left";
    EXPECT_TRUE(fs::is_directory(dir_ / "pasta.csv" / "dentro"));
}

TEST_F(AtomicFileTest, AFolderWithoutWriteRightIsReportedAsSuch) {
    // Root ignores permission bits, so the write would succeed and the check would prove nothing.
    if (::geteuid() == 0) GTEST_SKIP() << "root writes anywhere";
    const fs::path folder = dir_ / "Área de Trabalho";
    // Read and enter only: the folder can be listed, but no file, not even the temporary one, can
    // be created in it.
    fs::permissions(folder, fs::perms::owner_read | fs::perms::owner_exec, fs::perm_options::replace);
    try {
        writeFileAtomically(folder / "NFCe.csv", "x");
        FAIL() << "no error";
    } catch (const OperationError& e) {
        EXPECT_EQ(std::string(e.what()), "Não foi possível gravar o arquivo " + (folder / "NFCe.csv").string() +
                                             ": permissão negada (Permission denied)");
    }
}

} // namespace
} // namespace quiral
