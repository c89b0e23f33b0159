#pragma once

#include <sstream>
#include <string>
#include <string_view>

#include "nfe/txt_reader.h"
#include "nfe/document_list.h"
#include "nfe/nfe_dump.h"

namespace quiral::nfe::teste {

inline std::string ArquivoTxt(const std::string& name) {
    return std::string(QUIRAL_TEST_DATA_DIR) + "/txt/" + name;
}

// Adds one document to the list and reads `text` into it with a single-document reader.
inline bool LerTextoTxt(DocumentList& documents, std::string_view text) {
    TxtReader reader(documents.add().document);
    reader.loadText(text);
    return reader.read();
}

// "path=value" lines of every field of document i that differs from a new document.
inline std::string CamposAlterados(const DocumentList& documents, int i) {
    std::ostringstream saida;
    dumpFields(saida, documents.at(i).document, documents.newDocument(), false);
    return saida.str();
}

} // namespace quiral::nfe::teste
