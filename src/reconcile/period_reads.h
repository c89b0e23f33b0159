#pragma once

// The reads of a comparison run that depend only on its period, not on the folder's files:
// the ledger's sales with their item groups, the period total and the ledger's keys, and the
// lookup of the ledger's numbers. While a run reloads its folder, they are read at the same
// time on a thread of their own.

#include <exception>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "core/date_time.h"
#include "core/money.h"
#include "core/worker_thread.h"
#include "db/pos_session.h"
#include "reconcile/pos_reader.h"
#include "reconcile/run_control.h"

namespace quiral::reconcile {

// Lookup totals (PosReader::firstSaleTotals) read over a range of numbers.
struct LookupTotals {
    NumberRange range;
    std::unordered_map<std::int64_t, Money> totals;
};

struct PeriodReads {
    std::vector<SaleRow> sales;         // the ledger, ordered by number
    std::vector<ItemGroupRow> groups;   // the item groups of the ledger's numbers
    LedgerKeys ledgerKeys;              // with the period total
    // The lookup totals of the range of the ledger's numbers, where the period's documents
    // mostly are; read by the early reads only.
    std::optional<LookupTotals> ledgerLookup;
};

// The period's reads, in the order a run makes them.
PeriodReads readPeriod(PosReader& reader, const Date& from, const Date& to);

// The lookup totals of `wanted` (those of firstSaleTotals(wanted), and maybe more): `known`
// with the parts of `wanted` outside its range read, at most two statements.
std::unordered_map<std::int64_t, Money> lookupTotals(PosReader& reader, NumberRange wanted, LookupTotals known);

// Opens a terminal's session and makes its period reads, and the lookup of the ledger's
// numbers, on a thread of its own. The caller keeps to the usual order of a run: take() hands
// over what the thread got, at the point where the run would open the session itself. A read
// that failed is not reported: take() gives no reads and the run makes them again in its own
// order, so its error is the one the run would have met. An open that failed is reported as
// the open's error. A stop requested before the open leaves the session closed.
//
// `stop` is the early reads' own stop request: the run's cancel must ask it too (and cancel
// the session's statement). Destroying the object before take() stops the reads and waits.
class EarlyPeriodReads {
public:
    EarlyPeriodReads(db::PosSession& pos, std::string databaseName, Date from, Date to, CancelToken& stop);
    ~EarlyPeriodReads();
    EarlyPeriodReads(const EarlyPeriodReads&) = delete;
    EarlyPeriodReads& operator=(const EarlyPeriodReads&) = delete;

    struct Taken {
        std::exception_ptr openError;      // the session could not be opened
        std::optional<PeriodReads> reads;  // absent when a read failed or was stopped
    };
    // Waits for the thread. Called once.
    Taken take();

private:
    void run(std::string databaseName, Date from, Date to);

    db::PosSession& pos_;
    CancelToken& stop_;
    Taken taken_;
    WorkerThread thread_;
};

} // namespace quiral::reconcile
