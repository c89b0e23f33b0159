#include "reconcile/comparison_run.h"

#include <exception>

#include "core/text_helpers.h"
#include "reconcile/month_close_check.h"
#include "reconcile/pos_reader.h"
#include "reconcile/pos_session_scope.h"

namespace quiral::reconcile {
namespace {

ComparisonOutcome stop(ComparisonOutcome outcome, std::string message) {
    outcome.end = ComparisonOutcome::End::Stopped;
    outcome.message = std::move(message);
    return outcome;
}

void compareWithDatabase(ComparisonOutcome& out, const ComparisonInput& input, const FolderLoad& xml,
                         db::PosSession& pos, ProgressSink& progress, CancelToken& cancel) {
    Reconciliation& result = out.result;
    PosReader reader(pos, cancel);

    progress.report("Comparando com banco de dados", 0, 0);
    lookUpDocuments(result, reader.firstSaleTotals(summaryNumbers(result.summary)));
    cancel.throwIfStopped();

    progress.report("Comparando LIVRO DE SAÍDA  x  XML", 0, 0);
    const std::vector<SaleRow> sales = reader.periodSales(input.from, input.to);
    cancel.throwIfStopped();
    const std::vector<ItemGroupRow> groups = reader.itemGroups(saleNumbers(sales));
    cancel.throwIfStopped();
    const int count = static_cast<int>(sales.size());
    if (count > 0) progress.report("Comparando Livro de Saída: " + sales.front().numberText, 0, count);
    walkLedger(result, sales, groups);
    cancel.throwIfStopped();
    if (count > 0) progress.report("Comparando Livro de Saída: " + sales.back().numberText, count, count);

    addPeriodTotal(result, reader.periodTotal(input.from, input.to));
    cancel.throwIfStopped();
    addMonthCloseFindings(result, xml.events, xml.voidings, reader.ledgerKeys(input.from, input.to));
}

} // namespace

ComparisonOutcome runComparison(ComparisonInput input, db::ErpSession& erp, db::PosSession& pos,
                                ProgressSink& progress, CancelToken& cancel) {
    ComparisonOutcome out;
    out.emitterName = input.emitterName;
    out.emitterCnpj = input.emitterCnpj;
    try {
        cancel.throwIfStopped();
        FolderLoad xml;
        if (input.reload) {
            out.reload = loadFolder(input.files, input.loadWorkers, progress, cancel);
            xml = *out.reload;
            if (!xml.rows.empty()) {
                out.emitterName = xml.rows.back().emitterName;
                out.emitterCnpj = xml.rows.back().emitterCnpj;
            }
        } else {
            xml = std::move(input.current);
        }
        if (xml.rows.empty()) return stop(std::move(out), kNothingLoaded);

        const std::optional<db::Company> company = erp.company();
        const db::Company c = company.value_or(db::Company{});
        if (c.cnpj != out.emitterCnpj) {
            // The text is made before `out` is moved into the call.
            std::string message =
                "Diferença XML Emitente x Empresa \n\nEmitente XML.: " + out.emitterName + "\nEmpresa NIVO.: " + c.name;
            return stop(std::move(out), std::move(message));
        }
        out.companyName = c.name;

        const FormatSettings& fs = input.fs;
        out.periodStartText = formatShortDate(input.from, fs);
        out.periodEndText = formatShortDate(input.to, fs);
        input.settings.writeString("NFE", "DATA_INI", out.periodStartText);
        input.settings.writeString("NFE", "DATA_FIN", out.periodEndText);
        out.logCleared = true;
        if (!parseShortDate(out.periodStartText, fs)) return stop(std::move(out), "Data inicial inválida");
        if (!parseShortDate(out.periodEndText, fs)) return stop(std::move(out), "Data final inválida");

        progress.report("Aguarde, comparando com banco de dados", 0, 0);
        if (!input.terminal) return stop(std::move(out), kNoTerminal);
        out.databaseName = input.terminal->databaseName;
        cancel.throwIfStopped();

        Reconciliation& result = out.result;
        result.terminal = *input.terminal;
        result.from = input.from;
        result.to = input.to;
        result.totals.xml = xml.totals;
        result.summary = std::move(xml.rows);
        // The notes of files the reload could not read stay in the log.
        if (out.reload) result.log = fileNoteLines(out.reload->notes);

        PosSessionScope session(pos, cancel);
        try {
            pos.open(input.terminal->databaseName);
        } catch (const std::exception& e) {
            if (cancel.stopRequested()) throw Cancelled();
            out.end = ComparisonOutcome::End::Failed;
            out.message = e.what();
            return out;
        }
        compareWithDatabase(out, input, xml, pos, progress, cancel);
        out.end = ComparisonOutcome::End::Completed;
    } catch (const Cancelled&) {
        out.end = ComparisonOutcome::End::Cancelled;
    } catch (const std::exception& e) {
        out.end = cancel.stopRequested() ? ComparisonOutcome::End::Cancelled : ComparisonOutcome::End::Failed;
        out.message = e.what();
    }
    if (out.end != ComparisonOutcome::End::Completed) out.result = Reconciliation{};
    return out;
}

} // namespace quiral::reconcile
