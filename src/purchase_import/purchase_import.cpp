#include "purchase_import/purchase_import.h"

#include <algorithm>
#include <exception>
#include <thread>

#include "core/text_helpers.h"
#include "db/column_metadata.h"
#include "nfe/document_list.h"
#include "purchase_import/import_authenticity.h"
#include "purchase_import/database_error.h"
#include "purchase_import/import_context.h"
#include "purchase_import/import_statements.h"
#include "purchase_import/ledger_header.h"
#include "purchase_import/ledger_items.h"
#include "purchase_import/registration.h"
#include "purchase_import/tree_builder.h"
#include "purchase_import/value_text.h"

namespace quiral::purchase_import {

using Clock = std::chrono::steady_clock;

// What a run keeps: its transaction (several documents, each a savepoint), its prepared
// statements, what it read of the ERP, and what waits for the next commit.
struct PurchaseImport::Run {
    explicit Run(db::Connection& erp) : transaction(erp), statements(transaction) {}
    db::Transaction transaction;
    StatementCache statements;
    RunCache cache;
    std::optional<db::ColumnMetadata> columns;
    Clock::time_point started;
    std::vector<std::function<void()>> waiting;    // passed on after the commit, in order
    std::vector<std::string> filesInTransaction;   // files with documents not yet committed
    std::int64_t highestEntry = 0;                 // highest NLANC written in the transaction
};

namespace {

// How long an import waits for another station's import to commit before it gives up.
constexpr auto kLockPatience = std::chrono::seconds(60);
constexpr auto kLockRetry = std::chrono::milliseconds(15);
constexpr const char* kBusy =
    "Outra estação está importando notas neste ERP há mais de um minuto; tente de novo mais tarde.";

// A refusal that ends the file's run with a message but keeps what came before it.
struct Refusal {
    std::string message;
};
// The caller asked the run to stop.
struct StopSignal {};

SupplierData supplierOf(const nfe::NFe& nfe) {
    const auto& e = nfe.emit;
    const auto& a = e.enderEmit;
    return SupplierData{leftChars(e.xNome, 40), a.xLgr, digitsOnly(a.nro), leftChars(a.xBairro, 20), a.xMun, a.UF,
                        std::to_string(a.CEP), a.fone, e.CNPJCPF, e.IE, std::to_string(a.cMun)};
}

std::string nameOf(const std::string& path) {
    const auto pos = path.find_last_of("/\\");
    return pos == std::string::npos ? path : path.substr(pos + 1);
}

// Steps 5 to 20 for one document, inside its savepoint.
void importDocument(ImportContext& c, const nfe::NFe& nfe, TreeBuilder& tree,
                    const std::function<void(int)>& beforeItem, const std::function<void(const std::string&)>& accepted,
                    const std::function<bool()>& stop) {
    auto& s = c.state;
    // A consumer sale of the shop is not a purchase.
    if (nfe.ide.mod == 65) throw Refusal{kNotAPurchase};
    // The supplier, registered when needed, must now be on file.
    registerSupplier(c, supplierOf(nfe));
    {
        db::Query& q = c.statements.get(std::string(sql::kSupplierByDigitsPrefix) + digitsOnly(nfe.emit.CNPJCPF) + "'");
        q.open();
        const bool found = !q.eof();
        q.close();
        if (!found) throw Refusal{kSupplierMissing + nfe.emit.xNome};
    }
    // The company row.
    CompanyRow company;
    std::string companyRaw;
    {
        db::Query& q = c.statements.get(sql::kCompany);
        q.open();
        if (!q.eof()) companyRaw = q.field("CPF_CGC").asString();
        q.close();
        company.cpfCgc = std::string(trimText(companyRaw));
    }
    s.issuer = company.cpfCgc == nfe.emit.CNPJCPF ? "P" : "T";
    // The document number and the duplicate check.
    s.documentNumber = zeroPadded(9, 0, static_cast<std::int64_t>(nfe.ide.nNF));
    const bool duplicate = s.issuer == "P" ? c.cache.ownDocumentExists(s.documentNumber)
                                             : c.cache.supplierDocumentExists(nfe.emit.CNPJCPF, s.documentNumber);
    if (duplicate) throw Refusal{"Nota: " + s.documentNumber + " Já importada, VERIFIQUE!"};
    // Accepted: the caller is told its number.
    if (accepted) accepted(s.documentNumber);
    // The header.
    writeLedgerHeader(c, nfe, company);
    // Tree and items.
    tree.openingGroups(nfe);
    for (int i = 0; i < nfe.det.count(); ++i) {
        if (stop && stop()) throw StopSignal{};
        if (beforeItem) beforeItem(i);
        writeLedgerItem(c, nfe, i, company, tree);
    }
    tree.closingGroups(nfe);
}

} // namespace

PurchaseImport::PurchaseImport(db::Connection& erp, ImportUi& ui, FormatSettings fs, std::function<Date()> today)
    : erp_(erp), ui_(ui), fs_(std::move(fs)), today_(std::move(today)) {}

PurchaseImport::~PurchaseImport() = default;

void PurchaseImport::beginRun() {
    endRun();
    run_.reset();
    expectedSuppliers_.clear();
}

void PurchaseImport::expectSuppliers(std::vector<std::string> cnpjDigits) {
    if (run_) run_->cache.expectSuppliers(cnpjDigits);
    expectedSuppliers_ = std::move(cnpjDigits);
}

bool PurchaseImport::endRun() { return !run_ || commit(); }

void PurchaseImport::afterCommit(std::function<void()> step) {
    if (run_ && run_->transaction.active()) run_->waiting.push_back(std::move(step));
    else step();
}

void PurchaseImport::execute(const char* sqlText) {
    db::Query& q = run_->statements.get(sqlText);
    q.execute();
}

void PurchaseImport::startTransaction() {
    Run& r = *run_;
    if (r.transaction.active()) return;
    r.transaction.start();
    r.started = Clock::now();
    if (!r.columns) r.columns = db::ColumnMetadata::read(r.transaction, {"LANCNF1", "LANCNF2", "FORNEC", "PRODUTO"});
    // The importers' lock. The transaction does not wait on its own (a station must never hang
    // on another), so it tries again until the other import commits, which it does at least
    // every second or so.
    const auto giveUp = Clock::now() + kLockPatience;
    for (;;) {
        try {
            db::Query& q = r.statements.get(sql::kImportersLock);
            for (q.open(); !q.eof(); q.next()) {
            }
            return;
        } catch (const db::FirebirdError& e) {
            if (!rowInUse(e.gdsCode())) throw;
            if (Clock::now() > giveUp) throw std::runtime_error(kBusy);
        }
        if (stopping()) throw StopSignal{};
        std::this_thread::sleep_for(kLockRetry);
    }
}

bool PurchaseImport::commit() {
    Run& r = *run_;
    if (r.transaction.active()) {
        try {
            // The ERP's generator for ledger numbers stands at the highest number used, never
            // below where another program left it.
            if (r.highestEntry > 0) {
                db::Query& g = r.statements.get(sql::kLedgerGenerator);
                g.open();
                const std::int64_t current = g.eof() ? 0 : g.field(0).asInt();
                g.close();
                if (current < r.highestEntry) {
                    db::Query set(r.transaction);
                    set.setSql(sql::kSetLedgerGenerator + std::to_string(r.highestEntry));
                    set.execute();
                }
            }
            r.transaction.commit();
        } catch (const std::exception& e) {
            try {
                r.transaction.rollback();
            } catch (const std::exception&) {
            }
            std::vector<std::string> lost = std::move(r.filesInTransaction);
            r.filesInTransaction.clear();
            r.waiting.clear();
            r.highestEntry = 0;
            r.cache.invalidate();
            std::string text = dynamic_cast<const db::FirebirdError*>(&e) && static_cast<const db::FirebirdError&>(e).readOnlyDatabase()
                                   ? std::string(kReadOnlyDatabase)
                                   : operatorMessage(e, lost.empty() ? std::string() : lost.back(), {});
            if (stopNote) text += "\n" + stopNote(lost);
            ui_.failure(text);
            return false;
        }
    }
    r.filesInTransaction.clear();
    r.highestEntry = 0;
    auto steps = std::move(r.waiting);
    r.waiting.clear();
    for (auto& step : steps) step();
    return true;
}

void PurchaseImport::rollbackDocument() {
    run_->cache.invalidate();
    execute(sql::kRollbackToSavepoint);
}

void PurchaseImport::failRun(const std::exception& e, const std::string& file, const std::string& document,
                             bool inSavepoint) {
    Run& r = *run_;
    std::vector<std::string> lost;
    // The document goes back to its savepoint; when even that fails (the server is gone) the
    // whole transaction goes, with the documents that waited for its commit.
    bool whole = false;
    try {
        if (inSavepoint) rollbackDocument();
    } catch (const std::exception&) {
        whole = true;
    }
    if (whole) {
        try {
            r.transaction.rollback();
        } catch (const std::exception&) {
        }
        lost = std::move(r.filesInTransaction);
        r.filesInTransaction.clear();
        r.waiting.clear();
        r.highestEntry = 0;
        r.cache.invalidate();
    } else if (!commit()) {
        return;
    }
    if (std::find(lost.begin(), lost.end(), file) == lost.end()) lost.push_back(file);
    std::string text;
    const auto* fb = dynamic_cast<const db::FirebirdError*>(&e);
    if (fb && fb->readOnlyDatabase()) text = kReadOnlyDatabase;
    else if (fb || dynamic_cast<const DatabaseWriteError*>(&e)) text = operatorMessage(e, file, document);
    else text = "Erro ao importar (arquivo " + file + (document.empty() ? "" : ", nota " + document) + "): " + e.what() +
                ". Nada desta nota foi gravado.";
    if (stopNote) text += "\n" + stopNote(lost);
    ui_.failure(text);
}

FileOutcome PurchaseImport::importFile(const std::string& path) { return importFile(path, loadImportFile(path)); }

FileOutcome PurchaseImport::importFile(const std::string& path, LoadedFile loaded) {
    if (loaded.error) std::rethrow_exception(loaded.error);
    if (!loaded.readable) {
        afterCommit([this] { ui_.information(kInvalidFile); });
        return FileOutcome::Invalid;
    }
    const nfe::DocumentList& documents = *loaded.documents;
    const std::string fileName = nameOf(path);
    if (documents.count() == 0) return importDocuments(documents, fileName);

    // Whether each document is the one signed and authorised, before anything is written.
    const FileAuthenticity& checked = loaded.authenticity;
    if (!checked.unavailable.empty()) {
        const FileOutcome outcome = importDocuments(documents, fileName);
        afterCommit([this, n = fileName + ": " + checked.unavailable] { ui_.authenticityNote(n); });
        return outcome;
    }
    for (const auto& document : checked.documents) {
        if (!needsAcceptance(document) || options.acceptUnauthentic) continue;
        if (stopping()) return FileOutcome::Stopped;
        if (ui_.acceptUnauthentic(fileName, document)) continue;
        tree.clear();
        addAuthenticityNode(tree, checked.documents);
        if (treeSettled) {
            auto snapshot = std::make_shared<const DocumentTree>(tree);
            afterCommit([this, snapshot] { treeSettled(*snapshot); });
        }
        afterCommit([this, m = unauthenticRefusal(fileName, document)] { ui_.information(m); });
        return FileOutcome::Refused;
    }
    const FileOutcome outcome = importDocuments(documents, fileName, checked.documents);
    // After the file's own messages, which keep their order.
    if (outcome != FileOutcome::Stopped)
        for (const auto& document : checked.documents)
            if (!document.valid())
                afterCommit([this, n = authenticityNote(fileName, document)] { ui_.authenticityNote(n); });
    return outcome;
}

FileOutcome PurchaseImport::importDocuments(const nfe::DocumentList& documents, const std::string& fileName,
                                            const std::vector<nfe::DocumentAuthenticity>& authenticity) {
    // A fresh tree for the file.
    tree.clear();
    TreeBuilder builder(tree, fs_);
    builder.startRun();
    // The tree as it is now goes to the caller with the file's last message.
    // The verdicts close the tree, after the documents' own nodes, which keep their places.
    bool verdictsShown = false;
    auto settled = [this, &authenticity, &verdictsShown] {
        if (!verdictsShown) addAuthenticityNode(tree, authenticity);
        verdictsShown = true;
        if (!treeSettled) return;
        auto snapshot = std::make_shared<const DocumentTree>(tree);
        afterCommit([this, snapshot] { treeSettled(*snapshot); });
    };
    if (documents.count() == 0) {
        settled();
        return FileOutcome::NoDocument;
    }

    if (!run_) {
        run_ = std::make_unique<Run>(erp_);
        run_->cache.expectSuppliers(expectedSuppliers_);
    }
    Run& r = *run_;
    const Date today = today_ ? today_() : Date{};
    auto due = [&] { return Clock::now() - r.started >= commitInterval; };
    // 4-20, each document a savepoint of the run's transaction.
    for (int d = 0; d < documents.count(); ++d) {
        const nfe::NFe& nfe = documents[d].document;
        const std::string ndoc = zeroPadded(9, 0, static_cast<std::int64_t>(nfe.ide.nNF));
        std::vector<std::string> notes;
        bool inSavepoint = false;
        auto passNotes = [&] {
            for (auto& n : notes) afterCommit([this, n] { ui_.note(n); });
        };
        try {
            if (stopping()) throw StopSignal{};
            startTransaction();
            r.cache.documentStarted();
            r.cache.refresh(r.statements);
            execute(sql::kSavepoint);
            inSavepoint = true;
            ImportContext c{r.transaction, r.statements, r.cache, state, options, ui_, fs_, today, *r.columns,
                            erp_.credentials().charset, "Nota " + ndoc + " do arquivo " + fileName, notes};
            importDocument(c, nfe, builder, beforeItem, documentAccepted, stopRequested);
            execute(sql::kReleaseSavepoint);
            inSavepoint = false;
            r.highestEntry = std::max<std::int64_t>(r.highestEntry, std::stoll(state.ledgerNumber));
            if (std::find(r.filesInTransaction.begin(), r.filesInTransaction.end(), fileName) == r.filesInTransaction.end())
                r.filesInTransaction.push_back(fileName);
            passNotes();
            if (commitInterval.count() > 0 && due() && !commit()) return FileOutcome::Failed;
        } catch (const Refusal& refusal) {
            // What came before the refusal (a supplier just registered) stays.
            try {
                if (inSavepoint) execute(sql::kReleaseSavepoint);
            } catch (const std::exception& e) {
                failRun(e, fileName, ndoc, true);
                return FileOutcome::Failed;
            }
            passNotes();
            settled();
            afterCommit([this, m = refusal.message] { ui_.information(m); });
            if ((commitInterval.count() == 0 || due()) && !commit()) return FileOutcome::Failed;
            return FileOutcome::Refused;
        } catch (const StopSignal&) {
            // Nobody is there to read messages any more: the documents before are committed.
            try {
                if (inSavepoint) rollbackDocument();
                r.waiting.clear();
                commit();
            } catch (const std::exception&) {
            }
            return FileOutcome::Stopped;
        } catch (const ProductHistoryError& e) {
            try {
                rollbackDocument();
            } catch (const std::exception& rollbackError) {
                failRun(rollbackError, fileName, ndoc, true);
                return FileOutcome::Failed;
            }
            if (!commit()) return FileOutcome::Failed;
            settled();
            afterCommit([this, m = std::string(e.what())] { ui_.error(m); });
            return FileOutcome::Failed;
        } catch (const std::exception& e) {
            if (stopping()) {
                // A statement cut short by the stop.
                try {
                    if (inSavepoint) rollbackDocument();
                    r.waiting.clear();
                    commit();
                } catch (const std::exception&) {
                }
                return FileOutcome::Stopped;
            }
            settled();
            failRun(e, fileName, ndoc, inSavepoint);
            return FileOutcome::Failed;
        }
    }
    settled();
    afterCommit([this] { ui_.information(kCompleted); });
    if ((commitInterval.count() == 0 || due()) && !commit()) return FileOutcome::Failed;
    return FileOutcome::Completed;
}

} // namespace quiral::purchase_import
