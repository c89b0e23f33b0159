#pragma once

// What an import run reads once and then keeps up to date itself: the highest codes of the
// ledger, the suppliers and the products (counted up from there), the ledger's document numbers
// and its product history, the products by bar code and the CFOP conversions. The ERP has only
// its primary keys, so each of these is a whole-table read; doing it once per run instead of
// once per document or item keeps the time per document from growing with the ledger.
//
// The values hold as long as no other program writes meanwhile. If one does, a key conflict
// fails that document and its transaction is rolled back; invalidate() then makes the next
// document read everything afresh, so a retry works.

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <unordered_map>

#include "db/firebird.h"

namespace quiral::purchase_import {

class RunCache {
public:
    // Next free codes (highest on file plus one, then counting up).
    std::int64_t takeLedgerNumber(db::Transaction& t);   // lancnf1.NLANC
    std::int64_t takeItemNumber(db::Transaction& t);     // lancnf2.NREG
    std::int64_t takeSupplierCode(db::Transaction& t);   // fornec.CODIGO
    std::int64_t takeProductNumber(db::Transaction& t);  // produto.NUMERO
    std::int64_t takeProductCode(db::Transaction& t);    // produto.CODIGO

    // Duplicate check of a supplier's document (ndoc with that CNPJ_Destin) and of an own one
    // (ndoc with PROPRIO_TERCEIRO "P").
    bool supplierDocumentExists(db::Transaction& t, const std::string& cnpj, const std::string& ndoc);
    bool ownDocumentExists(db::Transaction& t, const std::string& ndoc);
    // A header just written.
    void headerWritten(std::int64_t nlanc, const std::string& proprioTerceiro, const std::string& cnpjDestin,
                       const std::string& ndoc);

    // codp of an earlier item of the supplier (digits of its CNPJ) with that supplier product
    // code (compared without blanks at the ends) and codp above 0.
    std::optional<std::int64_t> historyCode(db::Transaction& t, const std::string& cnpjDigits,
                                            const std::string& supplierCode);
    void itemWritten(const std::string& cnpjDigits, const std::string& supplierCode, std::int64_t codp);

    // CODIGO of the first product with that bar code; nullopt when there is none.
    std::optional<std::int64_t> productByBarcode(db::Transaction& t, const std::string& barcode);
    void productWritten(const std::string& barcode, std::int64_t code);

    // cfop_conv of the tabcfop row for the CFOP ("" when there is no row or it is empty).
    std::string cfopConversion(db::Transaction& t, const std::string& cfop);

    // Forget everything: the next use reads from the database again.
    void invalidate();

private:
    struct Counter {
        std::optional<std::int64_t> next;
    };
    std::int64_t take(db::Transaction& t, Counter& c, const char* sql);

    // The ledger headers: document numbers by CNPJ_Destin, the own documents, and the
    // CNPJ_Destin of each entry (for the history).
    struct Headers {
        std::unordered_map<std::string, std::set<std::string>> documentsByCnpj;
        std::set<std::string> ownDocuments;
        std::unordered_map<std::int64_t, std::string> cnpjByEntry;
    };
    Headers& headers(db::Transaction& t);

    Counter ledger_, item_, supplier_, productNumber_, productCode_;
    std::optional<Headers> headers_;
    // Supplier (CNPJ_Destin) -> its product code -> the lowest codp above 0.
    std::optional<std::unordered_map<std::string, std::unordered_map<std::string, std::int64_t>>> history_;
    std::optional<std::unordered_map<std::string, std::int64_t>> barcodes_;
    std::unordered_map<std::string, std::string> cfops_;
};

} // namespace quiral::purchase_import
