#include "cli/report_printer.h"

#include <ostream>
#include <string>
#include <utility>

#include "reconcile/result_text.h"

namespace quiral::cli {
namespace {

using reconcile::ComparisonOutcome;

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
    printRow(reconcile::kSummaryTitles, out);
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const reconcile::LookupResult* lookup = lookups && i < lookups->size() ? &(*lookups)[i] : nullptr;
        printRow(reconcile::summaryCells(rows[i], lookup, fs), out);
    }
}

// The value labels of the report, in the order printed; a label the run did not reach keeps
// the text the page starts with.
struct Labels {
    std::string LBContXML, LBContBD, LBContDif, LBTotNFCe, LBTotalLivroSaida, LBDifXMLxLivro, LBTotalNFCeBD,
        LBQtde, LBToltalNFCe, Lbdesc, LBTot_5102, LBTot_5405, Label3, Label22, Label15, Label18, Label23;
    std::string LBNomeTerminal = "TERMINAL";
    bool Panel2Visible = true;
    bool Label21Visible = false;
    bool Label23Visible = false;

    explicit Labels(const FormatSettings& fs) {
        const std::string zero = reconcile::countText(0, fs);
        const std::string none = reconcile::amountText(Money(), fs);
        LBContXML = LBContBD = LBContDif = LBQtde = zero;
        LBTotNFCe = LBTotalLivroSaida = LBDifXMLxLivro = LBTotalNFCeBD = LBToltalNFCe = Lbdesc = LBTot_5102 =
            LBTot_5405 = Label3 = Label22 = Label15 = Label18 = Label23 = none;
    }

    void print(std::ostream& out) const {
        const std::pair<const char*, const std::string*> texts[] = {
            {"LBContXML", &LBContXML}, {"LBContBD", &LBContBD}, {"LBContDif", &LBContDif},
            {"LBTotNFCe", &LBTotNFCe}, {"LBTotalLivroSaida", &LBTotalLivroSaida},
            {"LBDifXMLxLivro", &LBDifXMLxLivro}, {"LBTotalNFCeBD", &LBTotalNFCeBD}, {"LBQtde", &LBQtde},
            {"LBToltalNFCe", &LBToltalNFCe}, {"Lbdesc", &Lbdesc}, {"LBTot_5102", &LBTot_5102},
            {"LBTot_5405", &LBTot_5405}, {"Label3", &Label3}, {"Label22", &Label22}, {"Label15", &Label15},
            {"Label18", &Label18}, {"Label23", &Label23}, {"LBNomeTerminal", &LBNomeTerminal},
        };
        out << "[Labels]\n";
        for (const auto& [name, text] : texts) out << name << '=' << *text << '\n';
        out << "Panel2.Visible=" << (Panel2Visible ? "true" : "false") << '\n'
            << "Label21.Visible=" << (Label21Visible ? "true" : "false") << '\n'
            << "Label23.Visible=" << (Label23Visible ? "true" : "false") << '\n';
    }
};

} // namespace

void printFolderSummary(const reconcile::FolderLoad& load, const FormatSettings& fs, std::ostream& out) {
    printSummaryRows(load.rows, nullptr, fs, out);
    const reconcile::XmlTotalsTexts totals = reconcile::xmlTotalsTexts(load.totals, fs);
    out << "LBContXML=" << totals.documents << "\n"
        << "LBTotNFCe=" << totals.invoice << "\n"
        << "Lbdesc=" << totals.discount << "\n"
        << "LBTot_5102=" << totals.value5102 << "\n"
        << "LBTot_5405=" << totals.value5405 << "\n";
}

void printComparisonReport(const ComparisonOutcome& outcome, const FormatSettings& fs, std::ostream& out) {
    const bool completed = outcome.end == ComparisonOutcome::End::Completed;
    const reconcile::Reconciliation& result = outcome.result;

    out << "[StringGrid1]\n";
    if (completed) printSummaryRows(result.summary, &result.lookups, fs, out);
    else printSummaryRows(outcome.reload ? outcome.reload->rows : std::vector<reconcile::SummaryRow>{}, nullptr, fs, out);

    out << "[StringGrid2]\n";
    printRow(reconcile::kLedgerTitles, out);
    if (completed)
        for (const auto& row : result.ledger) printRow(reconcile::ledgerCells(row, result.summary, fs), out);

    Labels labels(fs);
    int xmlDocuments = 0;
    if (outcome.reload) {
        const reconcile::XmlTotalsTexts xml = reconcile::xmlTotalsTexts(outcome.reload->totals, fs);
        labels.LBContXML = xml.documents;
        labels.LBTotNFCe = xml.invoice;
        labels.Lbdesc = xml.discount;
        labels.LBTot_5102 = xml.value5102;
        labels.LBTot_5405 = xml.value5405;
        xmlDocuments = outcome.reload->totals.documents;
    }
    if (completed) {
        const reconcile::ReconciliationTotals& totals = result.totals;
        const reconcile::ReconciliationTotalsTexts t = reconcile::reconciliationTotalsTexts(totals, xmlDocuments, fs);
        labels.LBTotalNFCeBD = t.lookupTotal;
        labels.LBContBD = t.sales;
        labels.LBContDif = t.salesMinusDocuments;
        labels.LBTotalLivroSaida = t.ledgerTotal;
        labels.LBDifXMLxLivro = t.ledgerDifference;
        labels.Label3 = t.discountTotal;
        labels.Label22 = t.discountShareTotal;
        labels.Label15 = t.ledgerTotal;
        labels.Label18 = t.matchedXmlTotal;
        if (totals.ledgerTotal != totals.matchedXmlTotal) {
            labels.Label21Visible = labels.Label23Visible = true;
            labels.Label23 = t.ledgerDifference;
        }
        labels.LBNomeTerminal = result.terminal.name;
        labels.LBToltalNFCe = t.terminalTotal;
        labels.LBQtde = t.terminals;
    }
    labels.print(out);

    out << "[Memo1]\n";
    if (completed) {
        for (const auto& line : result.log) out << reconcile::logLineText(line, fs) << '\n';
    } else if (outcome.reload) {
        for (const auto& line : reconcile::fileNoteLines(outcome.reload->notes))
            out << reconcile::logLineText(line, fs) << '\n';
    }
}

} // namespace quiral::cli
