// The purchase import's document tree on a file's bytes, as `quiralxml-cli tree` and the NF-e
// page build it: the file is loaded (TXT layout first, then XML), every document of it goes
// into one tree (the current group node carries over between documents), and the tree is
// written out as indented lines.
#include <cstddef>
#include <cstdint>
#include <stdexcept>

#include "core/format_settings.h"
#include "fuzz_input.h"
#include "nfe/document_list.h"
#include "nfe/nfe_file_loader.h"
#include "purchase_import/document_tree.h"
#include "purchase_import/tree_builder.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    quiral::nfe::DocumentList notas;
    try {
        quiral::nfe::loadNfeBytes(notas, quiral::fuzz::asText(data, size));
    } catch (const std::exception&) {
        return 0;  // an unreadable file leaves the tree as it was
    }
    static const quiral::FormatSettings fs{};
    quiral::purchase_import::DocumentTree tree;
    quiral::purchase_import::TreeBuilder builder(tree, fs);
    builder.startRun();
    for (int d = 0; d < notas.count(); ++d) {
        const auto& nfe = notas[d].document;
        builder.openingGroups(nfe);
        for (int i = 0; i < nfe.det.count(); ++i) builder.itemNodes(nfe, i);
        builder.closingGroups(nfe);
    }
    const auto lines = tree.lines();
    if (lines.size() != static_cast<std::size_t>(tree.size())) __builtin_trap();
    return 0;
}
