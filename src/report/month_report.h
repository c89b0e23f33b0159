#pragma once

// The accountant's report of one comparison as plain texts: the period, the company and the
// terminal, the totals and the summary strip, every difference, the cancelled documents, the
// numbering gaps, the contingency notes and the daily totals. The PDF writer lays it out.

#include <span>
#include <string>
#include <vector>

#include "core/format_settings.h"
#include "month_close/cancellations.h"
#include "month_close/contingency.h"
#include "month_close/numbering_gaps.h"
#include "reconcile/daily_totals.h"
#include "reconcile/reconciliation.h"

namespace quiral::report {

struct ReportField {
    std::string caption;
    std::string value;
    bool alert = false;  // shown in red
};

struct ReportTable {
    struct Group {
        std::string caption;
        int firstColumn = 0;
        int lastColumn = 0;
    };
    std::string title;
    std::vector<Group> groups;            // captions over runs of columns (may be empty)
    std::vector<std::string> columns;
    std::vector<int> widths;              // relative widths, one per column
    std::vector<bool> rightAligned;       // one per column
    std::vector<std::vector<std::string>> rows;
    std::vector<bool> alertRows;          // one per row: drawn in red
    std::string emptyText;                // shown when there is no row
    std::vector<std::string> notes;       // lines under the table
};

struct MonthReport {
    std::string title;
    std::vector<ReportField> header;  // company, CNPJ, terminal, period, issue time
    std::vector<ReportField> totals;  // the page's counters and totals
    std::vector<ReportField> strip;   // the summary strip
    std::vector<std::string> notes;   // conclusions in a sentence each
    reconcile::DailyTotals daily;
    std::vector<ReportTable> tables;
};

// The month-close findings of a run as the report reads them.
struct MonthCloseView {
    const month_close::CancellationResult* cancellations = nullptr;
    std::span<const month_close::SeriesGaps> gaps;
    const month_close::ContingencyResult* contingency = nullptr;
    bool differenceExplainedByContingency = false;
};

struct MonthReportInput {
    const reconcile::Reconciliation* result = nullptr;  // a completed run
    MonthCloseView findings;
    std::string companyName;
    std::string issuedAt;  // date and time the report is made, as text
};

inline constexpr const char* kReportTitle = "Relatório de conferência NFC-e";

// The month-close findings a completed run carries.
MonthCloseView findingsOf(const reconcile::Reconciliation& result);

// The report's input for a completed run, its month-close findings included.
MonthReportInput reportInputFor(const reconcile::Reconciliation& result, std::string companyName,
                                std::string issuedAt);

// Throws std::invalid_argument without a result.
MonthReport buildMonthReport(const MonthReportInput& input, const FormatSettings& fs);

// "dd/mm/yyyy hh:nn" in the operator's formats; empty for a date-time that is not given.
std::string dateTimeText(const DateTime& value, const FormatSettings& fs);
// The local date and time now, as dateTimeText gives it.
std::string nowText(const FormatSettings& fs);

} // namespace quiral::report
