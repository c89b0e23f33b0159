/*
 * Finds which documents are cancelled by an event in force that names their access key, and splits
 * the XML total into all documents and the uncancelled ones. The events are first reduced to one
 * per key in an ordered map. Each document is then looked up by its key with the surrounding
 * blanks removed. Keys that no document matched are reported afterwards, sorted by the map's
 * order.
 */
#include "month_close/cancellations.h"

#include <algorithm>
#include <map>
#include <set>
#include <string_view>

#include "nfe/text_search.h"

namespace quiral::month_close {

CancellationResult findCancellations(std::span<const DocumentTotal> documents,
                                     std::span<const nfe::FiscalEvent> events) {
    // The earliest cancellation in force of each key (ties: the lower sequence, then file order).
    std::map<std::string, const nfe::FiscalEvent*, std::less<>> byKey;
    for (const nfe::FiscalEvent& ev : events) {
        if (!ev.isCancellation() || !ev.inForce()) continue;
        // try_emplace keeps the first event seen for a key. A later event replaces it only if it
        // happened earlier, or at the same time with a lower nSeqEvento, so file order breaks any
        // remaining tie.
        auto [it, added] = byKey.try_emplace(ev.chNFe, &ev);
        if (added) continue;
        const nfe::FiscalEvent& kept = *it->second;
        if (ev.dhEvento < kept.dhEvento || (ev.dhEvento == kept.dhEvento && ev.nSeqEvento < kept.nSeqEvento))
            it->second = &ev;
    }

    CancellationResult r;
    std::set<std::string_view> matched;
    for (std::size_t i = 0; i < documents.size(); ++i) {
        const DocumentTotal& doc = documents[i];
        r.xmlTotal += doc.total;
        const std::string_view key = nfe::stripBlanks(doc.key);
        // A blank key matches no event, so a document without a protocol always counts as not
        // cancelled.
        const auto it = key.empty() ? byKey.end() : byKey.find(key);
        if (it == byKey.end()) {
            r.xmlTotalWithoutCancelled += doc.total;
            continue;
        }
        // The string_views point into the map's own keys, which live until the function returns.
        matched.insert(it->first);
        const nfe::FiscalEvent& ev = *it->second;
        r.cancelled.push_back(CancelledDocument{i, std::string(key), doc.number, doc.total, ev.tpEvento, ev.cStat,
                                                ev.dhEvento, ev.nProt, ev.chNFeRef});
    }
    for (const auto& [key, ev] : byKey)
        if (!matched.contains(key)) r.cancelledKeysWithoutDocument.push_back(key);
    return r;
}

} // namespace quiral::month_close
