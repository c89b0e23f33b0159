#include "reconcile/period_reads.h"

#include <utility>

#include "reconcile/reconciliation.h"

namespace quiral::reconcile {

PeriodReads readPeriod(PosReader& reader, const Date& from, const Date& to) {
    PeriodReads reads;
    reads.sales = reader.periodSales(from, to);
    reads.groups = reader.itemGroups(saleNumbers(reads.sales));
    reads.ledgerKeys = reader.ledgerKeys(from, to);
    return reads;
}

EarlyPeriodReads::EarlyPeriodReads(db::PosSession& pos, std::string databaseName, Date from, Date to,
                                   CancelToken& stop)
    : pos_(pos), stop_(stop) {
    thread_ = std::thread(&EarlyPeriodReads::run, this, std::move(databaseName), from, to);
}

EarlyPeriodReads::~EarlyPeriodReads() {
    if (!thread_.joinable()) return;
    stop_.requestStop();
    pos_.cancel();
    thread_.join();
}

void EarlyPeriodReads::run(std::string databaseName, Date from, Date to) {
    if (stop_.stopRequested()) return;
    try {
        pos_.open(databaseName);
    } catch (...) {
        taken_.openError = std::current_exception();
        return;
    }
    try {
        PosReader reader(pos_, stop_);
        taken_.reads = readPeriod(reader, from, to);
    } catch (...) {
        taken_.reads.reset();
    }
}

EarlyPeriodReads::Taken EarlyPeriodReads::take() {
    if (thread_.joinable()) thread_.join();
    return std::move(taken_);
}

} // namespace quiral::reconcile
