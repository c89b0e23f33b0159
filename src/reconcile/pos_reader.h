#pragma once

// The reads of a comparison run on a terminal's point-of-sale database, as typed rows. Each
// read is one scoped statement in the session's transaction.

#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "core/date_time.h"
#include "core/money.h"
#include "db/pos_session.h"
#include "reconcile/run_control.h"

namespace quiral::reconcile {

// An authorised sale of the period (the ledger's statement).
struct SaleRow {
    std::string numberText;             // nfce_num as the database returns it ("" for null)
    std::optional<std::int64_t> number;  // nfce_num; nullopt for null
    DateTime authorised;                // NFCE_DATA_AUT
    std::string customer;               // nome_cli
    Money vTotal;                       // total_ven
    std::string user;                   // nome_usu
    bool operator==(const SaleRow&) const = default;
};

// The items of one CFOP of the sales with one number.
struct ItemGroupRow {
    std::int64_t number = 0;  // NFCE_NUM
    std::string cfop;         // CFOP_VENDAS_CF_EST_V as stored
    Money vTotal;             // sum of trunc(quant * valor, 2) - desconto - RATEIO_VALORDESC
    Money discount;           // sum of desconto
    Money discountShare;      // sum of RATEIO_VALORDESC
    bool operator==(const ItemGroupRow&) const = default;
};

// A sale's number and access key.
struct SaleKeyRow {
    std::optional<std::int64_t> number;  // nfce_num; nullopt for null
    std::string key;                     // chave_nfce, blanks around removed
    bool operator==(const SaleKeyRow&) const = default;
};

// The sales the period total adds up (the ledger's filters, without its joins): their numbers
// and keys, and the total.
struct LedgerKeys {
    std::vector<SaleKeyRow> keys;
    Money periodTotal;  // sum of total_ven; 0 when none
};

// The authorised sales of the period, read at once: the ledger and the period total's sales.
struct PeriodSales {
    std::vector<SaleRow> ledger;  // those with their customer and operator, ordered by number
    LedgerKeys keys;              // all of them
};

struct NumberRange {
    std::int64_t lowest = 0;
    std::int64_t highest = -1;  // empty when below lowest
    bool empty() const { return highest < lowest; }
    void add(std::int64_t number) {
        if (empty()) lowest = highest = number;
        else if (number < lowest) lowest = number;
        else if (number > highest) highest = number;
    }
};

class PosReader {
public:
    // `cancel` is checked between rows.
    PosReader(db::PosSession& session, const CancelToken& cancel) : session_(session), cancel_(cancel) {}

    // total_ven of the first sale with a protocol of every number in `range` (0 for a null
    // total). Throws db::FirebirdError, Cancelled.
    std::unordered_map<std::int64_t, Money> firstSaleTotals(NumberRange range);
    // The authorised sales of the period: the ledger's, ordered by number, and the number
    // and key of every one with their total.
    PeriodSales periodSales(const Date& from, const Date& to);
    // The item groups of every number in `range`.
    std::vector<ItemGroupRow> itemGroups(NumberRange range);
    // The number and key of every sale with a key whose number is in `range` or that was
    // authorised in the period, whatever its state.
    std::vector<SaleKeyRow> issuedKeys(NumberRange range, const Date& from, const Date& to);

private:
    db::PosSession& session_;
    const CancelToken& cancel_;
};

} // namespace quiral::reconcile
