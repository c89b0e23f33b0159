/*
 * Runs the command-line tool: builds a CLI11 app, adds one subcommand per entry of the command
 * registry, parses the arguments and runs the function of the subcommand that parsed. Each
 * Command's define sets up its subcommand and returns the function to call later, and
 * DefinedCommand keeps that pair until parsing is done. "--version" and "--doc" are handled before
 * any command runs. Parse errors and UsageError go through usageError and exit with 2; any other
 * exception prints its message and exits through the interrupt's exitStatus with 1.
 */
#include <iostream>
#include <string>
#include <vector>

#include <CLI/CLI.hpp>

#include "cli/cli_options.h"
#include "cli/command.h"
#include "cli/cli_docs.h"
#include "cli/interrupt.h"
#include "cli/synopsis.h"
#include "core/version_info.h"

namespace quiral::cli {

// A function-local static, created on the first call and shared by every later caller, so its
// construction does not depend on the order in which translation units are initialized.
std::vector<Command>& commands() {
    static std::vector<Command> registry;
    return registry;
}

} // namespace quiral::cli

namespace {

using quiral::cli::CommandRun;

// Pairs a subcommand with the function its definition returned; main runs the function of the one
// subcommand that parsed.
struct DefinedCommand {
    CLI::App* app;
    CommandRun run;
};

// The help flag and the list of commands of every command, under Portuguese headings.
void portugueseHeadings(CLI::App& app) {
    // get_help_ptr is null when an app has no help flag, so such apps keep their groups as they
    // are.
    if (CLI::Option* help = app.get_help_ptr()) help->group("Opções");
    for (CLI::App* sub : app.get_subcommands([](CLI::App*) { return true; })) {
        // Nameless subcommands keep their own group, but the recursion still renames the headings
        // beneath them.
        if (!sub->get_name().empty()) sub->group("Comandos");
        portugueseHeadings(*sub);
    }
}

int usageError(const CLI::App& app, const std::string& message, std::ostream& err) {
    err << message << "\n";
    const CLI::App* command = &app;
    // Without arguments get_subcommands lists the parsed subcommands; the hint takes the last of
    // them, then goes down through the first parsed child at each level. With nothing parsed the
    // path is empty and the hint is just the program name and --help.
    for (CLI::App* sub : app.get_subcommands()) command = sub;
    while (!command->get_subcommands().empty()) command = command->get_subcommands().front();
    const std::string path = quiral::cli::commandPath(*command);
    err << "Use: " << app.get_name() << (path.empty() ? "" : " " + path) << " --help\n";
    // Usage errors always exit with status 2.
    return 2;
}

} // namespace

int main(int argc, char** argv) {
    // Installed before parsing, so every command's status passes through its exitStatus.
    quiral::cli::Interrupt& interrupt = quiral::cli::Interrupt::install();
    CLI::App app("Quiral XML NIVO NFC-e sem janela", "quiralxml-cli");
    quiral::cli::usePortugueseHelp(app);
    bool version = false;
    std::string doc;
    app.add_flag("--version", version, "mostra a versão");
    // The manual, the README's command list and the bash completion, made by the build.
    app.add_option("--doc", doc, "")->group("");
    // At most one subcommand, and none is also accepted so that --version, --doc and --help work
    // alone.
    app.require_subcommand(0, 1);

    std::vector<DefinedCommand> defined;
    for (const auto& command : quiral::cli::commands()) {
        CLI::App* sub = app.add_subcommand(command.name, command.summary);
        defined.push_back({sub, command.define(*sub)});
    }
    portugueseHeadings(app);
    app.formatter(std::make_shared<quiral::cli::CommandListFormatter>());

    try {
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp&) {
        std::cout << app.help();
        return 0;
    } catch (const CLI::ParseError& e) {
        std::string message = quiral::cli::portugueseMessage(e);
        // An ExtrasError with no subcommand parsed and a first argument that is not an option
        // means the first word was an unknown command name, so that name is reported instead.
        if (dynamic_cast<const CLI::ExtrasError*>(&e) && app.get_subcommands().empty() && argc > 1 && argv[1][0] != '-')
            message = std::string("Comando desconhecido: ") + argv[1];
        return usageError(app, message, std::cerr);
    }
    if (version) {
        std::cout << "quiralxml-cli " << quiral::kFileVersion << "\n";
        return 0;
    }
    // --doc wins over any subcommand given with it.
    if (!doc.empty()) return quiral::cli::writeDocument(app, doc, std::cout, std::cerr);
    for (const auto& command : defined) {
        // Only the subcommand the parser selected runs; require_subcommand allows at most one.
        if (!command.app->parsed()) continue;
        try {
            return interrupt.exitStatus(command.run(std::cout, std::cerr));
        } catch (const quiral::cli::UsageError& e) {
            return usageError(app, e.what(), std::cerr);
        } catch (const std::exception& e) {
            std::cerr << e.what() << "\n";
            return interrupt.exitStatus(1);
        }
    }
    // No subcommand and neither --version nor --doc: the help goes to the error stream with status
    // 2.
    std::cerr << app.help();
    return 2;
}
