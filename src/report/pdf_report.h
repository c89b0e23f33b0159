#pragma once

// The accountant's report as a PDF file, drawn with Qt's own PDF writer. Needs QtGui; a
// program without a Qt application of its own gets a window-less one for the writing.

#include <filesystem>

#include "core/format_settings.h"
#include "reconcile/daily_totals.h"
#include "reconcile/run_control.h"
#include "report/month_report.h"

class QPainter;
class QRectF;

namespace quiral::report {

// Writes `report` on A4 landscape pages. The file appears only once it is complete (an
// existing one is then replaced). Throws std::runtime_error with the reason in Portuguese, and
// reconcile::Cancelled when `cancel` asks for a stop (no file then).
void writeMonthReportPdf(const MonthReport& report, const std::filesystem::path& file, const FormatSettings& fs,
                         const reconcile::CancelToken* cancel = nullptr);

// The bar chart of the daily totals: XML without cancelled documents beside the ledger, per
// day, the days that differ in red.
void paintDailyChart(QPainter& painter, const QRectF& area, const reconcile::DailyTotals& daily,
                     const FormatSettings& fs);

} // namespace quiral::report
