#pragma once

// What a month's close still asks of a reconciliation: the cancelled documents, the gaps in
// the numbering of each series and the documents authorised on another day than they were
// issued.

#include <vector>

#include "month_close/cancellations.h"
#include "month_close/contingency.h"
#include "month_close/numbering_gaps.h"

namespace quiral::reconcile {

struct MonthCloseFindings {
    // DocumentTotal / CancelledDocument::document index == index into Reconciliation::summary.
    month_close::CancellationResult cancellations;
    // The series of the terminal's documents in the period, ascending.
    std::vector<month_close::SeriesGaps> gaps;
    // ContingencyNote::document == index into Reconciliation::summary.
    month_close::ContingencyResult contingency;
    // The XML total without the cancelled documents less the terminal's period total, in cents.
    Money periodDifference;
    bool differenceExplainedByContingency = false;
};

} // namespace quiral::reconcile
