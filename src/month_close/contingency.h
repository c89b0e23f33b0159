#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "core/date_time.h"
#include "core/money.h"

namespace quiral::month_close {

// A document with its emission and authorisation date-times.
struct EmissionDates {
    std::string key;     // procNFe.chNFe
    std::int64_t number = 0;
    Money total;         // total.ICMSTot.vNF
    DateTime dhEmi;      // ide.dEmi (dhEmi)
    DateTime dhRecbto;   // procNFe.dhRecbto
};

struct ContingencyNote {
    std::size_t document = 0;  // index into the documents given
    std::string key;
    std::int64_t number = 0;
    Money total;
    DateTime dhEmi;
    DateTime dhRecbto;
    // Issued on or before the period's last day and authorised after it.
    bool crossesPeriodEnd = false;
    // The key's tpEmis is 9 (issued offline); false when the key is not 44 digits.
    bool offlineKey = false;
};

struct ContingencyResult {
    std::vector<ContingencyNote> notes;  // in document order
    Money crossingTotal;                 // sum of the totals of the notes that cross the period's end
    int crossings = 0;
};

// The documents authorised on another day than they were issued. Documents without an
// emission or an authorisation date-time are left out: there is nothing to compare.
ContingencyResult findContingency(std::span<const EmissionDates> documents, const Date& periodEnd);

// "Diferença explicada por contingência": some document crosses the period's end and the
// period's difference equals the crossings' total, whichever side it is counted from (the
// difference is compared with the total and with its negative).
bool differenceExplainedByContingency(Money periodDifference, const ContingencyResult& contingency);

} // namespace quiral::month_close
