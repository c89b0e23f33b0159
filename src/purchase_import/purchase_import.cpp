#include "purchase_import/purchase_import.h"

#include <exception>

#include "core/text_helpers.h"
#include "nfe/document_list.h"
#include "nfe/nfe_file_loader.h"
#include "purchase_import/import_context.h"
#include "purchase_import/import_statements.h"
#include "purchase_import/ledger_header.h"
#include "purchase_import/ledger_items.h"
#include "purchase_import/registration.h"
#include "purchase_import/tree_builder.h"
#include "purchase_import/value_text.h"

namespace quiral::purchase_import {

// What a run keeps: its transaction (started once per document), its prepared statements and
// what it read once.
struct PurchaseImport::Run {
    explicit Run(db::Connection& erp) : transaction(erp), statements(transaction) {}
    db::Transaction transaction;
    StatementCache statements;
    RunCache cache;
};

namespace {

// A refusal that ends the file's run with a message but writes what came before it.
struct Refusal {
    std::string message;
};

SupplierData supplierOf(const nfe::TNFe& nfe) {
    const auto& e = nfe.emit;
    const auto& a = e.enderEmit;
    return SupplierData{leftChars(e.xNome, 40), a.xLgr, SoNumeros(a.nro), leftChars(a.xBairro, 20), a.xMun, a.UF,
                        std::to_string(a.CEP), a.fone, e.CNPJCPF, e.IE, std::to_string(a.cMun)};
}

// Steps 5 to 20 for one document, inside the run's transaction.
void importDocument(ImportContext& c, const nfe::TNFe& nfe, TreeBuilder& tree,
                    const std::function<void(int)>& beforeItem, const std::optional<IniFile>& settings) {
    auto& s = c.state;
    // 5-6. The supplier, registered when needed, must now be on file.
    registerSupplier(c, supplierOf(nfe));
    {
        db::Query q(c.transaction);
        q.setSql(std::string(sql::kSupplierByDigitsPrefix) + SoNumeros(nfe.emit.CNPJCPF) + "'");
        q.open();
        if (q.eof()) throw Refusal{kSupplierMissing + nfe.emit.xNome};
    }
    // 7. The company row.
    CompanyRow company;
    std::string companyRaw;
    {
        db::Query& q = c.statements.get(sql::kCompany);
        q.open();
        if (!q.eof()) companyRaw = q.field("CPF_CGC").asString();
        company.cpfCgc = std::string(Trim(companyRaw));
    }
    s.TipoNota = company.cpfCgc == nfe.emit.CNPJCPF ? "P" : "T";
    // 8-9. The document number and the duplicate check.
    s.NDocAtual = FormatarZeros(9, 0, static_cast<std::int64_t>(nfe.ide.nNF));
    const bool duplicate = s.TipoNota == "P" ? c.cache.ownDocumentExists(c.transaction, s.NDocAtual)
                                             : c.cache.supplierDocumentExists(c.transaction, nfe.emit.CNPJCPF, s.NDocAtual);
    if (duplicate) throw Refusal{"Nota: " + s.NDocAtual + " Já importada, VERIFIQUE!"};
    // 10.
    if (settings) settings->writeString("NFE", "NDOC_XML", s.NDocAtual);
    // 11-16. The header.
    writeLedgerHeader(c, nfe, company);
    // 18-20. Tree and items.
    tree.openingGroups(nfe);
    for (int i = 0; i < nfe.det.Count(); ++i) {
        if (beforeItem) beforeItem(i);
        writeLedgerItem(c, nfe, i, company, tree);
    }
    tree.closingGroups(nfe);
    // 17. The ERP's generator stands at the number just used. Set last: the generator is not
    // rolled back with the transaction.
    db::Query gen(c.transaction);
    gen.setSql(sql::kSetLedgerGenerator + s.NLancAtual);
    gen.execute();
}

// The text of a database error for the operator: the client's own, except where the client's
// text does not say what to do.
std::string failureText(const std::exception& e) {
    if (const auto* fb = dynamic_cast<const db::FirebirdError*>(&e); fb && fb->readOnlyDatabase())
        return kReadOnlyDatabase;
    return e.what();
}

} // namespace

PurchaseImport::PurchaseImport(db::Connection& erp, ImportUi& ui, FormatSettings fs, std::function<Date()> today)
    : erp_(erp), ui_(ui), fs_(std::move(fs)), today_(std::move(today)) {}

PurchaseImport::~PurchaseImport() = default;

void PurchaseImport::beginRun() { run_.reset(); }

FileOutcome PurchaseImport::importFile(const std::string& path) {
    // 1. Load: TXT layout first, then XML.
    nfe::DocumentList notas;
    try {
        nfe::loadNfeFile(notas, path);
    } catch (const std::exception&) {
        ui_.information(kInvalidFile);
        return FileOutcome::Invalid;
    }
    return importDocuments(notas);
}

FileOutcome PurchaseImport::importDocuments(const nfe::DocumentList& notas) {
    // 2-3.
    tree.clear();
    TreeBuilder builder(tree, fs_);
    builder.startRun();
    auto settled = [this] {
        if (treeSettled) treeSettled();
    };
    if (notas.Count() == 0) {
        settled();
        ui_.information(kCompleted);
        return FileOutcome::Completed;
    }

    if (!run_) run_ = std::make_unique<Run>(erp_);
    const Date today = today_ ? today_() : Date{};
    // A failed document is rolled back; with the server gone the rollback fails too, and the
    // first error is the one the operator sees.
    auto abandon = [this, &settled] {
        try {
            run_->transaction.rollback();
        } catch (const std::exception&) {
        }
        run_->cache.invalidate();
        settled();
    };
    // 4-20, one transaction per document.
    for (int d = 0; d < notas.Count(); ++d) {
        const nfe::TNFe& nfe = notas[d].NFe;
        ImportContext c{run_->transaction, run_->statements, run_->cache, state, options, ui_, fs_, today};
        try {
            run_->transaction.start();
            importDocument(c, nfe, builder, beforeItem, settings);
            run_->transaction.commit();
        } catch (const Refusal& r) {
            // What came before the refusal (a supplier just registered) stays.
            try {
                run_->transaction.commit();
            } catch (const std::exception& e) {
                abandon();
                ui_.failure(failureText(e));
                return FileOutcome::Failed;
            }
            settled();
            ui_.information(r.message);
            return FileOutcome::Refused;
        } catch (const ProductHistoryError& e) {
            abandon();
            ui_.error(e.what());
            return FileOutcome::Failed;
        } catch (const std::exception& e) {
            abandon();
            ui_.failure(failureText(e));
            return FileOutcome::Failed;
        }
    }
    settled();
    ui_.information(kCompleted);
    return FileOutcome::Completed;
}

} // namespace quiral::purchase_import
