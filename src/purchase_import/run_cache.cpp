#include "purchase_import/run_cache.h"

#include "core/text_helpers.h"
#include "purchase_import/import_statements.h"
#include "purchase_import/value_text.h"

namespace quiral::purchase_import {
namespace {

// Firebird compares texts as if the shorter were padded with blanks: keys drop trailing blanks.
std::string key(std::string_view text) { return std::string(trimRight(text)); }

} // namespace

std::int64_t RunCache::take(db::Transaction& t, Counter& c, const char* sql) {
    if (!c.next) {
        db::Query q(t);
        q.setSql(sql);
        q.open();
        c.next = (q.eof() ? 0 : q.field(0).asInt()) + 1;
    }
    return (*c.next)++;
}

std::int64_t RunCache::takeLedgerNumber(db::Transaction& t) { return take(t, ledger_, sql::kMaxLedgerNumber); }
std::int64_t RunCache::takeItemNumber(db::Transaction& t) { return take(t, item_, sql::kMaxItemNumber); }
std::int64_t RunCache::takeSupplierCode(db::Transaction& t) { return take(t, supplier_, sql::kMaxSupplierCode); }
std::int64_t RunCache::takeProductNumber(db::Transaction& t) { return take(t, productNumber_, sql::kMaxProductNumber); }
std::int64_t RunCache::takeProductCode(db::Transaction& t) { return take(t, productCode_, sql::kMaxProductCode); }

RunCache::Headers& RunCache::headers(db::Transaction& t) {
    if (!headers_) {
        Headers h;
        db::Query q(t);
        q.setSql(sql::kLedgerHeaders);
        for (q.open(); !q.eof(); q.next()) {
            const std::string cnpj = q.field(1).isNull() ? std::string() : key(q.field(1).asString());
            if (!q.field(2).isNull()) {
                const std::string ndoc = key(q.field(2).asString());
                h.documentsByCnpj[cnpj].insert(ndoc);
                if (!q.field(3).isNull() && key(q.field(3).asString()) == "P") h.ownDocuments.insert(ndoc);
            }
            h.cnpjByEntry.emplace(q.field(0).asInt(), cnpj);
        }
        headers_ = std::move(h);
    }
    return *headers_;
}

bool RunCache::supplierDocumentExists(db::Transaction& t, const std::string& cnpj, const std::string& ndoc) {
    const auto& docs = headers(t).documentsByCnpj;
    const auto it = docs.find(key(cnpj));
    return it != docs.end() && it->second.contains(key(ndoc));
}

bool RunCache::ownDocumentExists(db::Transaction& t, const std::string& ndoc) {
    return headers(t).ownDocuments.contains(key(ndoc));
}

void RunCache::headerWritten(std::int64_t nlanc, const std::string& proprioTerceiro, const std::string& cnpjDestin,
                             const std::string& ndoc) {
    if (!headers_) return;
    headers_->documentsByCnpj[key(cnpjDestin)].insert(key(ndoc));
    if (proprioTerceiro == "P") headers_->ownDocuments.insert(key(ndoc));
    headers_->cnpjByEntry.emplace(nlanc, key(cnpjDestin));
}

std::optional<std::int64_t> RunCache::historyCode(db::Transaction& t, const std::string& cnpjDigits,
                                                  const std::string& supplierCode) {
    if (!history_) {
        // The items are read on their own and joined with the headers here: without an index
        // on lancnf2.NLANC the database would read the items once per header.
        const auto& entries = headers(t).cnpjByEntry;
        std::unordered_map<std::string, std::unordered_map<std::string, std::int64_t>> history;
        db::Query q(t);
        q.setSql(sql::kLedgerHistory);
        for (q.open(); !q.eof(); q.next()) {
            if (q.field(1).isNull()) continue;
            const auto entry = entries.find(q.field(0).asInt());
            if (entry == entries.end()) continue;
            const std::int64_t codp = q.field(2).asInt();
            auto [pos, inserted] = history[entry->second].emplace(key(q.field(1).asString()), codp);
            if (!inserted && codp < pos->second) pos->second = codp;
        }
        history_ = std::move(history);
    }
    const auto supplier = history_->find(key(cnpjDigits));
    if (supplier == history_->end()) return std::nullopt;
    // The code is compared without the blanks at its ends; a stored code with leading blanks
    // never equals it.
    const auto found = supplier->second.find(std::string(Trim(supplierCode)));
    if (found == supplier->second.end()) return std::nullopt;
    return found->second;
}

void RunCache::itemWritten(const std::string& cnpjDigits, const std::string& supplierCode, std::int64_t codp) {
    if (codp <= 0 || !history_) return;
    auto [pos, inserted] = (*history_)[key(cnpjDigits)].emplace(key(supplierCode), codp);
    if (!inserted && codp < pos->second) pos->second = codp;
}

std::optional<std::int64_t> RunCache::productByBarcode(db::Transaction& t, const std::string& barcode) {
    if (!barcodes_) {
        std::unordered_map<std::string, std::int64_t> codes;
        db::Query q(t);
        q.setSql(sql::kProductsByBarcode);
        for (q.open(); !q.eof(); q.next()) codes.emplace(key(q.field(1).asString()), q.field(0).asInt());
        barcodes_ = std::move(codes);
    }
    const auto found = barcodes_->find(key(barcode));
    if (found == barcodes_->end()) return std::nullopt;
    return found->second;
}

void RunCache::productWritten(const std::string& barcode, std::int64_t code) {
    if (barcodes_) barcodes_->emplace(key(barcode), code);
}

std::string RunCache::cfopConversion(db::Transaction& t, const std::string& cfop) {
    if (auto it = cfops_.find(cfop); it != cfops_.end()) return it->second;
    db::Query q(t);
    q.setSql(sql::kCfopConversion);
    q.param("CODFISCAL").setString(cfop);
    q.open();
    std::string converted;
    if (!q.eof() && !q.field(0).isNull()) converted = std::string(Trim(q.field(0).asString()));
    cfops_.emplace(cfop, converted);
    return converted;
}

void RunCache::invalidate() { *this = RunCache{}; }

} // namespace quiral::purchase_import
