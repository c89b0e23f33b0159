#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include <sys/wait.h>

#include "core/version_info.h"

namespace {

struct CliResult {
    int status = -1;
    std::string out;
};

// Runs quiralxml-cli with fixed arguments, capturing standard output and error together.
CliResult runCli(const std::string& arguments) {
    const std::string command = std::string("'") + QUIRAL_CLI_PATH + "' " + arguments + " 2>&1";
    CliResult result;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return result;
    char buffer[4096];
    std::size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) result.out.append(buffer, n);
    const int raw = pclose(pipe);
    result.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    return result;
}

TEST(Cli, VersionIsTheBuildsFileVersion) {
    auto result = runCli("--version");
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.out, std::string("quiralxml-cli ") + quiral::kFileVersion + "\n");
}

// Each command registers itself from its own file; a command lost at link time would vanish here.
TEST(Cli, HelpListsEveryCommand) {
    auto result = runCli("--help");
    EXPECT_EQ(result.status, 0);
    for (const char* command : {"compare", "demo", "demo-companies", "dump", "gen", "registry", "set-config-password", "summary"})
        EXPECT_NE(result.out.find(std::string("  ") + command + " "), std::string::npos) << command;
}

TEST(Cli, UnknownCommandOrNoneIsAUsageError) {
    auto unknown = runCli("frobnicate");
    EXPECT_EQ(unknown.status, 2);
    EXPECT_NE(unknown.out.find("Comando desconhecido: frobnicate"), std::string::npos);
    EXPECT_EQ(runCli("").status, 2);
}

} // namespace
