/*
 * Runs the built quiralxml-cli binary's dump subcommand through std::system and checks its exit
 * status, stdout and stderr. The tests compile only when QUIRAL_CLI_PATH is defined, and they are
 * skipped at run time if the binary file is missing. runCli sends both streams into files in a
 * per-process temporary directory, reads them back and then deletes the directory.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <sys/wait.h>

namespace {

#ifdef QUIRAL_CLI_PATH

namespace fs = std::filesystem;

// Paths are wrapped in single quotes on the shell command line, so they must not contain a quote
// themselves.
const std::string kDir = QUIRAL_TEST_DATA_DIR "/dump/";

struct CliResult {
    int status = -1;
    std::string out;
    std::string err;
};

std::string slurp(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Runs quiralxml-cli with fixed arguments (test data paths only), capturing its output.
CliResult runCli(const std::string& arguments) {
    // The process id keeps concurrent test processes apart. Calls within one process reuse the
    // directory, so they must run one at a time.
    const fs::path dir = fs::temp_directory_path() / ("quiral_dump_cli_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    const std::string command = std::string("'") + QUIRAL_CLI_PATH + "' " + arguments + " >'" +
                                (dir / "out").string() + "' 2>'" + (dir / "err").string() + "'";
    CliResult result;
    const int raw = std::system(command.c_str());
    // A child that did not exit normally, for example one killed by a signal, is reported as -1.
    result.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    result.out = slurp(dir / "out");
    result.err = slurp(dir / "err");
    fs::remove_all(dir);
    return result;
}

class DumpCli : public testing::Test {
protected:
    void SetUp() override {
        // GTEST_SKIP in SetUp stops the test body from running.
        if (!fs::exists(QUIRAL_CLI_PATH)) GTEST_SKIP() << "quiralxml-cli not built";
    }
};

TEST_F(DumpCli, DumpsAFileAndReportsABadOne) {
    const CliResult r = runCli("dump '" + kDir + "sem_id.xml' '" + kDir + "nfce_autorizada.xml'");
    // Exit status 1 means a file failed while the others were still dumped. rfind(..., 0) == 0
    // checks that stdout begins with the good file's header.
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out.rfind("# document 1 of " + kDir + "nfce_autorizada.xml\n", 0), 0u) << r.out;
    EXPECT_NE(r.out.find("\ndet[1].prod.CFOP=5405\n"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("\nprocNFe.dhRecbto=2023-10-19T10:22:43\n"), std::string::npos) << r.out;
    // Without --all, fields still at their initial value are left out, so ide.mod does not appear.
    EXPECT_EQ(r.out.find("ide.mod="), std::string::npos) << r.out;
    EXPECT_NE(r.err.find("Arquivo NFe Inválido"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("Não encontrei o atributo: Id"), std::string::npos) << r.err;
}

TEST_F(DumpCli, AllOptionAndUsage) {
    const CliResult all = runCli("dump --all '" + kDir + "nfce_autorizada.xml'");
    EXPECT_EQ(all.status, 0);
    EXPECT_NE(all.out.find("\nide.mod=65\n"), std::string::npos);
    EXPECT_NE(all.out.find("\navulsa.vDAR=0.0000\n"), std::string::npos);

    const CliResult none = runCli("dump");
    // Calling dump with no files exits with 2 and prints a usage hint.
    EXPECT_EQ(none.status, 2);
    EXPECT_NE(none.err.find("Use: quiralxml-cli dump --help"), std::string::npos) << none.err;
}

#endif

} // namespace
