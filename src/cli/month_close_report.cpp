/*
 * Writes the month-close text sections and the report over every terminal as ';'-joined rows under
 * bracketed headings. printMonthCloseSections prints cancelled documents, numbering and
 * contingency documents in that order, each skipped when it has nothing to show. printAllTerminals
 * prints one line per terminal, the unattributed documents and the file notes, and then the full
 * detail of each terminal read without error. printTerminalDetail reuses the shared section names,
 * printTotals and printMonthCloseSections, with the terminal's name and " - " as heading prefix.
 */
#include "cli/month_close_report.h"

#include <ostream>
#include <vector>

#include "cli/report_printer.h"
#include "reconcile/result_text.h"

namespace quiral::cli {
namespace {

using reconcile::Reconciliation;

// Amounts get exactly two decimals and counts none, both through formatFloat and the separators of
// fs; 1234.5 gives "1234.50".
std::string amount(Money value, const FormatSettings& fs) { return formatFloat("####0.00", value, fs); }
std::string count(std::int64_t value, const FormatSettings& fs) { return formatFloat("####0", value, fs); }

// Cells joined by ';' with no trailing separator; an empty vector prints only the line break.
void printRow(const std::vector<std::string>& cells, std::ostream& out) {
    for (std::size_t i = 0; i < cells.size(); ++i) {
        if (i > 0) out << ';';
        out << cells[i];
    }
    out << '\n';
}

void printCancelled(const Reconciliation& r, const FormatSettings& fs, std::ostream& out, const std::string& prefix) {
    const auto& c = r.monthClose.cancellations;
    // The section is skipped only when there are neither cancelled documents nor cancelled keys
    // without a document.
    if (c.cancelled.empty() && c.cancelledKeysWithoutDocument.empty()) return;
    out << '[' << prefix << "Canceladas]\n";
    printRow({"NFCe", "Chave", "Vr XML", "Evento", "Data do evento", "Protocolo"}, out);
    // One row per cancelled document: number, access key, XML amount, event type, event time and
    // protocol.
    for (const auto& doc : c.cancelled)
        printRow({reconcile::nineDigitNumber(static_cast<std::int32_t>(doc.number), fs), doc.key, amount(doc.total, fs),
                  std::to_string(doc.tpEvento), reconcile::dateTimeText(doc.dhEvento, fs), doc.nProt},
                 out);
    // A cancelled key with no document has a two-cell row, the label and the key.
    for (const auto& key : c.cancelledKeysWithoutDocument) printRow({"Cancelada sem XML", key}, out);
    // The two totals follow the rows: the XML total, then the XML total without the cancelled
    // documents.
    printRow({"Total NFCe xml", amount(c.xmlTotal, fs)}, out);
    printRow({reconcile::kXmlWithoutCancelledCaption, amount(c.xmlTotalWithoutCancelled, fs)}, out);
}

void printNumbering(const Reconciliation& r, const FormatSettings& fs, std::ostream& out, const std::string& prefix) {
    bool any = false;
    // The section appears only when some series has a gap or a voided number that was used.
    for (const auto& series : r.monthClose.gaps) any = any || !series.gaps.empty() || !series.voidedButUsed.empty();
    if (!any) return;
    out << '[' << prefix << "Numeração]\n";
    printRow({"Série", "Menor", "Maior", "De", "Até", "Quantidade", "Situação"}, out);
    for (const auto& series : r.monthClose.gaps) {
        // Each row repeats the series and its lowest and highest numbers, so every row stands
        // alone.
        const std::string s = std::to_string(series.series);
        const std::string lowest = count(series.lowest, fs), highest = count(series.highest, fs);
        // A gap row gives its first and last numbers and their count; a Voided gap reads
        // "Inutilizada", any other kind "Faltando".
        for (const auto& gap : series.gaps)
            printRow({s, lowest, highest, count(gap.first, fs), count(gap.last, fs), count(gap.count(), fs),
                      gap.kind == month_close::GapKind::Voided ? "Inutilizada" : "Faltando"},
                     out);
        // A voided number that was used shows as a range of that one number with count "1".
        for (auto number : series.voidedButUsed)
            printRow({s, lowest, highest, count(number, fs), count(number, fs), "1", "Inutilizada e usada"}, out);
    }
}

void printContingency(const Reconciliation& r, const FormatSettings& fs, std::ostream& out, const std::string& prefix) {
    const auto& f = r.monthClose;
    // No contingency documents means no section, and no period difference line either.
    if (f.contingency.notes.empty()) return;
    out << '[' << prefix << "Contingência]\n";
    printRow({"NFCe", "Chave", "Vr XML", "Emissão", "Autorização", "Após o fim do período"}, out);
    for (const auto& note : f.contingency.notes)
        printRow({reconcile::nineDigitNumber(static_cast<std::int32_t>(note.number), fs), note.key,
                  amount(note.total, fs), reconcile::dateTimeText(note.dhEmi, fs),
                  reconcile::dateTimeText(note.dhRecbto, fs), note.crossesPeriodEnd ? "Sim" : "Não"},
                 out);
    // The total of the documents authorised after the period's end comes before the period
    // difference, so a reader can compare them.
    printRow({"Total após o fim do período", amount(f.contingency.crossingTotal, fs)}, out);
    printRow({"Diferença do período", amount(f.periodDifference, fs)}, out);
    // The explaining line is printed only when the month close marked the difference as explained
    // by contingency.
    if (f.differenceExplainedByContingency) out << reconcile::kExplainedByContingency << '\n';
}

void printTerminalDetail(const reconcile::TerminalReconciliation& t, const FormatSettings& fs, std::ostream& out) {
    const Reconciliation& r = t.result;
    const std::string prefix = t.terminal.name + " - ";
    out << '[' << prefix << kSummarySection << "]\n";
    // The titles are copied from the title array into a vector of cells for printRow.
    printRow({reconcile::kSummaryTitles.begin(), reconcile::kSummaryTitles.end()}, out);
    for (std::size_t i = 0; i < r.summary.size(); ++i) {
        // The lookups may be fewer than the summary rows; rows past their end get no lookup.
        const auto cells = reconcile::summaryCells(r.summary[i], i < r.lookups.size() ? &r.lookups[i] : nullptr, fs);
        printRow({cells.begin(), cells.end()}, out);
    }
    out << '[' << prefix << kLedgerSection << "]\n";
    printRow({reconcile::kLedgerTitles.begin(), reconcile::kLedgerTitles.end()}, out);
    for (const auto& row : r.ledger) {
        // Ledger cells take the whole summary as well as the row.
        const auto cells = reconcile::ledgerCells(row, r.summary, fs);
        printRow({cells.begin(), cells.end()}, out);
    }
    out << '[' << prefix << kTotalsSection << "]\n";
    // compared is true, so every total shows its computed text rather than the starting one.
    printTotals(r.totals, true, fs, out);
    out << '[' << prefix << kLogSection << "]\n";
    for (const auto& line : r.log) out << reconcile::logLineText(line, fs) << '\n';
    // The prefix carries the terminal's name into the month-close headings too.
    printMonthCloseSections(r, fs, out, prefix);
}

} // namespace

// Fixed order: cancelled, numbering, contingency.
void printMonthCloseSections(const Reconciliation& r, const FormatSettings& fs, std::ostream& out,
                             const std::string& prefix) {
    printCancelled(r, fs, out, prefix);
    printNumbering(r, fs, out, prefix);
    printContingency(r, fs, out, prefix);
}

void printAllTerminals(const reconcile::AllTerminalsReconciliation& all, const FormatSettings& fs, std::ostream& out) {
    out << "[Terminais]\n";
    printRow({"Terminal", "Vendas", "Documentos", "Total livro", "Total XML", "Diferença"}, out);
    for (const auto& t : all.terminals) {
        // A terminal that failed gets only its name and error here, and no detail sections further
        // on.
        if (t.error) {
            // The client's message on the terminal's one line.
            std::string error = *t.error;
            // Line breaks become spaces so the message stays on the terminal's one row.
            for (char& c : error)
                if (c == '\n' || c == '\r') c = ' ';
            printRow({t.terminal.name, "Erro: " + error}, out);
            continue;
        }
        const auto& totals = t.result.totals;
        // The difference is the XML total rounded to two places minus the ledger total: 251.58 in
        // the XML against 250.00 in the ledger gives "1.58".
        printRow({t.terminal.name, count(totals.sales, fs), count(totals.xml.documents, fs),
                  amount(totals.terminalTotal, fs), amount(totals.xml.invoice.roundedTo(2), fs),
                  amount(totals.xml.invoice.roundedTo(2) - totals.terminalTotal, fs)},
                 out);
    }
    if (!all.unclaimed.empty()) {
        out << "[Não atribuídos]\n";
        // The unattributed rows are indexes into all.summary; they show only the first six summary
        // columns and have no lookup.
        printRow({reconcile::kSummaryTitles.begin(), reconcile::kSummaryTitles.begin() + 6}, out);
        for (std::size_t index : all.unclaimed) {
            const auto cells = reconcile::summaryCells(all.summary[index], nullptr, fs);
            printRow({cells.begin(), cells.begin() + 6}, out);
        }
    }
    if (!all.notes.empty()) {
        out << "[Arquivos]\n";
        // File notes go out as log lines under "[Arquivos]".
        for (const auto& line : reconcile::fileNoteLines(all.notes)) out << reconcile::logLineText(line, fs) << '\n';
    }
    // The detail of every terminal comes after all the summary sections, in the terminals' order.
    for (const auto& t : all.terminals)
        if (!t.error) printTerminalDetail(t, fs, out);
}

} // namespace quiral::cli
