#pragma once

// The command-line tool's printers of a folder load and of a comparison run. Sections and keys
// are named by what they hold, in the operator's language; the cells and numbers are the
// texts the window shows (reconcile/result_text.h, reconcile/total_fields.h).
//
//   [Resumo XML]    the XML documents, one line per document, cells joined by ';'
//   [Livro x XML]   the sales of the period beside their documents
//   [Totais]        key=text for each total of reconcile/total_fields.h, then terminal=NAME
//   [Registro]      the log of the run
//   [Autenticidade] the authenticity verdict of each document checked: FILE;VERDICT[;DETAIL]
//                   (verify) or ACCESS KEY;VERDICT[;DETAIL] (compare)

#include <iosfwd>
#include <string>
#include <vector>

#include "core/format_settings.h"
#include "reconcile/comparison_run.h"
#include "reconcile/folder_load.h"

namespace quiral::cli {

enum class OutputFormat { Text, Json };

inline constexpr const char* kSummarySection = "Resumo XML";
inline constexpr const char* kLedgerSection = "Livro x XML";
inline constexpr const char* kTotalsSection = "Totais";
inline constexpr const char* kLogSection = "Registro";
inline constexpr const char* kAuthenticitySection = "Autenticidade";

// "[Autenticidade]": one line per document, its verdict and the detail when there is one; the
// fields hold no ';' or line break.
void printAuthenticityLine(const std::string& name, const nfe::DocumentAuthenticity& document, std::ostream& out);

// "[Resumo XML]" and "[Totais]" with the totals of the XML documents (the verdicts are in the
// JSON document and in verify: readers of this text take every line with cells for a row).
void printFolderSummary(const reconcile::FolderLoad& load, const FormatSettings& fs, std::ostream& out);
// The same in three parts, for rows printed as the load gives them: the section and title
// row, one row, the "[Totais]" section.
void printFolderTitles(std::ostream& out);
void printFolderRow(const reconcile::SummaryRow& row, const FormatSettings& fs, std::ostream& out);
void printFolderTotals(const reconcile::FolderLoad& load, const FormatSettings& fs, std::ostream& out);

// "[Resumo XML]", "[Livro x XML]", "[Totais]", "[Registro]" and "[Autenticidade]" of a run that was not cancelled;
// what the run did not reach shows as on a page just opened.
void printComparisonReport(const reconcile::ComparisonOutcome& outcome, const FormatSettings& fs, std::ostream& out);

// Every total of the table as key=text; those of a comparison show the window's starting
// text unless `compared`.
void printTotals(const reconcile::ReconciliationTotals& totals, bool compared, const FormatSettings& fs,
                 std::ostream& out);

// The files a load could not read, as the summary reports them: "Arquivo NFe Inválido" for
// each file the reader rejects, then one line per file with its name and the reason. Documents
// that are not authentic are left to "[Autenticidade]".
void reportFileNotes(const std::vector<reconcile::FileNote>& notes, const FormatSettings& fs, std::ostream& err);

} // namespace quiral::cli
