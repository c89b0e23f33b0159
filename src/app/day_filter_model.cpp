/*
 * A proxy that hides the comparison grid's rows whose day is not the chosen one; rowDays_ gives
 * each source row its day.
 */
#include "app/day_filter_model.h"

namespace quiral::app {

void DayFilterModel::setRowDays(std::vector<Date> days) {
    rowDays_ = std::move(days);
    invalidateRowsFilter();
}

void DayFilterModel::setDay(std::optional<Date> day) {
    if (day == day_) return;
    day_ = day;
    invalidateRowsFilter();
}

// Without a day every row passes; with a day, rows that have no entry in rowDays_ are hidden.
bool DayFilterModel::filterAcceptsRow(int sourceRow, const QModelIndex&) const {
    if (!day_) return true;
    return sourceRow >= 0 && static_cast<std::size_t>(sourceRow) < rowDays_.size() &&
           rowDays_[static_cast<std::size_t>(sourceRow)] == *day_;
}

} // namespace quiral::app
