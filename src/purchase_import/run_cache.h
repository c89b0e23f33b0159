#pragma once

// What an import run keeps in memory of the ERP: the ledger's document numbers and its product
// history, the products by bar code, and the highest keys (from which new codes are counted).
// The ERP has only its primary keys, so reading any of these means reading a table; the run
// reads each table once and then, before each document, only the rows that other stations (or
// this run) added since: those whose primary key is above the highest one seen. On a primary
// key that read is a short index range, so a run stays linear in its documents.
//
// The ledger's items are by far its largest table, and only the product history of the
// suppliers whose documents come is of use. So the first read of the items takes only their
// highest key; a supplier's history is read at its first document, together with that of the
// suppliers the run expects, in one pass over the items.

#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "db/firebird.h"
#include "purchase_import/statement_cache.h"

namespace quiral::purchase_import {

class RunCache {
public:
    // Suppliers whose history one pass over the items reads; more, and it reads every one's.
    static constexpr std::size_t kHistorySuppliers = 32;

    // Reads the rows added since the last refresh (everything, the first time).
    void refresh(StatementCache& statements);
    // Forget everything: the next refresh reads the tables whole again (after a rollback, the
    // rows this run noted may be gone).
    void invalidate();

    // Next free codes: above the highest on file and above every code taken in this run.
    std::int64_t takeLedgerNumber() { return ++ledger_; }        // lancnf1.NLANC
    std::int64_t takeItemNumber() { return ++item_; }            // lancnf2.NREG
    std::int64_t takeSupplierCode() { return ++supplier_; }      // fornec.CODIGO
    std::int64_t takeProductNumber() { return ++productNumber_; }  // produto.NUMERO
    std::int64_t takeProductCode() { return ++productCode_; }    // produto.CODIGO

    // Duplicate check of a supplier's document (ndoc with that CNPJ_Destin) and of an own one
    // (ndoc with PROPRIO_TERCEIRO "P").
    bool supplierDocumentExists(const std::string& cnpj, const std::string& ndoc) const;
    bool ownDocumentExists(const std::string& ndoc) const;
    void headerWritten(std::int64_t nlanc, const std::string& proprioTerceiro, const std::string& cnpjDestin,
                       const std::string& ndoc);

    // The suppliers (digits of their CNPJ/CPF) whose documents the run expects. Their history is
    // read in the same pass as the first one a document needs. Kept by invalidate().
    void expectSuppliers(const std::vector<std::string>& cnpjDigits);
    // Reads the product history of the supplier, and of the expected ones not read yet, unless
    // the run has read it already. Needed before historyCode() for that supplier.
    void readHistory(StatementCache& statements, const std::string& cnpjDigits);
    // codp of an earlier item of the supplier (digits of its CNPJ) with that supplier product
    // code (compared without blanks at the ends) and codp above 0; the lowest when several.
    std::optional<std::int64_t> historyCode(const std::string& cnpjDigits, const std::string& supplierCode) const;
    void itemWritten(std::int64_t nlanc, const std::string& supplierCode, std::int64_t codp);

    // CODIGO of the first product with that bar code; nullopt when there is none.
    std::optional<std::int64_t> productByBarcode(const std::string& barcode) const;
    void productWritten(std::int64_t code, std::int64_t number, const std::string& barcode);

    // cfop_conv of the tabcfop row for the CFOP ("" when there is no row or it is empty). Read
    // by its primary key and kept for one document only.
    std::string cfopConversion(StatementCache& statements, const std::string& cfop);
    void documentStarted() { cfops_.clear(); }

private:
    // Looked up by a view of a row's field: a key is made only for a code not seen before.
    struct TextHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view text) const noexcept { return std::hash<std::string_view>{}(text); }
    };
    template <typename T>
    using TextMap = std::unordered_map<std::string, T, TextHash, std::equal_to<>>;
    using History = TextMap<std::int64_t>;  // supplier's code -> codp
    History& historyOf(std::string_view cnpj);
    bool historyRead(const std::string& cnpj) const { return allHistory_ || historyRead_.contains(cnpj); }
    void readHistoryOf(StatementCache& s, const std::vector<std::string>& suppliers);
    void readHeaders(StatementCache& s);
    void readProducts(StatementCache& s);
    void readSuppliers(StatementCache& s);
    void noteHeader(std::int64_t nlanc, const std::string& proprioTerceiro, const std::string& cnpj,
                    const std::string& ndoc, bool onFile);
    void noteItem(std::int64_t nlanc, const std::string& supplierCode, std::int64_t codp);
    static void noteCode(History& history, std::string_view code, std::int64_t codp);

    bool loaded_ = false;
    // Highest keys seen on file (the refresh reads above them) and the last codes taken.
    std::int64_t seenHeader_ = 0, seenItem_ = 0, seenProduct_ = 0, seenSupplier_ = 0;
    std::int64_t ledger_ = 0, item_ = 0, supplier_ = 0, productNumber_ = 0, productCode_ = 0;

    std::unordered_set<std::string> documents_;  // CNPJ_Destin and NDOC of each header
    std::set<std::string> ownDocuments_;
    std::unordered_map<std::int64_t, std::string> cnpjByEntry_;
    // Headers on file that this run did not write, by CNPJ_Destin: a supplier without any has
    // no history to read.
    std::unordered_map<std::string, int> headersOnFile_;
    // Supplier (CNPJ_Destin) -> its product code -> the lowest codp above 0, for the suppliers
    // whose history was read (all of them once allHistory_).
    TextMap<History> history_;
    std::unordered_set<std::string> historyRead_;
    bool allHistory_ = false;
    std::set<std::string> expected_;
    std::unordered_map<std::string, std::int64_t> barcodes_;
    std::unordered_map<std::string, std::string> cfops_;
};

} // namespace quiral::purchase_import
