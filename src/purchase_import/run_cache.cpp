#include "purchase_import/run_cache.h"

#include <algorithm>
#include <limits>
#include <vector>

#include "core/text_helpers.h"
#include "purchase_import/import_statements.h"
#include "purchase_import/value_text.h"

namespace quiral::purchase_import {
namespace {

// Firebird compares texts as if the shorter were padded with blanks: keys drop trailing blanks.
std::string key(std::string_view text) { return std::string(trimRight(text)); }

std::string textOf(const db::Query& q, int i) { return q.field(i).isNull() ? std::string() : key(q.field(i).asString()); }

// Binds the lowest key still to read: everything on the first read (the lowest integer key).
void bindAbove(db::Query& q, bool loaded, std::int64_t seen) {
    q.param(0).setInt(loaded ? seen : std::numeric_limits<std::int32_t>::min());
}

} // namespace

void RunCache::refresh(StatementCache& s) {
    // The items before their headers: a header is committed with or before its items, so every
    // item read finds its header in the later read.
    struct Item {
        std::int64_t nlanc;
        std::string supplierCode;
        std::int64_t codp;
    };
    std::vector<Item> items;
    {
        db::Query& q = s.get(sql::kLedgerItemsAbove);
        bindAbove(q, loaded_, seenItem_);
        for (q.open(); !q.eof(); q.next()) {
            seenItem_ = std::max(seenItem_, q.field(0).asInt());
            if (q.field(2).isNull() || q.field(3).asInt() <= 0) continue;
            items.push_back(Item{q.field(1).asInt(), q.field(2).asString(), q.field(3).asInt()});
        }
        q.close();
        item_ = std::max(item_, seenItem_);
    }
    readHeaders(s);
    for (const auto& i : items) noteItem(i.nlanc, i.supplierCode, i.codp);
    readProducts(s);
    readSuppliers(s);
    loaded_ = true;
}

void RunCache::invalidate() { *this = RunCache{}; }

void RunCache::readHeaders(StatementCache& s) {
    db::Query& q = s.get(sql::kLedgerHeadersAbove);
    bindAbove(q, loaded_, seenHeader_);
    for (q.open(); !q.eof(); q.next()) {
        const std::int64_t nlanc = q.field(0).asInt();
        seenHeader_ = std::max(seenHeader_, nlanc);
        noteHeader(nlanc, textOf(q, 3), textOf(q, 1), q.field(2).isNull() ? std::string() : textOf(q, 2));
    }
    ledger_ = std::max(ledger_, seenHeader_);
}

void RunCache::readProducts(StatementCache& s) {
    db::Query& q = s.get(sql::kProductsAbove);
    bindAbove(q, loaded_, seenProduct_);
    for (q.open(); !q.eof(); q.next()) {
        const std::int64_t code = q.field(0).asInt();
        seenProduct_ = std::max(seenProduct_, code);
        productNumber_ = std::max(productNumber_, q.field(1).asInt());
        if (!q.field(2).isNull()) barcodes_.emplace(key(q.field(2).asString()), code);
    }
    productCode_ = std::max(productCode_, seenProduct_);
}

void RunCache::readSuppliers(StatementCache& s) {
    db::Query& q = s.get(sql::kSuppliersAbove);
    bindAbove(q, loaded_, seenSupplier_);
    for (q.open(); !q.eof(); q.next()) seenSupplier_ = std::max(seenSupplier_, q.field(0).asInt());
    supplier_ = std::max(supplier_, seenSupplier_);
}

void RunCache::noteHeader(std::int64_t nlanc, const std::string& proprioTerceiro, const std::string& cnpj,
                          const std::string& ndoc) {
    if (!ndoc.empty()) {
        documentsByCnpj_[cnpj].insert(ndoc);
        if (proprioTerceiro == "P") ownDocuments_.insert(ndoc);
    }
    cnpjByEntry_.emplace(nlanc, cnpj);
}

void RunCache::noteItem(std::int64_t nlanc, const std::string& supplierCode, std::int64_t codp) {
    if (codp <= 0) return;
    const auto entry = cnpjByEntry_.find(nlanc);
    if (entry == cnpjByEntry_.end()) return;
    auto [pos, inserted] = history_[entry->second].emplace(key(supplierCode), codp);
    if (!inserted && codp < pos->second) pos->second = codp;
}

bool RunCache::supplierDocumentExists(const std::string& cnpj, const std::string& ndoc) const {
    const auto it = documentsByCnpj_.find(key(cnpj));
    return it != documentsByCnpj_.end() && it->second.contains(key(ndoc));
}

bool RunCache::ownDocumentExists(const std::string& ndoc) const { return ownDocuments_.contains(key(ndoc)); }

void RunCache::headerWritten(std::int64_t nlanc, const std::string& proprioTerceiro, const std::string& cnpjDestin,
                             const std::string& ndoc) {
    noteHeader(nlanc, proprioTerceiro, key(cnpjDestin), key(ndoc));
    ledger_ = std::max(ledger_, nlanc);
}

std::optional<std::int64_t> RunCache::historyCode(const std::string& cnpjDigits, const std::string& supplierCode) const {
    const auto supplier = history_.find(key(cnpjDigits));
    if (supplier == history_.end()) return std::nullopt;
    // The code is compared without the blanks at its ends; a stored code with leading blanks
    // never equals it.
    const auto found = supplier->second.find(std::string(trimText(supplierCode)));
    if (found == supplier->second.end()) return std::nullopt;
    return found->second;
}

void RunCache::itemWritten(std::int64_t nlanc, const std::string& supplierCode, std::int64_t codp) {
    noteItem(nlanc, supplierCode, codp);
}

std::optional<std::int64_t> RunCache::productByBarcode(const std::string& barcode) const {
    const auto found = barcodes_.find(key(barcode));
    if (found == barcodes_.end()) return std::nullopt;
    return found->second;
}

void RunCache::productWritten(std::int64_t code, std::int64_t number, const std::string& barcode) {
    barcodes_.emplace(key(barcode), code);
    productCode_ = std::max(productCode_, code);
    productNumber_ = std::max(productNumber_, number);
}

std::string RunCache::cfopConversion(StatementCache& s, const std::string& cfop) {
    if (auto it = cfops_.find(cfop); it != cfops_.end()) return it->second;
    db::Query& q = s.get(sql::kCfopConversion);
    q.param("CODFISCAL").setString(cfop);
    q.open();
    std::string converted;
    if (!q.eof() && !q.field(0).isNull()) converted = std::string(trimText(q.field(0).asString()));
    cfops_.emplace(cfop, converted);
    return converted;
}

} // namespace quiral::purchase_import
