#include <ostream>
#include <string>
#include <vector>

#include "cli/command.h"
#include "nfe/nfe_dump.h"

namespace quiral::cli {
namespace {

int runDump(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    bool all = false;
    std::vector<std::string> files;
    for (const std::string& arg : args) {
        if (arg == "--all") {
            all = true;
        } else if (arg.size() > 1 && arg.starts_with("-")) {
            err << "Opção desconhecida: " << arg << "\nUso: quiralxml-cli dump [--all] ARQUIVO...\n";
            return 2;
        } else {
            files.push_back(arg);
        }
    }
    if (files.empty()) {
        err << "Uso: quiralxml-cli dump [--all] ARQUIVO...\n";
        return 2;
    }
    return nfe::dumpFiles(files, all, out, err);
}

const CommandRegistration registration{Command{
    "dump",
    "dump [--all] ARQUIVO...",
    "mostra os campos de cada documento NF-e dos arquivos (só os que diferem de um documento novo; --all: todos)",
    runDump,
}};

} // namespace
} // namespace quiral::cli
