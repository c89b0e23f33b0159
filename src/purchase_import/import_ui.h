#pragma once

#include <string>

#include "nfe/authenticity.h"

namespace quiral::purchase_import {

// What an import needs of whoever runs it: the window implements it with message boxes,
// tests fake it, the command-line tool prints. Calls come from the thread running the import,
// and a document's calls come only once its data is committed.
class ImportUi {
public:
    virtual ~ImportUi() = default;
    // An information box: "Arquivo NFe Inválido", "Importação completada ", the refusals.
    virtual void information(const std::string& text) = 0;
    // An error dialog with an OK button: "Erro: ..." (the import then goes on or stops as
    // the step says).
    virtual void error(const std::string& text) = 0;
    // A failure that ends the command (a database error), in the operator's words.
    virtual void failure(const std::string& text) = 0;
    // A line of the import's log: a text cut to fit its column, naming the document, the field
    // and both lengths.
    virtual void note(const std::string& text) = 0;
    // Before a document that is not authentic (altered after signing, an invalid signature, the
    // protocol of another document) is imported, unless the options accept such documents:
    // true imports it. Asked before anything of its file is written. Refuses unless overridden.
    virtual bool acceptUnauthentic(const std::string& fileName, const nfe::DocumentAuthenticity& document) {
        (void)fileName;
        (void)document;
        return false;
    }
    // A line of the log about a document that goes on without being valid (unsigned, a TXT
    // file, or accepted): the file, the verdict and its detail.
    virtual void authenticityNote(const std::string& text) { (void)text; }
};

} // namespace quiral::purchase_import
