#pragma once

// The comparison grid's view filtered to one day of the period (a click on the daily chart);
// without a day it shows every row.

#include <QSortFilterProxyModel>
#include <optional>
#include <vector>

#include "core/date_time.h"

namespace quiral::app {

class DayFilterModel : public QSortFilterProxyModel {
    Q_OBJECT
public:
    using QSortFilterProxyModel::QSortFilterProxyModel;

    // The day of each source row (the sale's authorisation day); rows beyond them have none.
    void setRowDays(std::vector<Date> days);
    void setDay(std::optional<Date> day);
    std::optional<Date> day() const { return day_; }

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const override;

private:
    std::vector<Date> rowDays_;
    std::optional<Date> day_;
};

} // namespace quiral::app
