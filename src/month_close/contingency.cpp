/*
 * Finds documents authorised on a different calendar day from the one they were issued on, and
 * totals those whose issue and authorisation fall on either side of the period's last day.
 * differenceExplainedByContingency then compares a period difference with that total.
 */
#include "month_close/contingency.h"

#include "nfe/access_key.h"

namespace quiral::month_close {

ContingencyResult findContingency(std::span<const EmissionDates> documents, const Date& periodEnd) {
    ContingencyResult r;
    for (std::size_t i = 0; i < documents.size(); ++i) {
        const EmissionDates& doc = documents[i];
        if (doc.dhEmi.empty() || doc.dhRecbto.empty()) continue;
        const Date emitted = doc.dhEmi.date();
        const Date authorised = doc.dhRecbto.date();
        // Only the dates are compared. An issue at 23:59 authorised at 00:01 the next day is
        // noted, but hours apart on the same day are not.
        if (emitted == authorised) continue;
        ContingencyNote note;
        note.document = i;
        note.key = doc.key;
        note.number = doc.number;
        note.total = doc.total;
        note.dhEmi = doc.dhEmi;
        note.dhRecbto = doc.dhRecbto;
        // If the period ends on day D, an issue on D authorised on D+1 crosses the end. An issue
        // on D+1 does not, even if authorised later.
        note.crossesPeriodEnd = emitted <= periodEnd && authorised > periodEnd;
        const auto fields = nfe::splitAccessKey(doc.key);
        note.offlineKey = fields && fields->tpEmis == nfe::kTpEmisOffline;
        if (note.crossesPeriodEnd) {
            r.crossingTotal += doc.total;
            ++r.crossings;
        }
        r.notes.push_back(std::move(note));
    }
    return r;
}

bool differenceExplainedByContingency(Money periodDifference, const ContingencyResult& contingency) {
    // A zero difference never counts as explained, and neither does any difference when no
    // document crosses the end.
    if (contingency.crossings == 0 || periodDifference.isZero()) return false;
    return periodDifference == contingency.crossingTotal || periodDifference == -contingency.crossingTotal;
}

} // namespace quiral::month_close
