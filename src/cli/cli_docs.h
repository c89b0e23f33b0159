#pragma once

// Documents made from the command line's own declarations, so that they cannot disagree with
// it: the list of commands of --help, the manual's synopsis and command list, the README's
// command list and the bash completion. The build writes them with the hidden option
// "--doc KIND"; a test compares them with the README and the installed files.

#include <iosfwd>
#include <string>

#include <CLI/CLI.hpp>

namespace quiral::cli {

// The top-level help: the usage, then each command's usage lines and summary.
class CommandListFormatter : public CLI::Formatter {
public:
    std::string make_help(const CLI::App* app, std::string name, CLI::AppFormatMode mode) const override;
};

// "man-synopsis", "man-commands" (troff), "readme" (Markdown list) or "completion" (bash).
std::string document(const CLI::App& app, const std::string& kind);

// Writes document(app, kind) to `out`; 2 with a message for an unknown kind.
int writeDocument(const CLI::App& app, const std::string& kind, std::ostream& out, std::ostream& err);

} // namespace quiral::cli
