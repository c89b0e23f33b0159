#pragma once

// The import of supplier NF-e files into the ERP's purchase ledger. One object per program
// (the import state lives as long as it); the ERP connection is the caller's.
//
// Each document is all or nothing: its supplier and product registrations, its header and
// its items are one savepoint of the run's transaction, rolled back alone when it fails.
// Several documents may share a transaction (see commitInterval); a document's messages are
// passed on only after the commit that made it durable.
//
// Other stations may import into the same ERP at the same time. Before it reads what it checks
// (documents already imported, bar codes, free codes), a run's transaction takes a lock on the
// company row that every import takes, and holds it until its commit: two imports take turns,
// and each reads what the other committed (the rows above the highest keys it saw) before
// each document.

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/date_time.h"
#include "core/format_settings.h"
#include "db/firebird.h"
#include "nfe/authenticity.h"
#include "purchase_import/document_tree.h"
#include "purchase_import/file_read_ahead.h"
#include "purchase_import/import_state.h"
#include "purchase_import/import_ui.h"

namespace quiral::nfe {
class DocumentList;
}

namespace quiral::purchase_import {

inline constexpr const char* kInvalidFile = "Arquivo NFe Inválido";
inline constexpr const char* kCompleted = "Importação completada ";
inline constexpr const char* kSupplierMissing = "Fornecedor não cadastrado - ";
inline constexpr const char* kNotAPurchase = "NFC-e não é nota de compra";
inline constexpr const char* kReadOnlyDatabase =
    "O banco de dados do ERP está somente para leitura: nada desta nota foi gravado.";

// How the import of one file ended.
enum class FileOutcome {
    Completed,   // every document of the file was taken ("Importação completada ")
    NoDocument,  // the file holds no NF-e (the caller words it); nothing written
    Invalid,     // no reader could read the file; the tree is as it was
    Refused,     // a document was refused (supplier missing, already imported, an NFC-e)
    Failed,      // a database error: the document was rolled back and the command stops
    Stopped,     // the run was asked to stop: the document under way was rolled back
};

class PurchaseImport {
public:
    // `erp` must be connected; `today` gives DataEntrega.
    PurchaseImport(db::Connection& erp, ImportUi& ui, FormatSettings fs = {},
                   std::function<Date()> today = nullptr);
    // Rolls back what was not committed by endRun() (nothing of it was reported).
    ~PurchaseImport();
    PurchaseImport(const PurchaseImport&) = delete;
    PurchaseImport& operator=(const PurchaseImport&) = delete;

    ImportState state;
    ImportOptions options;
    // The tree of the last document shown; a file that cannot be loaded leaves it as it was.
    DocumentTree tree;

    // Each document number that passes the duplicate check ("NFE"/"NDOC_XML"), for whoever
    // keeps the settings; called on the import's thread.
    std::function<void(const std::string& ndoc)> documentAccepted;
    // Asked before each document and each item: true ends the run there. The document under
    // way is rolled back, those before it are committed, and nothing more is reported.
    std::function<bool()> stopRequested;
    // How long the documents of a batch may share one transaction before a commit. Zero: each
    // file is committed as it ends, before its message (the window's way, a box per file).
    std::chrono::milliseconds commitInterval{0};
    // Added to the message of a failure that stops the command: which chosen files were not
    // imported. Set by the command around its files.
    std::function<std::string(const std::vector<std::string>& lostFiles)> stopNote;

    // Starts a run (a batch of files): ends the previous one, and reads the ERP afresh.
    void beginRun();
    // The emitters (digits of their CNPJ/CPF) of the documents the run is about to import, when
    // the caller knows them: the ledger's product history of all of them is then read in one
    // pass, at the first document that needs any. Speed only: the history of a supplier not
    // named is read when its first document comes. Holds until beginRun().
    void expectSuppliers(std::vector<std::string> cnpjDigits);
    // Commits what waits for its commit and passes its messages on. False when the commit
    // failed (the failure has been reported and those documents were not imported).
    bool endRun();
    // Imports one file (ImportarNFe). Messages go to the ImportUi. Each document's authenticity
    // is checked first: one that is not authentic is imported only when the options or the
    // operator accept it (otherwise the file is refused and nothing of it is written); one
    // that goes on without being valid gets a line in the log.
    FileOutcome importFile(const std::string& path);
    // The same for a file loaded already (loadImportFile, or read ahead).
    FileOutcome importFile(const std::string& path, LoadedFile file);
    // Steps after the load: the documents of a list read from one file, with their verdicts
    // (shown at the end of the tree) when they were checked.
    FileOutcome importDocuments(const nfe::DocumentList& documents, const std::string& fileName = {},
                                const std::vector<nfe::DocumentAuthenticity>& authenticity = {});
    // Runs `step` now when nothing waits for its commit, otherwise right after that commit, so
    // that what the caller shows keeps its order with the documents' messages.
    void afterCommit(std::function<void()> step);

    // Called with the tree of a file once it is complete (or stopped), before the file's last
    // message, so a window can show it first.
    std::function<void(const DocumentTree&)> treeSettled;

    // Test hook: called before each item is written; may throw to simulate a failure.
    std::function<void(int item)> beforeItem;

private:
    struct Run;
    bool stopping() const { return stopRequested && stopRequested(); }
    void startTransaction();
    bool commit();
    void failRun(const std::exception& e, const std::string& file, const std::string& document, bool inSavepoint);
    void rollbackDocument();
    void execute(const char* sql);

    db::Connection& erp_;
    ImportUi& ui_;
    FormatSettings fs_;
    std::function<Date()> today_;
    std::unique_ptr<Run> run_;
    std::vector<std::string> expectedSuppliers_;
};

} // namespace quiral::purchase_import
