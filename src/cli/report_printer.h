#pragma once

// The command-line tool's printers of a folder load and of a comparison run. They print the
// sections the NFC-e page would show after the same command on a page just opened, with the
// texts of reconcile/result_text.h.

#include <iosfwd>

#include "core/format_settings.h"
#include "reconcile/comparison_run.h"
#include "reconcile/folder_load.h"

namespace quiral::cli {

// The summary grid (title row, then one row per document, cells joined by ';') and the load's
// totals: LBContXML, LBTotNFCe, Lbdesc, LBTot_5102 and LBTot_5405 as "Name=text".
void printFolderSummary(const reconcile::FolderLoad& load, const FormatSettings& fs, std::ostream& out);

// "[StringGrid1]" and "[StringGrid2]" (one line per row, title row first, cells joined by
// ';'), "[Labels]" (Name=text, then the visibility of Panel2, Label21 and Label23) and
// "[Memo1]" of a run that was not cancelled.
void printComparisonReport(const reconcile::ComparisonOutcome& outcome, const FormatSettings& fs, std::ostream& out);

} // namespace quiral::cli
