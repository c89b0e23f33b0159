#pragma once

// The import of supplier NF-e files into the ERP's purchase ledger. One object per program
// (the import state lives as long as it); the ERP connection is the caller's.
//
// Each document is written in one transaction: its supplier and product registrations, its
// header, its items and the ledger generator, all or nothing. A document that fails leaves
// nothing behind and can be imported again.

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "core/date_time.h"
#include "core/format_settings.h"
#include "core/ini_file.h"
#include "db/firebird.h"
#include "purchase_import/document_tree.h"
#include "purchase_import/import_state.h"
#include "purchase_import/import_ui.h"

namespace quiral::nfe {
class DocumentList;
}

namespace quiral::purchase_import {

inline constexpr const char* kInvalidFile = "Arquivo NFe Inválido";
inline constexpr const char* kCompleted = "Importação completada ";
inline constexpr const char* kSupplierMissing = "Fornecedor não cadastrado - ";
inline constexpr const char* kReadOnlyDatabase =
    "O banco de dados do ERP está somente para leitura: nada desta nota foi gravado.";

// How the import of one file ended.
enum class FileOutcome {
    Completed,   // every document of the file was taken ("Importação completada ")
    Invalid,     // no reader could read the file; the tree is as it was
    Refused,     // a document was refused (supplier missing, already imported)
    Failed,      // a database error: the document was rolled back and the command stops
};

class PurchaseImport {
public:
    // `erp` must be connected; `today` gives DataEntrega.
    PurchaseImport(db::Connection& erp, ImportUi& ui, FormatSettings fs = {},
                   std::function<Date()> today = nullptr);
    ~PurchaseImport();
    PurchaseImport(const PurchaseImport&) = delete;
    PurchaseImport& operator=(const PurchaseImport&) = delete;

    ImportState state;
    ImportOptions options;
    // The tree of the last document shown; a file that cannot be loaded leaves it as it was.
    DocumentTree tree;
    // The settings file: "NFE"/"NDOC_XML" gets each document number that passes the
    // duplicate check. None: not written.
    std::optional<IniFile> settings;

    // Starts a run (a batch of files): codes and lookups are read afresh at their first use.
    void beginRun();
    // Imports one file (ImportarNFe). Messages go to the ImportUi.
    FileOutcome importFile(const std::string& path);
    // Steps after the load: the documents of a list read from one file.
    FileOutcome importDocuments(const nfe::DocumentList& notas);

    // Called when the tree of a file is complete (or stopped), before the file's last message,
    // so a window can show it first.
    std::function<void()> treeSettled;

    // Test hook: called before each item is written; may throw to simulate a failure.
    std::function<void(int item)> beforeItem;

private:
    struct Run;
    db::Connection& erp_;
    ImportUi& ui_;
    FormatSettings fs_;
    std::function<Date()> today_;
    std::unique_ptr<Run> run_;
};

} // namespace quiral::purchase_import
