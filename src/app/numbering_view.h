#pragma once

// The "Numeração" tab: for each series of the terminal's documents in the period, the runs of
// numbers between the lowest and the highest that are in neither the XML folder nor the sales
// ledger, each one missing or voided (inutilizada).

#include <QWidget>
#include <span>

#include "core/format_settings.h"
#include "month_close/numbering_gaps.h"

class QLabel;
class QTableWidget;

namespace quiral::app {

class NumberingView : public QWidget {
    Q_OBJECT
public:
    explicit NumberingView(const FormatSettings& fs, QWidget* parent = nullptr);

    void showGaps(std::span<const month_close::SeriesGaps> gaps);
    // No comparison to show.
    void clearGaps();

    QTableWidget* table() const { return table_; }
    QLabel* summary() const { return summary_; }

    static constexpr const char* kMissing = "Faltando";
    static constexpr const char* kVoided = "Inutilizada";

private:
    const FormatSettings& fs_;
    QLabel* summary_ = nullptr;
    QTableWidget* table_ = nullptr;
};

} // namespace quiral::app
