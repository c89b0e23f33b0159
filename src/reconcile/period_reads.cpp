/*
 * Reads a run's period data through a PosReader, merges lookup totals with ones already read, and
 * makes those reads early on a thread of their own. readPeriod reads the ledger and then the item
 * groups over the ledger's number range. EarlyPeriodReads opens the session on its thread, makes
 * the same reads plus the lookup over the ledger's range, and take() joins the thread and moves
 * the result out. The thread writes taken_, and take() reads it only after the join.
 */
#include "reconcile/period_reads.h"

#include <utility>

#include "reconcile/reconciliation.h"

namespace quiral::reconcile {

PeriodReads readPeriod(PosReader& reader, const Date& from, const Date& to) {
    PeriodSales period = reader.periodSales(from, to);
    PeriodReads reads;
    reads.sales = std::move(period.ledger);
    reads.ledgerKeys = std::move(period.keys);
    // The item groups are asked over the range the ledger's numbers span, so they need the ledger
    // read first.
    reads.groups = reader.itemGroups(saleNumbers(reads.sales));
    return reads;
}

std::unordered_map<std::int64_t, Money> lookupTotals(PosReader& reader, NumberRange wanted, LookupTotals known) {
    std::unordered_map<std::int64_t, Money> totals = std::move(known.totals);
    auto readRange = [&](NumberRange range) {
        // Numbers outside the known range: no number is read twice.
        for (auto& [number, total] : reader.firstSaleTotals(range)) totals.emplace(number, total);
    };
    if (wanted.empty()) return totals;
    const NumberRange have = known.range;
    // Nothing known, or no overlap: one read of all of `wanted`; known 100..200 and wanted
    // 250..300 reads 250..300.
    if (have.empty() || wanted.highest < have.lowest || wanted.lowest > have.highest) {
        readRange(wanted);
        return totals;
    }
    // Overlap: only the parts outside `known` are read; known 100..200 and wanted 50..250 reads
    // 50..99 and 201..250, and known totals outside `wanted` stay in the map.
    if (wanted.lowest < have.lowest) readRange(NumberRange{wanted.lowest, have.lowest - 1});
    if (wanted.highest > have.highest) readRange(NumberRange{have.highest + 1, wanted.highest});
    return totals;
}

EarlyPeriodReads::EarlyPeriodReads(db::PosSession& pos, std::string databaseName, Date from, Date to,
                                   CancelToken& stop)
    : pos_(pos), stop_(stop) {
    thread_.start([this, databaseName = std::move(databaseName), from, to] { run(databaseName, from, to); });
}

EarlyPeriodReads::~EarlyPeriodReads() {
    // A thread that never started has nothing to stop or join.
    if (!thread_.started()) return;
    stop_.requestStop();
    // Cancelling the session's running statement keeps the join from waiting for a long query to
    // finish.
    pos_.cancel();
    thread_.join();
}

void EarlyPeriodReads::run(std::string databaseName, Date from, Date to) {
    if (stop_.stopRequested()) return;
    try {
        pos_.open(databaseName);
    } catch (...) {
        // The reads stay empty; the caller gets the open's own exception to rethrow.
        taken_.openError = std::current_exception();
        return;
    }
    try {
        PosReader reader(pos_, stop_);
        taken_.reads = readPeriod(reader, from, to);
        LookupTotals lookup;
        lookup.range = saleNumbers(taken_.reads->sales);
        lookup.totals = reader.firstSaleTotals(lookup.range);
        taken_.reads->ledgerLookup = std::move(lookup);
    } catch (...) {
        // Any read failure, a stop included, drops the partial reads so the run makes them again
        // itself.
        taken_.reads.reset();
    }
}

EarlyPeriodReads::Taken EarlyPeriodReads::take() {
    // Joining first means the thread has finished writing taken_ before it is moved out.
    thread_.join();
    return std::move(taken_);
}

} // namespace quiral::reconcile
