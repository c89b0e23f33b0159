#pragma once

// The "Gráfico" tab: a bar chart of the XML total (without cancelled documents) beside the
// sales ledger's total for every day of the compared period, the days that differ in red.
// A click on a day's bars asks for the comparison grid to show that day only; a second click
// on the same day, or "Mostrar todos os dias", shows every row again.

#include <QWidget>
#include <optional>

#include "core/date_time.h"
#include "core/format_settings.h"
#include "reconcile/daily_totals.h"

class QLabel;
class QPushButton;
class QBarSet;
class QBarSeries;
class QChart;
class QChartView;

namespace quiral::app {

class DailyChart : public QWidget {
    Q_OBJECT
public:
    explicit DailyChart(const FormatSettings& fs, QWidget* parent = nullptr);

    void showTotals(reconcile::DailyTotals totals);
    // No comparison to show: an empty chart and no filter.
    void clearTotals();
    const reconcile::DailyTotals& totals() const { return totals_; }

    // The day the comparison grid is filtered to; nullopt: every day.
    std::optional<Date> filteredDay() const { return filteredDay_; }
    // As a click on the bars of day `index` of totals().days does.
    void clickDay(int index);
    // As "Mostrar todos os dias" does.
    void showAllDays();

    QChartView* chartView() const { return view_; }
    QBarSet* xmlSet() const { return xmlSet_; }
    QBarSet* ledgerSet() const { return ledgerSet_; }
    QLabel* filterLabel() const { return filterLabel_; }
    QPushButton* showAllButton() const { return showAll_; }

Q_SIGNALS:
    // The operator changed the day filter.
    void filterChanged();

private:
    void rebuild();
    void setFilter(std::optional<Date> day);
    void showFilterText();
    void showDayTip(bool shown, int index);

    const FormatSettings& fs_;
    reconcile::DailyTotals totals_;
    std::optional<Date> filteredDay_;
    QChart* chart_ = nullptr;
    QChartView* view_ = nullptr;
    QBarSeries* series_ = nullptr;
    QBarSet* xmlSet_ = nullptr;
    QBarSet* ledgerSet_ = nullptr;
    QLabel* filterLabel_ = nullptr;
    QPushButton* showAll_ = nullptr;
};

} // namespace quiral::app
