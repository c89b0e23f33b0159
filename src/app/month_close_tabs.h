#pragma once

// What the main window shows of a month close beside the specified page: the "Situação"
// column of the summary grid's view, "Contingência" in the comparison grid's view, the
// "XML sem canceladas" total, the "Gráfico" tab with the daily chart (a click filters the
// comparison grid's view to a day) and the "Numeração" tab, filled after each comparison; and
// the "Todos os terminais" tab of "Comparar todos".

#include <QAbstractItemModel>
#include <QObject>

#include "core/format_settings.h"
#include "reconcile/folder_load.h"
#include "reconcile/reconciliation.h"
#include "report/month_report.h"

class QLabel;
class QTabWidget;
class QTableView;
class QWidget;

namespace quiral::app {

class AllTerminalsView;
class AnnotatedGridModel;
class DailyChart;
class DayFilterModel;
class NumberingView;

class MonthCloseTabs : public QObject {
    Q_OBJECT
public:
    struct Widgets {
        QTabWidget* pages;                 // the window's page control: the new tabs go there
        QTableView* summaryView;           // StringGrid1
        QAbstractItemModel* summaryModel;
        QTableView* comparisonView;        // StringGrid2
        QAbstractItemModel* comparisonModel;
        QLabel* xmlWithoutCancelled;       // value beside "XML sem canceladas:"
    };

    MonthCloseTabs(const Widgets& widgets, const FormatSettings& fs, QObject* parent = nullptr);

    // Shows a completed comparison and its month-close findings; nullptr clears everything.
    void showComparison(const reconcile::Reconciliation* result, const report::MonthCloseView& findings);
    void clear() { showComparison(nullptr, {}); }
    // A folder just loaded, before any comparison: its cancelled documents (by the event files
    // found beside them) and the XML total without them; the comparison's views are cleared.
    void showLoad(const reconcile::FolderLoad& load);

    DailyChart* chart() const { return chart_; }
    NumberingView* numbering() const { return numbering_; }
    AllTerminalsView* allTerminals() const { return allTerminals_; }
    QWidget* allTerminalsTab() const;
    // One of the tabs this object added to the page control.
    bool isOwnTab(const QWidget* page) const;
    AnnotatedGridModel* situationModel() const { return situation_; }
    AnnotatedGridModel* contingencyModel() const { return contingency_; }
    DayFilterModel* dayFilter() const { return dayFilter_; }
    QWidget* chartTab() const { return chartTab_; }
    QWidget* numberingTab() const { return numberingTab_; }
    QTableView* chartGrid() const { return chartGrid_; }

    static constexpr const char* kCancelled = "Cancelada";
    static constexpr const char* kContingency = "Contingência";

private:
    Widgets w_;
    const FormatSettings& fs_;
    AnnotatedGridModel* situation_ = nullptr;
    AnnotatedGridModel* contingency_ = nullptr;
    DayFilterModel* dayFilter_ = nullptr;
    DailyChart* chart_ = nullptr;
    NumberingView* numbering_ = nullptr;
    AllTerminalsView* allTerminals_ = nullptr;
    QWidget* chartTab_ = nullptr;
    QWidget* numberingTab_ = nullptr;
    QTableView* chartGrid_ = nullptr;
};

} // namespace quiral::app
