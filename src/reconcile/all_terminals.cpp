/*
 * Splits one folder's summary rows among POS terminals and reconciles each terminal against the
 * rows it claims. runAllTerminals makes two passes over the terminal list on one shared
 * PosSession. The first pass reads each terminal's issued keys, assignDocuments maps rows to
 * terminals, and the second pass runs reconcileTerminal for each terminal. guarded turns a
 * terminal's failure into its error message so the other terminals still run, while Cancelled
 * always propagates.
 */
#include "reconcile/all_terminals.h"

#include <exception>
#include <unordered_map>
#include <unordered_set>

#include "core/text_helpers.h"
#include "nfe/access_key.h"
#include "reconcile/month_close_check.h"
#include "reconcile/period_reads.h"
#include "reconcile/pos_session_scope.h"

namespace quiral::reconcile {
namespace {

int seriesOf(const SummaryRow& row) {
    // Falls back to the row's own series when the access key cannot be split.
    const auto fields = nfe::splitAccessKey(row.chNFe);
    return fields ? fields->series : row.serie;
}

XmlTotals totalsOf(const std::vector<SummaryRow>& rows) {
    XmlTotals t;
    for (const SummaryRow& row : rows) {
        t.documents += 1;
        t.discount += row.vDesc;
        t.invoice += row.vNF;
        t.total5102 += row.value5102;
        t.total5405 += row.value5405;
    }
    return t;
}

// Runs fn, turning an error into the terminal's message; a cancel stays a cancel.
template <typename Fn>
bool guarded(TerminalReconciliation& t, CancelToken& cancel, Fn&& fn) {
    try {
        fn();
        return true;
    } catch (const Cancelled&) {
        throw;
    } catch (const std::exception& e) {
        // A failure that happened while a stop was pending is reported as a cancel, not as the
        // terminal's error.
        if (cancel.stopRequested()) throw Cancelled();
        t.error = e.what();
        // Clears any partial result but keeps the terminal identity, so the report can still name
        // it.
        t.result = Reconciliation{};
        t.result.terminal = t.terminal;
        return false;
    }
}

// The events of the terminal's documents and of the keys its sales carry.
std::vector<nfe::FiscalEvent> eventsOf(const TerminalReconciliation& t, const std::vector<SaleKeyRow>& keys,
                                       const AllTerminalsInput& input, const std::vector<SummaryRow>& rows) {
    std::unordered_set<std::string> own;
    for (std::size_t index : t.documents) own.insert(rows[index].chNFe);
    for (const SaleKeyRow& sale : keys) own.insert(sale.key);
    std::vector<nfe::FiscalEvent> events;
    for (const auto& event : input.folder.events)
        if (own.count(std::string(trimText(event.chNFe)))) events.push_back(event);
    return events;
}

void reconcileTerminal(TerminalReconciliation& t, const AllTerminalsInput& input, const std::vector<SummaryRow>& rows,
                       const std::vector<SaleKeyRow>& keys, db::PosSession& pos, CancelToken& cancel) {
    Reconciliation& r = t.result;
    r.terminal = t.terminal;
    r.from = input.from;
    r.to = input.to;
    r.summary.reserve(t.documents.size());
    // Copies the claimed rows in documents order, so index k of result.summary is folder row
    // documents[k].
    for (std::size_t index : t.documents) r.summary.push_back(rows[index]);
    r.totals.xml = totalsOf(r.summary);

    PosSessionScope session(pos, cancel);
    pos.open(t.terminal.databaseName);
    PosReader reader(pos, cancel);
    lookUpDocuments(r, reader.firstSaleTotals(summaryNumbers(r.summary)));
    // Checks between reads stop a cancelled run before its next statement.
    cancel.throwIfStopped();
    const PeriodReads period = readPeriod(reader, input.from, input.to);
    cancel.throwIfStopped();
    walkLedger(r, period.sales, period.groups);
    addPeriodTotal(r, period.ledgerKeys.periodTotal);
    addMonthCloseFindings(r, eventsOf(t, keys, input, rows), input.folder.voidings, period.ledgerKeys.keys);
}

} // namespace

std::vector<int> assignDocuments(const std::vector<SummaryRow>& summary,
                                 const std::vector<std::vector<SaleKeyRow>>& issuedKeysPerTerminal) {
    std::unordered_map<std::string, int> terminalOfKey;
    std::unordered_map<int, int> terminalOfSeries;
    for (std::size_t t = 0; t < issuedKeysPerTerminal.size(); ++t)
        for (const SaleKeyRow& sale : issuedKeysPerTerminal[t]) {
            // try_emplace keeps the first terminal's claim when several terminals carry the same
            // key or series.
            terminalOfKey.try_emplace(sale.key, static_cast<int>(t));
            if (const auto fields = nfe::splitAccessKey(sale.key))
                terminalOfSeries.try_emplace(fields->series, static_cast<int>(t));
        }
    std::vector<int> owners(summary.size(), -1);
    for (std::size_t i = 0; i < summary.size(); ++i) {
        // An exact key match wins, and the series is tried only when no terminal carries the key.
        // For example, a row whose key no sale carries, but whose series appears first in terminal
        // 2's keys, goes to terminal 2.
        if (const auto found = terminalOfKey.find(summary[i].chNFe); found != terminalOfKey.end()) {
            owners[i] = found->second;
            continue;
        }
        if (const auto found = terminalOfSeries.find(seriesOf(summary[i])); found != terminalOfSeries.end())
            owners[i] = found->second;
    }
    return owners;
}

AllTerminalsReconciliation runAllTerminals(const AllTerminalsInput& input, db::PosSession& pos,
                                           ProgressSink& progress, CancelToken& cancel) {
    AllTerminalsReconciliation out;
    out.from = input.from;
    out.to = input.to;
    out.summary = input.folder.rows;
    out.notes = input.folder.notes;
    const int count = static_cast<int>(input.terminals.size());
    out.terminals.resize(input.terminals.size());
    cancel.throwIfStopped();

    // Which documents each terminal issued.
    std::vector<std::vector<SaleKeyRow>> keys(input.terminals.size());
    const NumberRange numbers = summaryNumbers(out.summary);
    for (std::size_t t = 0; t < input.terminals.size(); ++t) {
        TerminalReconciliation& terminal = out.terminals[t];
        terminal.terminal = input.terminals[t];
        terminal.result.terminal = terminal.terminal;
        progress.report(kAllTerminalsStatus + terminal.terminal.name, static_cast<int>(t), 2 * count);
        guarded(terminal, cancel, [&] {
            PosSessionScope session(pos, cancel);
            pos.open(terminal.terminal.databaseName);
            // A terminal whose read fails keeps an empty key list, so it claims no row by key or
            // by series.
            keys[t] = PosReader(pos, cancel).issuedKeys(numbers, input.from, input.to);
        });
        cancel.throwIfStopped();
    }

    const std::vector<int> owners = assignDocuments(out.summary, keys);
    for (std::size_t i = 0; i < owners.size(); ++i) {
        // Rows with owner -1 go to unclaimed. The others are appended in folder order, which keeps
        // each terminal's documents ascending.
        if (owners[i] < 0) out.unclaimed.push_back(i);
        else out.terminals[static_cast<std::size_t>(owners[i])].documents.push_back(i);
    }

    for (std::size_t t = 0; t < out.terminals.size(); ++t) {
        TerminalReconciliation& terminal = out.terminals[t];
        // The second pass continues after the first pass's steps 0 to count − 1. With three
        // terminals, the last one reports step 5 of 6.
        progress.report(kAllTerminalsStatus + terminal.terminal.name, count + static_cast<int>(t), 2 * count);
        // A terminal that failed in the first pass already has its error and an empty result, so
        // it is not reconciled.
        if (terminal.error) continue;
        guarded(terminal, cancel, [&] { reconcileTerminal(terminal, input, out.summary, keys[t], pos, cancel); });
        cancel.throwIfStopped();
    }
    progress.report(kAllTerminalsStatus, 2 * count, 2 * count);
    return out;
}

} // namespace quiral::reconcile
