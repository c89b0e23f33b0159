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

bool RunCache::supplierDocumentExists(db::Transaction& t, const std::string& cnpj, const std::string& ndoc) {
    auto it = supplierDocuments_.find(key(cnpj));
    if (it == supplierDocuments_.end()) {
        std::set<std::string> numbers;
        db::Query q(t);
        q.setSql(sql::kSupplierDocuments);
        q.param("CNPJ_DESTIN").setString(cnpj);
        for (q.open(); !q.eof(); q.next())
            if (!q.field(0).isNull()) numbers.insert(key(q.field(0).asString()));
        it = supplierDocuments_.emplace(key(cnpj), std::move(numbers)).first;
    }
    return it->second.contains(key(ndoc));
}

bool RunCache::ownDocumentExists(db::Transaction& t, const std::string& ndoc) {
    if (!ownDocuments_) {
        std::set<std::string> numbers;
        db::Query q(t);
        q.setSql(sql::kOwnDocuments);
        for (q.open(); !q.eof(); q.next())
            if (!q.field(0).isNull()) numbers.insert(key(q.field(0).asString()));
        ownDocuments_ = std::move(numbers);
    }
    return ownDocuments_->contains(key(ndoc));
}

void RunCache::headerWritten(const std::string& proprioTerceiro, const std::string& cnpjDestin,
                             const std::string& ndoc) {
    if (proprioTerceiro == "P" && ownDocuments_) ownDocuments_->insert(key(ndoc));
    if (auto it = supplierDocuments_.find(key(cnpjDestin)); it != supplierDocuments_.end())
        it->second.insert(key(ndoc));
}

std::optional<std::int64_t> RunCache::historyCode(db::Transaction& t, const std::string& cnpjDigits,
                                                  const std::string& supplierCode) {
    auto it = history_.find(key(cnpjDigits));
    if (it == history_.end()) {
        std::unordered_map<std::string, std::int64_t> codes;
        db::Query q(t);
        q.setSql(sql::kSupplierHistory);
        q.param("CNPJ_DESTIN").setString(cnpjDigits);
        for (q.open(); !q.eof(); q.next()) {
            if (q.field(0).isNull()) continue;
            const std::int64_t codp = q.field(1).asInt();
            auto [pos, inserted] = codes.emplace(key(q.field(0).asString()), codp);
            if (!inserted && codp < pos->second) pos->second = codp;
        }
        it = history_.emplace(key(cnpjDigits), std::move(codes)).first;
    }
    // The code is compared without the blanks at its ends; a stored code with leading blanks
    // never equals it.
    const auto found = it->second.find(std::string(Trim(supplierCode)));
    if (found == it->second.end()) return std::nullopt;
    return found->second;
}

void RunCache::itemWritten(const std::string& cnpjDigits, const std::string& supplierCode, std::int64_t codp) {
    if (codp <= 0) return;
    auto it = history_.find(key(cnpjDigits));
    if (it == history_.end()) return;
    auto [pos, inserted] = it->second.emplace(key(supplierCode), codp);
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
