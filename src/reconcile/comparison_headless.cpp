/*
 * Runs the NFC-e comparison without a window and prints its result as sectioned text.
 * runHeadlessComparison resolves the ERP database name, connects, and picks the terminal by name.
 * It then drives NfcePage and NfceComparison through the page's own calls, and
 * printComparisonReport writes the page's two grids, labels, visibility flags and memo. The return
 * value is a process exit code: 0 only for a completed run, and 1 for every failure or cancel.
 */
#include "reconcile/comparison_headless.h"

#include <ostream>

#include "db/erp_session.h"
#include "reconcile/result_text.h"
#include "core/format_settings.h"
#include "core/ini_file.h"
#include "core/text_helpers.h"
#include "reconcile/nfce_comparison.h"
#include "reconcile/stream_page_ui.h"

namespace quiral::reconcile {
namespace {

void printGrid(const StringGrid& grid, std::ostream& out) {
    // Each grid row becomes one line with its cells joined by ';'. cell takes the column before
    // the row.
    for (int r = 0; r < grid.rowCount(); ++r) {
        for (int c = 0; c < grid.colCount(); ++c) {
            if (c > 0) out << ';';
            out << grid.cell(c, r);
        }
        out << '\n';
    }
}

} // namespace

void printComparisonReport(const NfcePage& page, std::ostream& out) {
    out << "[StringGrid1]\n";
    printGrid(page.StringGrid1, out);
    out << "[StringGrid2]\n";
    printGrid(page.StringGrid2, out);
    const NfcePageLabels& l = page.labels;
    // This list fixes the order of the [Labels] lines.
    const std::pair<const char*, const std::string*> labels[] = {
        {"LBContXML", &l.LBContXML}, {"LBContBD", &l.LBContBD}, {"LBContDif", &l.LBContDif},
        {"LBTotNFCe", &l.LBTotNFCe}, {"LBTotalLivroSaida", &l.LBTotalLivroSaida},
        {"LBDifXMLxLivro", &l.LBDifXMLxLivro}, {"LBTotalNFCeBD", &l.LBTotalNFCeBD}, {"LBQtde", &l.LBQtde},
        {"LBToltalNFCe", &l.LBToltalNFCe}, {"Lbdesc", &l.Lbdesc}, {"LBTot_5102", &l.LBTot_5102},
        {"LBTot_5405", &l.LBTot_5405}, {"Label3", &l.Label3}, {"Label22", &l.Label22}, {"Label15", &l.Label15},
        {"Label18", &l.Label18}, {"Label23", &l.Label23}, {"LBNomeTerminal", &l.LBNomeTerminal},
    };
    out << "[Labels]\n";
    for (const auto& [name, text] : labels) out << name << '=' << *text << '\n';
    out << "Panel2.Visible=" << (l.Panel2Visible ? "true" : "false") << '\n'
        << "Label21.Visible=" << (l.Label21Visible ? "true" : "false") << '\n'
        << "Label23.Visible=" << (l.Label23Visible ? "true" : "false") << '\n';
    out << "[Memo1]\n";
    for (const auto& line : page.Memo1) out << line << '\n';
}

int runHeadlessComparison(const HeadlessComparisonOptions& options, std::ostream& out, std::ostream& err,
                          CancelToken* cancel) {
    const IniFile settings(options.settingsFile);
    // A database given in the options overrides the DADOS/Caminho_Dados entry of the settings
    // file. A blank name stops before any connection is tried.
    const std::string erpName = options.erpDatabase ? *options.erpDatabase : settings.readString("DADOS", "Caminho_Dados");
    if (Trim(erpName).empty()) {
        err << "Não foi possível conectar no Banco!\n";
        return 1;
    }
    db::ErpSession erp(options.credentials);
    erp.connection().setDatabaseName(erpName);
    std::vector<db::Terminal> terminals;
    try {
        erp.connection().connect();
        terminals = erp.activeTerminals();
    } catch (const std::exception& e) {
        // A failed connection and a failed terminal query give the same message, followed by the
        // exception text.
        err << "Não foi possível conectar no Banco!\n" << e.what() << "\n";
        return 1;
    }
    std::optional<db::Terminal> terminal;
    for (const auto& t : terminals)
        if (Trim(t.name) == Trim(options.terminal)) {
            terminal = t;
            break;
        }
    if (!terminal) {
        err << "Terminal não encontrado: " << options.terminal << "\n";
        return 1;
    }

    const FormatSettings fs = FormatSettings::brazilian();
    StreamPageUi ui(err);
    NfcePage page(fs, settings, ui);
    page.TabSheet2Show();
    // The folder path is set before ListarPasta is called, and the dates are set before
    // Button3Click.
    page.Edit1 = options.folder.string();
    page.ListarPasta();
    page.DTi = options.from;
    page.DTf = options.to;
    NfceComparison comparison(page, erp, cancel);
    comparison.terminal = terminal;
    comparison.Button3Click();
    // cancel may be null. A cancelled run prints no report.
    if (cancel && cancel->stopRequested()) {
        err << kCancelledText << "\n";
        return 1;
    }
    printComparisonReport(page, out);
    // The completed callback gets the result only after a completed run, even though the report is
    // printed either way.
    if (comparison.lastRunCompleted && options.completed) {
        std::string companyName;
        try {
            if (const auto company = erp.company()) companyName = company->name;
        } catch (const std::exception&) {
            // The report names no company rather than failing.
        }
        options.completed(comparison.result, companyName);
    }
    return comparison.lastRunCompleted ? 0 : 1;
}

} // namespace quiral::reconcile
