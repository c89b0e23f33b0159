#pragma once

// The authenticity of the documents of a file about to be imported: which ones the operator
// must accept before they are imported, and the texts of the question, the refusal, the log
// line and the tree.

#include <string>
#include <string_view>
#include <vector>

#include "nfe/authenticity.h"
#include "purchase_import/document_tree.h"

namespace quiral::purchase_import {

inline constexpr const char* kAuthenticityNode = "Autenticidade";

// The verdicts of the documents of a file's bytes, in file order. When the checks cannot run
// at all, `unavailable` says why and there are no verdicts.
struct FileAuthenticity {
    std::vector<nfe::DocumentAuthenticity> documents;
    std::string unavailable;
};
FileAuthenticity checkImportAuthenticity(std::string_view bytes);

// Altered after signing, an invalid signature, or the protocol of another document: imported
// only when the operator accepts it. An unsigned document (a TXT file) goes on with a note.
bool needsAcceptance(const nfe::DocumentAuthenticity& document);

// "O documento <chave> do arquivo a.xml não é autêntico: <verdict> (<detail>)."
std::string unauthenticText(const std::string& fileName, const nfe::DocumentAuthenticity& document);
// The window's question: the text above, how the signature was checked, "Importar ...?".
std::string unauthenticQuestion(const std::string& fileName, const nfe::DocumentAuthenticity& document);
// "Importação recusada: <text> Nada deste arquivo foi gravado."
std::string unauthenticRefusal(const std::string& fileName, const nfe::DocumentAuthenticity& document);
// The log's line of a document that goes on without being valid: "a.xml: <verdict> (<detail>)".
std::string authenticityNote(const std::string& fileName, const nfe::DocumentAuthenticity& document);

// A top-level "Autenticidade" node, added after the others, with one child per document: its
// verdict, and under it the access key, the detail and how the signature was checked.
void addAuthenticityNode(DocumentTree& tree, const std::vector<nfe::DocumentAuthenticity>& documents);

} // namespace quiral::purchase_import
