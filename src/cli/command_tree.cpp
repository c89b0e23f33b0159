// quiralxml-cli tree: the document tree of an NF-e file, without importing it.

#include <memory>
#include <ostream>

#include "cli/cli_options.h"
#include "cli/command.h"
#include "core/format_settings.h"
#include "nfe/document_list.h"
#include "nfe/nfe_file_loader.h"
#include "purchase_import/document_tree.h"
#include "purchase_import/tree_builder.h"

namespace quiral::cli {
namespace {

int runTree(const std::string& file, std::ostream& out, std::ostream& err) {
    nfe::DocumentList documents;
    try {
        nfe::loadNfeFile(documents, file);
    } catch (const std::exception& e) {
        err << "Arquivo NFe Inválido: " << file << ": " << e.what() << "\n";
        return 1;
    }
    if (documents.count() == 0) {
        err << file << ": nenhuma NF-e no arquivo\n";
        return 1;
    }
    const FormatSettings fs = FormatSettings::fromEnvironment();
    purchase_import::DocumentTree tree;
    purchase_import::TreeBuilder builder(tree, fs);
    builder.startRun();
    for (int d = 0; d < documents.count(); ++d) {
        const auto& nfe = documents[d].document;
        builder.openingGroups(nfe);
        for (int i = 0; i < nfe.det.count(); ++i) builder.itemNodes(nfe, i);
        builder.closingGroups(nfe);
    }
    for (const auto& line : tree.lines()) out << line << "\n";
    return 0;
}

CommandRun defineTree(CLI::App& app) {
    auto file = std::make_shared<std::string>();
    app.add_option("ARQUIVO", *file, "o arquivo NF-e (XML ou leiaute TXT)")
        ->required()
        ->type_name(kFileValue)
        ->check(existingFile());
    return [file](std::ostream& out, std::ostream& err) { return runTree(*file, out, err); };
}

const CommandRegistration registration{Command{
    "tree", "mostra a árvore do documento NF-e (XML ou TXT) como a aba NF-e, sem importar", defineTree}};

} // namespace
} // namespace quiral::cli
