#include <algorithm>
#include <iostream>
#include <string>
#include <vector>

#include "cli/command.h"
#include "cli/interrupt.h"
#include "core/version_info.h"

namespace quiral::cli {

std::vector<Command>& commands() {
    static std::vector<Command> registry;
    return registry;
}

} // namespace quiral::cli

namespace {

void printHelp(std::ostream& out) {
    out << "quiralxml-cli " << quiral::kFileVersion << "\n"
        << "Uso: quiralxml-cli COMANDO [ARGUMENTOS]\n\n"
        << "Comandos:\n";
    auto list = quiral::cli::commands();
    std::sort(list.begin(), list.end(), [](const auto& a, const auto& b) { return a.name < b.name; });
    for (const auto& command : list) out << "  " << command.usage << "\n      " << command.summary << "\n";
    out << "  --version\n      mostra a versão\n  --help\n      mostra esta ajuda\n";
}

} // namespace

int main(int argc, char** argv) {
    quiral::cli::Interrupt& interrupt = quiral::cli::Interrupt::install();
    std::vector<std::string> args(argv + 1, argv + argc);
    if (args.empty() || args[0] == "--help" || args[0] == "-h") {
        printHelp(std::cout);
        return args.empty() ? 2 : 0;
    }
    if (args[0] == "--version") {
        std::cout << "quiralxml-cli " << quiral::kFileVersion << "\n";
        return 0;
    }
    for (const auto& command : quiral::cli::commands()) {
        if (command.name == args[0]) {
            std::vector<std::string> rest(args.begin() + 1, args.end());
            try {
                return interrupt.exitStatus(command.run(rest, std::cout, std::cerr));
            } catch (const std::exception& e) {
                std::cerr << e.what() << "\n";
                return interrupt.exitStatus(1);
            }
        }
    }
    std::cerr << "Comando desconhecido: " << args[0] << "\n";
    printHelp(std::cerr);
    return 2;
}
