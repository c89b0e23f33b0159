/*
 * Prints the fields of NF-e files as path=value lines: each file is loaded into one DocumentList,
 * and each of its documents is compared with a new document of that list, so fields still at their
 * initial value can be left out. A file that fails to load only raises the returned status.
 */
#include "nfe/nfe_dump.h"

#include <exception>
#include <ostream>

#include "nfe/document_list.h"
#include "nfe/nfe_fields.h"
#include "nfe/nfe_file_loader.h"

namespace quiral::nfe {

void dumpFields(std::ostream& out, const NFe& nfe, const NFe& reference, bool all) {
    visitFields(nfe, reference, [&](const std::string& path, const FieldValue& value, const FieldValue& initial) {
        // Texts compare by content, since FieldValue holds a string_view.
        if (all || !(value == initial)) out << path << '=' << formatFieldValue(value) << '\n';
    });
}

int dumpFiles(const std::vector<std::string>& files, bool all, std::ostream& out, std::ostream& err) {
    int status = 0;
    DocumentList documents;
    for (const std::string& file : files) {
        try {
            loadNfeFile(documents, file);
        } catch (const std::exception& e) {
            err << "Arquivo NFe Inválido: " << file << ": " << e.what() << '\n';
            status = 1;
            continue;
        }
        // A file that loads but holds no document gets this note, yet the status stays 0.
        if (documents.count() == 0) err << "Nenhum documento NF-e em " << file << '\n';
        // Made after each load, from the list that now holds that file's documents.
        const NFe reference = documents.newDocument();
        for (int i = 0; i < documents.count(); ++i) {
            out << "# document " << (i + 1) << " of " << file << '\n';
            dumpFields(out, documents.at(i).document, reference, all);
        }
    }
    return status;
}

} // namespace quiral::nfe
