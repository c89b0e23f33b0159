#pragma once

// Runs quiralxml-cli (or any command line) through the shell and captures what it prints.

#include <cstdio>
#include <string>

#include <sys/wait.h>

namespace quiral::test {

struct CliResult {
    int status = -1;  // the exit status; -1 when the command did not exit normally
    std::string out;  // standard output and error together
};

// Runs `commandLine` through the shell, its standard error joined to its output.
inline CliResult runShell(const std::string& commandLine) {
    CliResult result;
    FILE* pipe = popen((commandLine + " 2>&1").c_str(), "r");
    if (!pipe) return result;
    char buffer[4096];
    std::size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) result.out.append(buffer, n);
    const int raw = pclose(pipe);
    result.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    return result;
}

// Runs quiralxml-cli with `arguments` as written for the shell; `environment` ("NAME='value'
// ...") goes in front of the command.
inline CliResult runCli(const std::string& arguments, const std::string& environment = {}) {
    return runShell(environment + (environment.empty() ? "" : " ") + "'" + QUIRAL_CLI_PATH + "' " + arguments);
}

} // namespace quiral::test
