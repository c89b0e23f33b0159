/*
 * Checks the tool's top level: --version prints the build's file version and nothing else, --help
 * lists every registered command, and an unknown command or an empty command line ends with the
 * usage status 2.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include <sys/wait.h>

#include "cli_runner.h"
#include "core/version_info.h"

namespace {

using quiral::test::CliResult;
using quiral::test::runCli;

TEST(Cli, VersionIsTheBuildsFileVersion) {
    auto result = runCli("--version");
    EXPECT_EQ(result.status, 0);
    // The output must be exactly one line: the tool name, the file version and a newline.
    EXPECT_EQ(result.out, std::string("quiralxml-cli ") + quiral::kFileVersion + "\n");
}

// Each command registers itself from its own file; a command lost at link time would vanish here.
TEST(Cli, HelpListsEveryCommand) {
    auto result = runCli("--help");
    EXPECT_EQ(result.status, 0);
    // Searching for two spaces, the name and a space matches only whole names: "  demo " does not
    // match inside "  demo-companies".
    for (const char* command : {"compare", "demo", "demo-companies", "dump", "gen", "import", "registry", "set-config-password", "summary", "tree"})
        EXPECT_NE(result.out.find(std::string("  ") + command + " "), std::string::npos) << command;
}

TEST(Cli, UnknownCommandOrNoneIsAUsageError) {
    auto unknown = runCli("frobnicate");
    EXPECT_EQ(unknown.status, 2);
    EXPECT_NE(unknown.out.find("Comando desconhecido: frobnicate"), std::string::npos);
    // An empty command line counts as a usage error, like an unknown command.
    EXPECT_EQ(runCli("").status, 2);
}

} // namespace
