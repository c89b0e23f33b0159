#pragma once

// A command's usage, written from its CLI11 declaration: "compare (--terminal NOME |
// --all-terminals) --from DD/MM/AAAA ... PASTA". A command with commands of its own
// ("registry init|add|list") gives one line for each.

#include <string>
#include <vector>

#include <CLI/CLI.hpp>

namespace quiral::cli {

// One word of a usage line: an option or argument with its value kind.
struct SynopsisItem {
    std::string name;       // "--from", or the argument's name ("PASTA")
    std::string valueKind;  // "DD/MM/AAAA"; empty for a flag
    bool positional = false;
    bool required = false;
    bool repeated = false;  // may be given more than once ("ARQUIVO...")
    std::string description;
};

// The options of `app` in declaration order (its own, then those of its option groups), the
// help flag and hidden options left out; positional arguments last.
std::vector<SynopsisItem> synopsisItems(const CLI::App& app);

// The full command path of `app` ("registry add"), without the program's name.
std::string commandPath(const CLI::App& app);

// "quiralxml-cli compare ..." lines: one for `app`, or one per command below it.
std::vector<std::string> synopsisLines(const CLI::App& app);

// The same, without the program's name ("compare ...").
std::vector<std::string> commandSynopses(const CLI::App& app);

// The commands declared below `app`, named ones only, in declaration order.
std::vector<const CLI::App*> namedSubcommands(const CLI::App& app);

} // namespace quiral::cli
