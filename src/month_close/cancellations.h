#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "core/date_time.h"
#include "core/money.h"
#include "nfe/fiscal_events.h"

namespace quiral::month_close {

// A document of the XML folder as the summary gives it.
struct DocumentTotal {
    std::string key;  // procNFe.chNFe as read; empty when the document has no protocol
    std::int64_t number = 0;
    Money total;      // total.ICMSTot.vNF
};

struct CancelledDocument {
    std::size_t document = 0;  // index into the documents given
    std::string key;
    std::int64_t number = 0;
    Money total;
    // The cancellation that counts: the earliest in force for the key.
    int tpEvento = 0;          // 110111, or 110112 (by substitution)
    int cStat = 0;
    DateTime dhEvento;
    std::string nProt;         // the event's protocol
    std::string chNFeRef;      // the substitute document (110112)
};

struct CancellationResult {
    std::vector<CancelledDocument> cancelled;  // in document order
    Money xmlTotal;                            // every document
    Money xmlTotalWithoutCancelled;            // the documents not cancelled
    // Keys cancelled by an event in force with no document among those given, sorted.
    std::vector<std::string> cancelledKeysWithoutDocument;
};

// Which documents a cancellation in force (110111 or 110112 with cStat 135, 136 or 155)
// names by its chNFe, and the XML total without them. Events of other types or not in force
// cancel nothing. Every document carrying a cancelled key is cancelled (a file present twice
// counts twice in both totals). Keys are compared with the blanks around them removed.
CancellationResult findCancellations(std::span<const DocumentTotal> documents,
                                     std::span<const nfe::FiscalEvent> events);

} // namespace quiral::month_close
