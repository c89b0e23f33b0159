#include "app/nfce_comparison.h"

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

ComparisonInput NfceComparison::prepareRun() const {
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
    input.settings = page_.settings();
    input.fs = page_.formatSettings();
    return input;
}

void NfceComparison::applyOutcome(ComparisonOutcome&& outcome) {
    using End = ComparisonOutcome::End;
    NfcePageUi& ui = page_.ui();
    const FormatSettings& fs = page_.formatSettings();
    ui.Progress(0, 0);
    ui.Status("");
    lastRunCompleted = false;
    if (outcome.end == End::Cancelled) {
        page_.Memo1.emplace_back(kCancelledText);
        return;
    }

    std::vector<FileNote> reloadNotes;
    if (outcome.reload) {
        reloadNotes = outcome.reload->notes;
        // A completed run writes the rows again with their lookups.
        page_.applyLoad(std::move(*outcome.reload), outcome.end == End::Completed);
    }
    page_.state.emitterName = outcome.emitterName;
    page_.state.emitterCnpj = outcome.emitterCnpj;
    // The comparison grid holds the rows of this run only.
    page_.StringGrid2.clearRows(1);
    page_.StringGrid2.setRowCount(1);
    if (outcome.companyName) ui.SetStatusPanel(0, *outcome.companyName);
    if (outcome.logCleared) {
        periodStartText = outcome.periodStartText;
        periodEndText = outcome.periodEndText;
        page_.labels.LBTotalNFCeBD = formatFloat("####0.00", Money(), fs);
        page_.Memo1.clear();
    }
    if (outcome.databaseName) {
        page_.labels.LBContBD = page_.labels.LBContDif = formatFloat("####0", std::int64_t{0}, fs);
        ui.SetStatusPanel(1, *outcome.databaseName);
    }
    if (outcome.end != End::Completed) {
        // The notes of files the reload could not read stay in the cleared log.
        if (outcome.logCleared)
            for (const auto& line : reconcile::fileNoteLines(reloadNotes))
                page_.Memo1.push_back(reconcile::logLineText(line, fs));
        ui.ShowMessage(outcome.message);
        return;
    }

    result = std::move(outcome.result);
    const ReconciliationTotals& totals = result.totals;
    page_.showSummaryRows(&result.lookups);
    page_.labels.LBTotalNFCeBD = reconcile::amountText(totals.lookupTotal, fs);

    StringGrid& grid = page_.StringGrid2;
    grid.setRowCount(static_cast<int>(result.ledger.size()) + 1);
    for (std::size_t i = 0; i < result.ledger.size(); ++i) {
        LedgerCells cells = reconcile::ledgerCells(result.ledger[i], result.summary, fs);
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
    periodStartText = TrocarCaractere(periodStartText, '/', ".");
    periodEndText = TrocarCaractere(periodEndText, '/', ".");
    lastRunCompleted = true;
}

} // namespace quiral::app
