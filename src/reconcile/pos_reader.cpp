/*
 * Makes PosReader's reads. Each one binds its parameters into a statement from pos_statements,
 * opens a query in the session's transaction and turns the rows into typed values. The cancel
 * token is checked before the statement and again every kCheckEvery rows. periodSales makes a
 * single pass that yields both the ledger and the period total's keys. The range reads return
 * empty without a statement for an empty range; issuedKeys still runs, for its period condition.
 */
#include "reconcile/pos_reader.h"

#include <algorithm>

#include "core/text_helpers.h"
#include "reconcile/pos_statements.h"

namespace quiral::reconcile {
namespace {

// A stop is noticed within at most this many rows of a long read.
constexpr int kCheckEvery = 1024;

// The parameter names must match those written in the statements.
void bindRange(db::Query& query, NumberRange range) {
    query.param("NUM_MIN").setInt(range.lowest);
    query.param("NUM_MAX").setInt(range.highest);
}

void bindPeriod(db::Query& query, const Date& from, const Date& to) {
    query.param("DATA_INI").setDate(from);
    query.param("DATA_FIN").setDate(to);
}

// Rows of a number and a key.
std::vector<SaleKeyRow> readKeys(db::Query& query, const CancelToken& cancel) {
    std::vector<SaleKeyRow> keys;
    for (query.open(); !query.eof(); query.next()) {
        // Checked at sizes 0, 1024, 2048 ..., so the first check comes before the first row is
        // kept.
        if (keys.size() % kCheckEvery == 0) cancel.throwIfStopped();
        SaleKeyRow row;
        const db::Field number = query.field(0);
        if (!number.isNull()) row.number = number.asInt();
        row.key = std::string(trimText(query.field(1).asString()));
        keys.push_back(std::move(row));
    }
    return keys;
}

} // namespace

std::unordered_map<std::int64_t, Money> PosReader::firstSaleTotals(NumberRange range) {
    std::unordered_map<std::int64_t, Money> totals;
    if (range.empty()) return totals;
    cancel_.throwIfStopped();
    db::Query query(session_.transaction());
    query.setSql(statements::kLookupTotals);
    bindRange(query, range);
    int rows = 0;
    for (query.open(); !query.eof(); query.next()) {
        // Incrementing first checks at rows 1024, 2048 ...; the check before the statement covers
        // the start.
        if (++rows % kCheckEvery == 0) cancel_.throwIfStopped();
        // try_emplace keeps the first row of each number, the one the statement's order says
        // counts.
        totals.try_emplace(query.field(0).asInt(), query.field(1).asMoney());
    }
    return totals;
}

PeriodSales PosReader::periodSales(const Date& from, const Date& to) {
    PeriodSales period;
    cancel_.throwIfStopped();
    db::Query query(session_.transaction());
    query.setSql(statements::kPeriodSales);
    bindPeriod(query, from, to);
    query.open();
    // The columns are looked up once, not for every row.
    const db::Field number = query.field("nfce_num"), authorised = query.field("NFCE_DATA_AUT"),
                    customer = query.field("nome_cli"), vTotal = query.field("vTotal"), user = query.field("nome_usu"),
                    key = query.field("chave_nfce"), customerFound = query.field("COD_cli"),
                    userFound = query.field("cod_usu");
    for (std::size_t rows = 0; !query.eof(); query.next(), ++rows) {
        if (rows % kCheckEvery == 0) cancel_.throwIfStopped();
        SaleKeyRow keyRow;
        if (!number.isNull()) keyRow.number = number.asInt();
        keyRow.key = std::string(trimText(key.asString()));
        period.keys.keys.push_back(std::move(keyRow));
        // Every authorised sale counts toward the total and the keys, whether or not it joins a
        // customer and operator.
        period.keys.periodTotal += vTotal.asMoney();
        // A missing customer or operator key is a row the ledger's inner joins would drop, so it
        // stays out of the ledger.
        if (customerFound.isNull() || userFound.isNull()) continue;

        SaleRow sale;
        sale.numberText = number.asString();
        if (!number.isNull()) sale.number = number.asInt();
        sale.authorised = authorised.asDateTime();
        sale.customer = customer.asString();
        sale.vTotal = vTotal.asMoney();
        sale.user = user.asString();
        period.ledger.push_back(std::move(sale));
    }
    // Number order, a sale without a number first; sales that share a number keep the order
    // they are stored in, as an index walk gives them.
    std::stable_sort(period.ledger.begin(), period.ledger.end(),
                     [](const SaleRow& a, const SaleRow& b) { return a.number < b.number; });
    return period;
}

std::vector<ItemGroupRow> PosReader::itemGroups(NumberRange range) {
    std::vector<ItemGroupRow> groups;
    if (range.empty()) return groups;
    cancel_.throwIfStopped();
    db::Query query(session_.transaction());
    query.setSql(statements::kItemGroups);
    bindRange(query, range);
    query.open();
    const db::Field number = query.field("NFCE_NUM"), cfop = query.field("CFOP"), vTotal = query.field("vTotal"),
                    discount = query.field("desconto"), discountShare = query.field("RATEIO_VALORDESC");
    for (; !query.eof(); query.next()) {
        if (groups.size() % kCheckEvery == 0) cancel_.throwIfStopped();
        // A null NFCE_NUM never satisfies the statement's between condition, so the number is read
        // without a null check.
        groups.push_back(ItemGroupRow{number.asInt(), cfop.asString(), vTotal.asMoney(), discount.asMoney(),
                                      discountShare.asMoney()});
    }
    return groups;
}

std::vector<SaleKeyRow> PosReader::issuedKeys(NumberRange range, const Date& from, const Date& to) {
    cancel_.throwIfStopped();
    db::Query query(session_.transaction());
    query.setSql(statements::kIssuedKeys);
    // An empty range asks for no number.
    query.param("NUM_MIN").setInt(range.empty() ? 1 : range.lowest);
    // With an empty range such as the default 0..-1, the bounds become 1 and 0, so "between 1 and
    // 0" matches no number and only the period selects rows.
    query.param("NUM_MAX").setInt(range.empty() ? 0 : range.highest);
    bindPeriod(query, from, to);
    // readKeys trims each key and leaves a null number as nullopt.
    return readKeys(query, cancel_);
}

} // namespace quiral::reconcile
