#pragma once

// The month-close checks of a finished reconciliation: which documents the folder's events
// cancel, the numbering gaps of each series and the documents authorised on another day.

#include <span>
#include <vector>

#include "nfe/fiscal_events.h"
#include "reconcile/pos_reader.h"
#include "reconcile/reconciliation.h"

namespace quiral::reconcile {

// Fills out.monthClose from the summary, the period's ledger keys (PosReader::periodSales), the
// folder's events and voidings and the period total, and adds the month-close log lines after
// the others: one "NFC-e cancelada" per cancelled document, one line per document authorised
// on another day, and "Diferença explicada por contingência" when it applies. The numbering
// takes the documents issued in the period (or, without an emission date, authorised in it)
// and the ledger's numbers, each in the series of its key.
void addMonthCloseFindings(Reconciliation& out, std::span<const nfe::FiscalEvent> events,
                           std::span<const nfe::NumberVoiding> voidings, const std::vector<SaleKeyRow>& ledgerKeys);

} // namespace quiral::reconcile
