/*
 * Tests that findCancellations matches fiscal events to documents by access key and reports which
 * documents a cancellation in force removes from the XML total. Each test builds keys and answered
 * events in memory and calls findCancellations once. It then checks the cancelled list, both
 * totals and the keys of cancellations that match no document.
 */
#include "month_close/cancellations.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace quiral::month_close {
namespace {

// Builds a 44-character key whose only varying part is the number, zero-padded to nine digits:
// number 2 gives "000000002".
std::string key(int number) {
    std::string n = std::to_string(number);
    return "3124031234567800019065001" + std::string(9 - n.size(), '0') + n + "1" + "00000000" + "0";
}

// Events are answered, sequence 1, dated 2024-03-10 at 12:minute. The minute lets a test order two
// events on one day, and the protocol differs per number.
nfe::FiscalEvent event(int number, int type, int cStat, int minute = 0) {
    nfe::FiscalEvent ev;
    ev.chNFe = key(number);
    ev.tpEvento = type;
    ev.nSeqEvento = 1;
    ev.dhEvento = DateTime::encode({2024, 3, 10}, {12, minute, 0});
    ev.answered = true;
    ev.cStat = cStat;
    ev.nProt = "1312400000" + std::to_string(10000 + number);
    return ev;
}

Money reais(std::int64_t cents) { return Money::fromCents(cents); }

// These totals sum to 13450 cents, the xmlTotal that every case in the table expects.
const std::vector<DocumentTotal> kDocuments = {
    {key(1), 1, reais(1000)},
    {key(2), 2, reais(2050)},
    {key(3), 3, reais(399)},
    {key(4), 4, reais(10001)},
};

TEST(Cancellations, OnlyCancellationsInForceCancel) {
    struct Case {
        const char* name;
        std::vector<nfe::FiscalEvent> events;
        std::vector<std::int64_t> cancelled;
    };
    // The same cancellation as "cancellation 135" but with no answer, so its cStat alone must not
    // cancel.
    auto unanswered = event(2, 110111, 0);
    unanswered.answered = false;
    // Here only cStat 135, 136 and 155 with type 110111 or 110112 cancel. Refusals, unanswered
    // events, correction letters and other types leave the document counted.
    const Case cases[] = {
        {"no events", {}, {}},
        {"cancellation 135", {event(2, 110111, 135)}, {2}},
        {"cancellation 136", {event(2, 110111, 136)}, {2}},
        {"cancellation out of time 155", {event(2, 110111, 155)}, {2}},
        {"by substitution", {event(3, 110112, 135)}, {3}},
        {"refused 573", {event(2, 110111, 573)}, {}},
        {"refused 101", {event(2, 110111, 101)}, {}},
        {"without answer", {unanswered}, {}},
        {"correction letter", {event(2, 110110, 135)}, {}},
        {"other event type", {event(2, 210200, 135)}, {}},
        {"two documents", {event(4, 110111, 135), event(1, 110111, 135)}, {1, 4}},
        {"correction and cancellation of one document", {event(2, 110110, 135), event(2, 110111, 135)}, {2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const CancellationResult r = findCancellations(kDocuments, c.events);
        std::vector<std::int64_t> numbers;
        Money cancelledTotal;
        for (const CancelledDocument& d : r.cancelled) {
            numbers.push_back(d.number);
            cancelledTotal += d.total;
            // d.document is an index into the documents passed, so its key must be that document's
            // key.
            EXPECT_EQ(d.key, kDocuments[d.document].key);
        }
        // "two documents" expects 1 then 4 although the events arrive as 4 then 1.
        EXPECT_EQ(numbers, c.cancelled);
        EXPECT_EQ(r.xmlTotal, reais(1000 + 2050 + 399 + 10001));
        // The second total is the first minus exactly the totals of the documents found cancelled.
        EXPECT_EQ(r.xmlTotalWithoutCancelled, r.xmlTotal - cancelledTotal);
        EXPECT_TRUE(r.cancelledKeysWithoutDocument.empty());
    }
}

TEST(Cancellations, TellsWhichEventCancelled) {
    // A late cancellation (155, sequence 2, 12:30) and a substitution (135, 12:05) for document 2.
    // The test expects one entry, carrying the earlier substitution's fields.
    auto late = event(2, 110111, 155, 30);
    late.nSeqEvento = 2;
    auto substitution = event(2, 110112, 135, 5);
    substitution.chNFeRef = key(9);
    const std::vector<nfe::FiscalEvent> events = {late, substitution};
    const CancellationResult r = findCancellations(kDocuments, events);
    ASSERT_EQ(r.cancelled.size(), 1u);
    const CancelledDocument& d = r.cancelled[0];
    EXPECT_EQ(d.document, 1u);
    EXPECT_EQ(d.tpEvento, 110112) << "the earliest cancellation in force";
    EXPECT_EQ(d.cStat, 135);
    EXPECT_EQ(d.chNFeRef, key(9));
    EXPECT_EQ(d.nProt, substitution.nProt);
    EXPECT_EQ(d.dhEvento, substitution.dhEvento);
    // 13450 minus document 2's 2050 leaves 11400.
    EXPECT_EQ(r.xmlTotalWithoutCancelled, reais(1000 + 399 + 10001));
}

TEST(Cancellations, DocumentsWithoutKeyOrWithBlanksAndRepeatedFiles) {
    const std::vector<DocumentTotal> docs = {
        {"", 7, reais(100)},                      // no protocol: never cancelled
        {"  " + key(2) + " ", 2, reais(2050)},   // blanks around the key as read
        {key(2), 2, reais(2050)},                // the same file twice in the folder
    };
    const std::vector<nfe::FiscalEvent> events = {event(2, 110111, 135)};
    // The blank-padded key still matches, and the key reported is the trimmed one. The repeated
    // file is cancelled too, so both copies leave the total: 4200 minus 2050 twice is 100.
    const CancellationResult r = findCancellations(docs, events);
    ASSERT_EQ(r.cancelled.size(), 2u);
    EXPECT_EQ(r.cancelled[0].document, 1u);
    EXPECT_EQ(r.cancelled[0].key, key(2));
    EXPECT_EQ(r.cancelled[1].document, 2u);
    EXPECT_EQ(r.xmlTotal, reais(4200));
    EXPECT_EQ(r.xmlTotalWithoutCancelled, reais(100));
}

TEST(Cancellations, CancellationsWhoseDocumentIsNotInTheFolder) {
    // Documents 5, 6 and 8 are not in kDocuments. Only the ones whose cancellation is in force, 5
    // and 8, are listed, in key order; refused 6 is dropped.
    const std::vector<nfe::FiscalEvent> events = {event(8, 110111, 135), event(1, 110111, 135), event(5, 110111, 135),
                                                  event(6, 110111, 573)};
    const CancellationResult r = findCancellations(kDocuments, events);
    ASSERT_EQ(r.cancelled.size(), 1u);
    EXPECT_EQ(r.cancelledKeysWithoutDocument, (std::vector<std::string>{key(5), key(8)}));
}

} // namespace
} // namespace quiral::month_close
