#pragma once

// One subcommand of quiralxml-cli. Each lives in its own source file and registers itself
// with a static `CommandRegistration`, so adding a command touches no other file. Its options
// and arguments are declared once, on its CLI11 subcommand: the parser, `--help`, the manual's
// synopsis, the README's command list and the bash completion all come from that declaration.

#include <functional>
#include <iosfwd>
#include <stdexcept>
#include <string>
#include <vector>

namespace CLI {
class App;
}

namespace quiral::cli {

// What runs once the command line is parsed; returns the process exit status.
using CommandRun = std::function<int(std::ostream& out, std::ostream& err)>;

struct Command {
    std::string name;
    std::string summary;  // one line for --help, the manual and the README
    // Declares the command's options and arguments on `app` (its own subcommand), binding
    // them to the command's state, and returns what runs with that state.
    std::function<CommandRun(CLI::App& app)> define;
};

std::vector<Command>& commands();

struct CommandRegistration {
    explicit CommandRegistration(Command command) { commands().push_back(std::move(command)); }
};

// An input refused before any work: the command ends with exit status 2 and this message.
class UsageError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

} // namespace quiral::cli
