#pragma once

#include <functional>
#include <iosfwd>
#include <string>
#include <vector>

namespace quiral::cli {

// One subcommand of quiralxml-cli. Each lives in its own source file and registers itself
// with a static `CommandRegistration`, so adding a command touches no other file.
struct Command {
    std::string name;
    std::string usage;    // e.g. "dump [--all] FILE..."
    std::string summary;  // one line for --help
    // Arguments after the command name; returns the process exit status.
    std::function<int(const std::vector<std::string>& args, std::ostream& out, std::ostream& err)> run;
};

std::vector<Command>& commands();

struct CommandRegistration {
    explicit CommandRegistration(Command command) { commands().push_back(std::move(command)); }
};

} // namespace quiral::cli
