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

// A document of the ledger: its CNPJ_Destin and NDOC, apart.
std::string documentKey(const std::string& cnpj, const std::string& ndoc) { return cnpj + '\n' + ndoc; }

std::string textOf(const db::Query& q, int i) { return q.field(i).isNull() ? std::string() : key(q.field(i).asString()); }

// Binds the lowest key still to read: everything on the first read (the lowest integer key).
void bindAbove(db::Query& q, bool loaded, std::int64_t seen) {
    q.param(0).setInt(loaded ? seen : std::numeric_limits<std::int32_t>::min());
}

// The first key above `bound`, through the statement that reads it on the key's index.
std::optional<std::int64_t> firstAbove(db::Query& q, std::int64_t bound) {
    q.close();
    q.param(0).setInt(bound);
    q.open();
    std::optional<std::int64_t> found;
    if (!q.eof()) found = q.field(0).asInt();
    q.close();
    return found;
}

// The highest key of a table (0 when it is empty). An ascending key index gives the first key
// above a bound in a short read but not the highest (max() reads the whole table), so the
// search doubles a step from the lowest key until nothing is above, then halves the gap: a few
// dozen short reads.
std::int64_t highestKey(StatementCache& s, const char* firstAboveSql) {
    constexpr std::int64_t kInt32Max = std::numeric_limits<std::int32_t>::max();
    constexpr std::int64_t kInt64Max = std::numeric_limits<std::int64_t>::max();
    db::Query& q = s.get(firstAboveSql);
    const auto lowest = firstAbove(q, std::numeric_limits<std::int32_t>::min());
    if (!lowest) return 0;
    // `low` is a key, and no key is above `high`. A 32-bit column refuses a bound beyond its
    // range, so the bounds stay within it until a key beyond it turns up.
    std::int64_t low = *lowest, high = 0;
    for (std::int64_t step = 1;; step = step > kInt64Max / 2 ? step : step * 2) {
        const std::int64_t cap = low <= kInt32Max ? kInt32Max : kInt64Max;
        const std::int64_t bound = step > cap - low ? cap : low + step;
        const auto found = firstAbove(q, bound);
        if (!found) {
            high = bound;
            break;
        }
        low = *found;
    }
    while (low < high) {
        const std::int64_t middle = low + (high - low) / 2;
        if (const auto found = firstAbove(q, middle)) low = *found;
        else high = middle;
    }
    return low;
}

const std::string& historyOfSuppliersSql() {
    static const std::string text = [] {
        std::string t = std::string(sql::kHistoryOfAll) + sql::kHistoryOfSuppliersFilter + "(";
        for (std::size_t i = 0; i < RunCache::kHistorySuppliers; ++i) t += i ? ", ?" : "?";
        return t + ")";
    }();
    return text;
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
    if (!loaded_) {
        // Only the highest key: the history is read by supplier, when a document needs it.
        seenItem_ = highestKey(s, sql::kLedgerItemFirstAbove);
    } else {
        db::Query& q = s.get(sql::kLedgerItemsAbove);
        q.param(0).setInt(seenItem_);
        for (q.open(); !q.eof(); q.next()) {
            seenItem_ = std::max(seenItem_, q.field(0).asInt());
            if (q.field(2).isNull() || q.field(3).asInt() <= 0) continue;
            items.push_back(Item{q.field(1).asInt(), q.field(2).asString(), q.field(3).asInt()});
        }
        q.close();
    }
    item_ = std::max(item_, seenItem_);
    readHeaders(s);
    for (const auto& i : items) noteItem(i.nlanc, i.supplierCode, i.codp);
    readProducts(s);
    readSuppliers(s);
    loaded_ = true;
}

void RunCache::invalidate() {
    std::set<std::string> expected = std::move(expected_);
    *this = RunCache{};
    expected_ = std::move(expected);
}

void RunCache::expectSuppliers(const std::vector<std::string>& cnpjDigits) {
    for (const auto& c : cnpjDigits) expected_.insert(key(c));
}

void RunCache::readHistory(StatementCache& s, const std::string& cnpjDigits) {
    const std::string supplier = key(cnpjDigits);
    if (historyRead(supplier)) return;
    // The suppliers without a header on file have nothing to read: their items come with
    // the refreshes, or from this run.
    std::vector<std::string> suppliers;
    auto take = [&](const std::string& c) {
        if (historyRead_.insert(c).second && headersOnFile_.contains(c)) suppliers.push_back(c);
    };
    take(supplier);
    for (const auto& c : expected_) take(c);
    if (suppliers.empty()) return;
    if (suppliers.size() > kHistorySuppliers) {
        readHistoryOf(s, {});
        allHistory_ = true;
    } else {
        readHistoryOf(s, suppliers);
    }
}

void RunCache::readHistoryOf(StatementCache& s, const std::vector<std::string>& suppliers) {
    db::Query& q = s.get(suppliers.empty() ? std::string(sql::kHistoryOfAll) : historyOfSuppliersSql());
    // The items up to the highest key seen: those above come with the refreshes.
    q.param(0).setInt(seenItem_);
    for (std::size_t i = 0; i < suppliers.size(); ++i) q.param(static_cast<int>(i) + 1).setString(suppliers[i]);
    // The items of a header lie together: its supplier is looked up once for them. The texts
    // are read in place (a million rows and more): only a new code is copied.
    std::int64_t entry = 0;
    History* history = nullptr;
    std::string cnpjBuffer, codeBuffer;
    for (q.open(); !q.eof(); q.next()) {
        const std::int64_t nlanc = q.field(0).asInt();
        if (!history || nlanc != entry) {
            entry = nlanc;
            history = &historyOf(trimRight(q.field(1).asStringView(cnpjBuffer)));
        }
        noteCode(*history, trimRight(q.field(2).asStringView(codeBuffer)), q.field(3).asInt());
    }
}

void RunCache::readHeaders(StatementCache& s) {
    db::Query& q = s.get(sql::kLedgerHeadersAbove);
    bindAbove(q, loaded_, seenHeader_);
    for (q.open(); !q.eof(); q.next()) {
        const std::int64_t nlanc = q.field(0).asInt();
        seenHeader_ = std::max(seenHeader_, nlanc);
        noteHeader(nlanc, textOf(q, 3), textOf(q, 1), q.field(2).isNull() ? std::string() : textOf(q, 2), true);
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
                          const std::string& ndoc, bool onFile) {
    if (!ndoc.empty()) {
        documents_.insert(documentKey(cnpj, ndoc));
        if (proprioTerceiro == "P") ownDocuments_.insert(ndoc);
    }
    // A header this run wrote is read back by the next refresh: it is not counted again.
    if (cnpjByEntry_.emplace(nlanc, cnpj).second && onFile) ++headersOnFile_[cnpj];
}

void RunCache::noteItem(std::int64_t nlanc, const std::string& supplierCode, std::int64_t codp) {
    if (codp <= 0) return;
    const auto entry = cnpjByEntry_.find(nlanc);
    // A supplier whose history is not read yet gets these items when it is.
    if (entry == cnpjByEntry_.end() || !historyRead(entry->second)) return;
    noteCode(historyOf(entry->second), trimRight(supplierCode), codp);
}

RunCache::History& RunCache::historyOf(std::string_view cnpj) {
    if (const auto found = history_.find(cnpj); found != history_.end()) return found->second;
    return history_.try_emplace(std::string(cnpj)).first->second;
}

void RunCache::noteCode(History& history, std::string_view code, std::int64_t codp) {
    if (codp <= 0) return;
    if (const auto found = history.find(code); found != history.end()) {
        if (codp < found->second) found->second = codp;
        return;
    }
    history.try_emplace(std::string(code), codp);
}

bool RunCache::supplierDocumentExists(const std::string& cnpj, const std::string& ndoc) const {
    return documents_.contains(documentKey(key(cnpj), key(ndoc)));
}

bool RunCache::ownDocumentExists(const std::string& ndoc) const { return ownDocuments_.contains(key(ndoc)); }

void RunCache::headerWritten(std::int64_t nlanc, const std::string& proprioTerceiro, const std::string& cnpjDestin,
                             const std::string& ndoc) {
    noteHeader(nlanc, proprioTerceiro, key(cnpjDestin), key(ndoc), false);
    ledger_ = std::max(ledger_, nlanc);
}

std::optional<std::int64_t> RunCache::historyCode(const std::string& cnpjDigits, const std::string& supplierCode) const {
    const auto supplier = history_.find(trimRight(cnpjDigits));
    if (supplier == history_.end()) return std::nullopt;
    // The code is compared without the blanks at its ends; a stored code with leading blanks
    // never equals it.
    const auto found = supplier->second.find(trimText(supplierCode));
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
