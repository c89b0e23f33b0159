/*
 * Runs one comparison of the XML folder against the ERP company and the terminal's point-of-sale
 * database, and reports every end as a ComparisonOutcome instead of throwing. runComparison starts
 * the period reads on a thread of their own when the folder is reloaded. It then loads or takes
 * the folder, checks the emitter's CNPJ, the dates and the terminal, and hands any period reads it
 * took to compareWithDatabase. compareWithDatabase looks up the documents, walks the ledger and
 * adds the period total and the month-close findings to out.result.
 */
#include "reconcile/comparison_run.h"

#include <exception>

#include "reconcile/month_close_check.h"
#include "reconcile/period_reads.h"
#include "reconcile/pos_reader.h"
#include "reconcile/pos_session_scope.h"

namespace quiral::reconcile {
namespace {

// Marks the outcome as stopped by a check; the stage and fields it had reached are kept as they
// are.
ComparisonOutcome stop(ComparisonOutcome outcome, std::string message) {
    outcome.end = ComparisonOutcome::End::Stopped;
    outcome.message = std::move(message);
    return outcome;
}

void compareWithDatabase(ComparisonOutcome& out, const ComparisonInput& input, const FolderLoad& xml,
                         db::PosSession& pos, std::optional<PeriodReads> early, ProgressSink& progress,
                         CancelToken& cancel) {
    Reconciliation& result = out.result;
    PosReader reader(pos, cancel);

    progress.report("Comparando com banco de dados", 0, 0);
    const NumberRange documents = summaryNumbers(result.summary);
    // When the early reads already hold a ledger lookup, it is finished through lookupTotals;
    // otherwise the reader fetches the first sale totals of the summary's number range.
    lookUpDocuments(result, early && early->ledgerLookup
                                ? lookupTotals(reader, documents, std::move(*early->ledgerLookup))
                                : reader.firstSaleTotals(documents));
    cancel.throwIfStopped();

    progress.report("Comparando LIVRO DE SAÍDA  x  XML", 0, 0);
    // Only the ledger lookup was moved out of the early reads above, so the rest of them is still
    // whole here; without early reads the period is read now on this thread.
    const PeriodReads period = early ? std::move(*early) : readPeriod(reader, input.from, input.to);
    cancel.throwIfStopped();
    const int count = static_cast<int>(period.sales.size());
    // Progress runs from the first sale's number to the last; with no sales nothing is reported,
    // since front() and back() on an empty vector are undefined.
    if (count > 0) progress.report("Comparando Livro de Saída: " + period.sales.front().numberText, 0, count);
    walkLedger(result, period.sales, period.groups);
    cancel.throwIfStopped();
    if (count > 0) progress.report("Comparando Livro de Saída: " + period.sales.back().numberText, count, count);

    addPeriodTotal(result, period.ledgerKeys.periodTotal);
    // Comes last: its log lines go after the others, and its period difference uses the terminal
    // total held in out.totals.
    addMonthCloseFindings(result, xml.events, xml.voidings, period.ledgerKeys.keys);
}

} // namespace

ComparisonOutcome runComparison(ComparisonInput input, db::ErpSession& erp, db::PosSession& pos,
                                ProgressSink& progress, CancelToken& cancel) {
    ComparisonOutcome out;
    out.emitterName = input.emitterName;
    out.emitterCnpj = input.emitterCnpj;
    try {
        cancel.throwIfStopped();
        // While the folder reloads, the reads that need only the period are made on a thread of
        // their own. The run's cancel stops them too; any other end of the run abandons them.
        CancelToken earlyStop;
        PosSessionScope session(pos, cancel, &earlyStop);
        std::optional<EarlyPeriodReads> early;
        // Early reads start only when the folder is to be reloaded and a terminal is chosen;
        // otherwise compareWithDatabase reads the period itself.
        if (input.reload && input.terminal)
            early.emplace(pos, input.terminal->databaseName, input.from, input.to, earlyStop);

        FolderLoad xml;
        if (input.reload) {
            out.reload = loadFolder(input.files, input.loadWorkers, progress, cancel);
            // A copy: out.reload keeps the folder as loaded for the caller, while xml's rows are
            // moved into the result below.
            xml = *out.reload;
            if (!xml.rows.empty()) {
                // The emitter of the last loaded row replaces the one given in the input.
                out.emitterName = xml.rows.back().emitterName;
                out.emitterCnpj = xml.rows.back().emitterCnpj;
            }
        } else {
            xml = std::move(input.current);
        }
        // An empty folder stops the run while the stage is still Started.
        if (xml.rows.empty()) return stop(std::move(out), kNothingLoaded);

        const std::optional<db::Company> company = erp.company();
        // A missing company is compared as a default-constructed Company.
        const db::Company c = company.value_or(db::Company{});
        if (c.cnpj != out.emitterCnpj) {
            // The text is made before `out` is moved into the call.
            std::string message =
                "Diferença XML Emitente x Empresa \n\nEmitente XML.: " + out.emitterName + "\nEmpresa NIVO.: " + c.name;
            return stop(std::move(out), std::move(message));
        }
        out.company = c;
        out.reached = ComparisonOutcome::Stage::EmitterChecked;
        // Dates are checked only after the emitter, so a bad date still reports EmitterChecked.
        if (!isValidDate(input.from.year, input.from.month, input.from.day)) return stop(std::move(out), kInvalidStart);
        if (!isValidDate(input.to.year, input.to.month, input.to.day)) return stop(std::move(out), kInvalidEnd);

        progress.report("Aguarde, comparando com banco de dados", 0, 0);
        if (!input.terminal) return stop(std::move(out), kNoTerminal);
        out.reached = ComparisonOutcome::Stage::TerminalChosen;
        cancel.throwIfStopped();

        Reconciliation& result = out.result;
        result.terminal = *input.terminal;
        result.from = input.from;
        result.to = input.to;
        result.totals.xml = xml.totals;
        // The rows move into the summary; xml keeps its events and voidings for the month-close
        // check.
        result.summary = std::move(xml.rows);
        // The notes of files the reload could not read stay in the log.
        if (out.reload) result.log = fileNoteLines(out.reload->notes);

        std::optional<PeriodReads> periodReads;
        try {
            if (early) {
                EarlyPeriodReads::Taken taken = early->take();
                // An error from opening the database on the early thread is rethrown here, so it
                // ends the run the same way as a failure of pos.open below.
                if (taken.openError) std::rethrow_exception(taken.openError);
                periodReads = std::move(taken.reads);
            }
            // The early thread may have opened the session already; it is opened here only if it
            // is not.
            if (!pos.isOpen()) pos.open(input.terminal->databaseName);
        } catch (const std::exception& e) {
            // An error that follows a cancel request counts as Cancelled, not Failed.
            if (cancel.stopRequested()) throw Cancelled();
            out.end = ComparisonOutcome::End::Failed;
            out.message = e.what();
            return out;
        }
        cancel.throwIfStopped();
        compareWithDatabase(out, input, xml, pos, std::move(periodReads), progress, cancel);
        out.end = ComparisonOutcome::End::Completed;
    } catch (const Cancelled&) {
        out.end = ComparisonOutcome::End::Cancelled;
    } catch (const std::exception& e) {
        // An error raised after a cancel request is reported as cancelled, and its message is
        // kept.
        out.end = cancel.stopRequested() ? ComparisonOutcome::End::Cancelled : ComparisonOutcome::End::Failed;
        out.message = e.what();
    }
    // Runs that end here as cancelled or failed drop the partial reconciliation; the early returns
    // above skip this step.
    if (out.end != ComparisonOutcome::End::Completed) out.result = Reconciliation{};
    return out;
}

} // namespace quiral::reconcile
