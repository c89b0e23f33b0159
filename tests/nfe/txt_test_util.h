#pragma once

#include <sstream>
#include <string>
#include <string_view>

#include "nfe/txt_reader.h"
#include "nfe/document_list.h"
#include "nfe/nfe_dump.h"

namespace quiral::nfe::teste {

inline std::string ArquivoTxt(const std::string& nome) {
    return std::string(QUIRAL_TEST_DATA_DIR) + "/txt/" + nome;
}

// Adds one document to the list and reads `texto` into it with a single-document reader.
inline bool LerTextoTxt(DocumentList& notas, std::string_view texto) {
    TxtReader leitor(notas.add().document);
    leitor.loadText(texto);
    return leitor.read();
}

// "path=value" lines of every field of document i that differs from a new document.
inline std::string CamposAlterados(const DocumentList& notas, int i) {
    std::ostringstream saida;
    dumpFields(saida, notas.at(i).document, notas.newDocument(), false);
    return saida.str();
}

} // namespace quiral::nfe::teste
