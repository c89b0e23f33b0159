/*
 * Prints the text form of a folder load and of a comparison run: sections under bracketed names,
 * rows as ';'-joined cells, totals as key=text lines. printComparisonReport chooses, section by
 * section, between the completed run's result and the folder reload, so a run that stopped early
 * still prints every heading, with the reload's rows or nothing, and the starting texts of the
 * totals it did not reach. printFolderSummary and the three-part printFolderTitles, printFolderRow
 * and printFolderTotals give the same output, the latter for rows printed one at a time.
 * reportFileNotes writes to the error stream, not to the report.
 */
#include "cli/report_printer.h"

#include <ostream>
#include <string>

#include "reconcile/result_text.h"
#include "reconcile/total_fields.h"

namespace quiral::cli {
namespace {

using reconcile::ComparisonOutcome;

// Accepts any iterable of streamable cells, so title arrays and vectors of cell strings share it.
template <typename Cells>
void printRow(const Cells& cells, std::ostream& out) {
    bool first = true;
    for (const auto& cell : cells) {
        if (!first) out << ';';
        out << cell;
        first = false;
    }
    out << '\n';
}

void printSummaryRows(const std::vector<reconcile::SummaryRow>& rows,
                      const std::vector<reconcile::LookupResult>* lookups, const FormatSettings& fs,
                      std::ostream& out) {
    out << '[' << kSummarySection << "]\n";
    printRow(reconcile::kSummaryTitles, out);
    for (std::size_t i = 0; i < rows.size(); ++i) {
        // Lookups are optional: a null pointer, or a row past the end of the list, gives the row
        // no lookup.
        const reconcile::LookupResult* lookup = lookups && i < lookups->size() ? &(*lookups)[i] : nullptr;
        printRow(reconcile::summaryCells(rows[i], lookup, fs), out);
    }
}

void printXmlTotals(const reconcile::XmlTotals& xml, const FormatSettings& fs, std::ostream& out) {
    out << '[' << kTotalsSection << "]\n";
    // Totals are built from the XML alone, so only fields whose source is the folder load are
    // printed; the rest need a comparison.
    const reconcile::ReconciliationTotals totals = reconcile::folderTotals(xml);
    for (const auto& field : reconcile::kTotalFields)
        if (field.source == reconcile::TotalSource::FolderLoad)
            out << field.key << '=' << reconcile::totalText(field, totals, fs) << '\n';
}

void printAuthenticity(const std::vector<reconcile::SummaryRow>& rows, std::ostream& out) {
    out << '[' << kAuthenticitySection << "]\n";
    // Rows without an authenticity result are left out of the section.
    for (const auto& row : rows)
        if (row.authenticity) printAuthenticityLine(row.chNFe, *row.authenticity, out);
}

// A field of a line: no separator and no line break inside.
std::string oneField(std::string text) {
    for (char& c : text) {
        // ';' becomes ',' and CR or LF a space, so a name or detail can neither split a field nor
        // start a new line.
        if (c == ';') c = ',';
        if (c == '\n' || c == '\r') c = ' ';
    }
    return text;
}

} // namespace

void printAuthenticityLine(const std::string& name, const nfe::DocumentAuthenticity& document, std::ostream& out) {
    out << oneField(name) << ';' << nfe::verdictText(document.verdict());
    // The third field appears only when the detail is not empty.
    if (const std::string detail = document.detail(); !detail.empty()) out << ';' << oneField(detail);
    out << '\n';
}

void printTotals(const reconcile::ReconciliationTotals& totals, bool compared, const FormatSettings& fs,
                 std::ostream& out) {
    for (const auto& field : reconcile::kTotalFields) {
        // Unless compared, only folder-load fields are computed; every other field shows the
        // window's starting text.
        const bool reached = compared || field.source == reconcile::TotalSource::FolderLoad;
        out << field.key << '='
            << (reached ? reconcile::totalText(field, totals, fs) : reconcile::initialTotalText(field, fs)) << '\n';
    }
}

void printFolderSummary(const reconcile::FolderLoad& load, const FormatSettings& fs, std::ostream& out) {
    printSummaryRows(load.rows, nullptr, fs, out);
    printFolderTotals(load, fs, out);
}

void printFolderTitles(std::ostream& out) {
    out << '[' << kSummarySection << "]\n";
    printRow(reconcile::kSummaryTitles, out);
}

void printFolderRow(const reconcile::SummaryRow& row, const FormatSettings& fs, std::ostream& out) {
    printRow(reconcile::summaryCells(row, nullptr, fs), out);
}

void printFolderTotals(const reconcile::FolderLoad& load, const FormatSettings& fs, std::ostream& out) {
    printXmlTotals(load.totals, fs, out);
}

void printComparisonReport(const ComparisonOutcome& outcome, const FormatSettings& fs, std::ostream& out) {
    // Any end other than Completed is treated as a run that did not finish.
    const bool completed = outcome.end == ComparisonOutcome::End::Completed;
    const reconcile::Reconciliation& result = outcome.result;

    if (completed) printSummaryRows(result.summary, &result.lookups, fs, out);
    else printSummaryRows(outcome.reload ? outcome.reload->rows : std::vector<reconcile::SummaryRow>{}, nullptr, fs, out);

    out << '[' << kLedgerSection << "]\n";
    printRow(reconcile::kLedgerTitles, out);
    // An unfinished run prints the ledger title row with no rows.
    if (completed)
        for (const auto& row : result.ledger) printRow(reconcile::ledgerCells(row, result.summary, fs), out);

    // Unfinished runs start from default totals; the reload's XML totals replace the XML part
    // whenever there is a reload, even after a completed run.
    reconcile::ReconciliationTotals totals = completed ? result.totals : reconcile::ReconciliationTotals{};
    if (outcome.reload) totals.xml = outcome.reload->totals;
    out << '[' << kTotalsSection << "]\n";
    printTotals(totals, completed, fs, out);
    // "TERMINAL" stands in the terminal line when the run did not complete.
    out << "terminal=" << (completed ? result.terminal.name : std::string("TERMINAL")) << '\n';

    out << '[' << kLogSection << "]\n";
    if (completed) {
        for (const auto& line : result.log) out << reconcile::logLineText(line, fs) << '\n';
    } else if (outcome.reload) {
        for (const auto& line : reconcile::fileNoteLines(outcome.reload->notes))
            out << reconcile::logLineText(line, fs) << '\n';
    }
    // Authenticity follows the same choice of rows as the summary section.
    printAuthenticity(completed ? result.summary
                                : (outcome.reload ? outcome.reload->rows : std::vector<reconcile::SummaryRow>{}),
                      out);
}

void reportFileNotes(const std::vector<reconcile::FileNote>& notes, const FormatSettings& fs, std::ostream& err) {
    // One invalid-file line for each rejected note, all before the per-file lines.
    for (const auto& note : notes)
        if (note.kind == reconcile::FileNote::Kind::Rejected) err << reconcile::kInvalidFileText << "\n";
    // A document that is not authentic is no fault of reading: its verdict is in [Autenticidade].
    for (const auto& line : reconcile::fileNoteLines(notes))
        if (line.kind != reconcile::LogLine::Kind::DocumentNotAuthentic) err << reconcile::logLineText(line, fs) << "\n";
}

} // namespace quiral::cli
