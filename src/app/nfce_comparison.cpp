#include "app/nfce_comparison.h"

#include <functional>
#include <future>
#include <system_error>
#include <vector>

#include "app/busy_flag.h"
#include "core/text_helpers.h"
#include "reconcile/result_text.h"

namespace quiral::app {

using reconcile::CancelToken;
using reconcile::ComparisonInput;
using reconcile::ComparisonOutcome;
using reconcile::FileNote;
using reconcile::kCancelledText;
using reconcile::kLedgerColumns;
using reconcile::LedgerCells;
using reconcile::ProgressSink;
using reconcile::ReconciliationTotals;

namespace {

// The page's window as a run's progress: status texts, counts and message pumping.
class PageProgress : public ProgressSink {
public:
    explicit PageProgress(NfcePageUi& ui) : ui_(ui) {}
    void report(const std::string& status, int done, int total) override {
        ui_.Status(status);
        ui_.Progress(done, total);
        ui_.ProcessMessages();
    }

private:
    NfcePageUi& ui_;
};

std::vector<LedgerCells> formatLedger(const reconcile::Reconciliation& result, const FormatSettings& fs) {
    std::vector<LedgerCells> cells;
    cells.reserve(result.ledger.size());
    for (const auto& row : result.ledger) cells.push_back(reconcile::ledgerCells(row, result.summary, fs));
    return cells;
}

// The ledger's cells, formatted on a thread of their own while the window thread writes the
// summary grid. When no thread can be started they are formatted when asked for.
std::future<std::vector<LedgerCells>> formatLedgerAside(const reconcile::Reconciliation& result,
                                                        const FormatSettings& fs) {
    try {
        return std::async(std::launch::async, formatLedger, std::cref(result), std::cref(fs));
    } catch (const std::system_error&) {
        return std::async(std::launch::deferred, formatLedger, std::cref(result), std::cref(fs));
    }
}

} // namespace

NfceComparison::NfceComparison(NfcePage& page, db::ErpSession& erp, CancelToken* cancel)
    : page_(page), erp_(erp), pos_(erp.connection().credentials()), cancel_(cancel ? cancel : &ownCancel_) {}

void NfceComparison::Button3Click() {
    if (running_ || page_.loading()) return;
    BusyFlag runningFlag(running_);
    PageProgress progress(page_.ui());
    ComparisonOutcome outcome = reconcile::runComparison(prepareRun(), erp_, pos_, progress, *cancel_);
    applyOutcome(std::move(outcome));
}

ComparisonInput NfceComparison::prepareRun() {
    ComparisonInput input;
    input.reload = !Trim(page_.Edit1).empty();
    if (input.reload) input.files = page_.FileListBox1;
    input.loadWorkers = page_.loadThreads;
    input.current.rows = page_.summaryRows;
    input.emitterName = page_.state.emitterName;
    input.emitterCnpj = page_.state.emitterCnpj;
    input.from = page_.DTi;
    input.to = page_.DTf;
    input.terminal = terminal;
    runDatabase_ = terminal ? terminal->databaseName : std::string();
    runFrom_ = input.from;
    runTo_ = input.to;
    return input;
}

void NfceComparison::applyOutcome(ComparisonOutcome&& outcome) {
    using End = ComparisonOutcome::End;
    using Stage = ComparisonOutcome::Stage;
    NfcePageUi& ui = page_.ui();
    const FormatSettings& fs = page_.formatSettings();
    ui.Progress(0, 0);
    ui.Status("");
    lastRunCompleted = false;
    if (outcome.end == End::Cancelled) {
        page_.Memo1.emplace_back(kCancelledText);
        return;
    }
    // The period a run compares is the one the window opens with next time; a period that
    // cannot be stored ends the run as a failure.
    if (outcome.reached >= Stage::EmitterChecked) {
        try {
            IniFile settings = page_.settings();
            settings.writeString("NFE", "DATA_INI", formatShortDate(runFrom_, fs));
            settings.writeString("NFE", "DATA_FIN", formatShortDate(runTo_, fs));
        } catch (const std::exception& e) {
            outcome.end = End::Failed;
            outcome.message = e.what();
        }
    }

    // From here on `result` is only read, while its ledger is formatted aside.
    std::future<std::vector<LedgerCells>> ledgerText;
    if (outcome.end == End::Completed) {
        result = std::move(outcome.result);
        ledgerText = formatLedgerAside(result, fs);
    }

    std::vector<FileNote> reloadNotes;
    if (outcome.reload) {
        reloadNotes = outcome.reload->notes;
        // A completed run writes the rows again with their lookups.
        page_.applyLoad(std::move(*outcome.reload), outcome.end == End::Completed);
    }
    page_.state.emitterName = outcome.emitterName;
    page_.state.emitterCnpj = outcome.emitterCnpj;
    // The comparison grid holds the rows of this run only. A completed run sets the count
    // below, keeping the rows it can use.
    page_.StringGrid2.clearRows(1);
    if (outcome.end != End::Completed) page_.StringGrid2.setRowCount(1);
    if (outcome.company) ui.SetStatusPanel(0, outcome.company->name);
    if (outcome.reached >= Stage::EmitterChecked) {
        page_.labels.LBTotalNFCeBD = formatFloat("####0.00", Money(), fs);
        page_.Memo1.clear();
    }
    if (outcome.reached >= Stage::TerminalChosen) {
        page_.labels.LBContBD = page_.labels.LBContDif = formatFloat("####0", std::int64_t{0}, fs);
        ui.SetStatusPanel(1, runDatabase_);
    }
    if (outcome.end != End::Completed) {
        // The notes of files the reload could not read stay in the cleared log.
        if (outcome.reached >= Stage::EmitterChecked)
            for (const auto& line : reconcile::fileNoteLines(reloadNotes))
                page_.Memo1.push_back(reconcile::logLineText(line, fs));
        ui.ShowMessage(outcome.message);
        return;
    }

    const ReconciliationTotals& totals = result.totals;
    page_.showSummaryRows(&result.lookups);
    page_.labels.LBTotalNFCeBD = reconcile::amountText(totals.lookupTotal, fs);

    StringGrid& grid = page_.StringGrid2;
    std::vector<LedgerCells> ledgerCells = ledgerText.get();
    grid.setRowCount(static_cast<int>(ledgerCells.size()) + 1);
    for (std::size_t i = 0; i < ledgerCells.size(); ++i) {
        LedgerCells& cells = ledgerCells[i];
        for (int c = 0; c < kLedgerColumns; ++c)
            if (!cells[static_cast<std::size_t>(c)].empty())
                grid.setCell(c, static_cast<int>(i) + 1, std::move(cells[static_cast<std::size_t>(c)]));
    }
    for (const auto& line : result.log) page_.Memo1.push_back(reconcile::logLineText(line, fs));

    const reconcile::ReconciliationTotalsTexts texts =
        reconcile::reconciliationTotalsTexts(totals, page_.state.xmlDocumentCount, fs);
    NfcePageLabels& labels = page_.labels;
    labels.LBContBD = texts.sales;
    labels.LBContDif = texts.salesMinusDocuments;
    labels.LBTotalLivroSaida = texts.ledgerTotal;
    labels.LBDifXMLxLivro = texts.ledgerDifference;
    labels.Label3 = texts.discountTotal;
    labels.Label22 = texts.discountShareTotal;
    labels.Panel2Visible = true;
    labels.Label15 = texts.ledgerTotal;
    labels.Label18 = texts.matchedXmlTotal;
    if (totals.ledgerTotal != totals.matchedXmlTotal) {
        labels.Label21Visible = labels.Label23Visible = true;
        labels.Label23 = texts.ledgerDifference;
    }
    labels.LBNomeTerminal = result.terminal.name;
    labels.LBToltalNFCe = texts.terminalTotal;
    labels.LBQtde = texts.terminals;
    lastRunCompleted = true;
}

} // namespace quiral::app
