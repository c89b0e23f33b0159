// quiralxml-cli tree: the document tree of an NF-e file, without importing it.

#include <ostream>

#include "cli/command.h"
#include "core/format_settings.h"
#include "nfe/document_list.h"
#include "nfe/nfe_file_loader.h"
#include "purchase_import/document_tree.h"
#include "purchase_import/tree_builder.h"

namespace quiral::cli {
namespace {

int runTree(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    if (args.size() != 1 || (args[0].size() > 1 && args[0].starts_with("-"))) {
        err << "Uso: quiralxml-cli tree ARQUIVO\n";
        return 2;
    }
    nfe::DocumentList notas;
    try {
        nfe::loadNfeFile(notas, args[0]);
    } catch (const std::exception& e) {
        err << "Arquivo NFe Inválido: " << args[0] << ": " << e.what() << "\n";
        return 1;
    }
    const FormatSettings fs = FormatSettings::fromEnvironment();
    purchase_import::DocumentTree tree;
    purchase_import::TreeBuilder builder(tree, fs);
    builder.startRun();
    for (int d = 0; d < notas.Count(); ++d) {
        const auto& nfe = notas[d].NFe;
        builder.openingGroups(nfe);
        for (int i = 0; i < nfe.det.Count(); ++i) builder.itemNodes(nfe, i);
        builder.closingGroups(nfe);
    }
    for (const auto& line : tree.lines()) out << line << "\n";
    return 0;
}

const CommandRegistration registration{Command{
    "tree",
    "tree ARQUIVO",
    "mostra a árvore do documento NF-e (XML ou TXT) como a aba NF-e, sem importar",
    runTree,
}};

} // namespace
} // namespace quiral::cli
