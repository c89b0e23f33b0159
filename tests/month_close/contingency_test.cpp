/*
 * Tests findContingency and differenceExplainedByContingency. findContingency notes documents
 * whose emission and authorisation fall on different days and counts those that cross the period's
 * end. differenceExplainedByContingency compares a difference with the crossing total. Each test
 * builds EmissionDates in memory against a period ending 2024-03-31.
 */
#include "month_close/contingency.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace quiral::month_close {
namespace {

DateTime at(int month, int day, int hour, int minute = 0) {
    return DateTime::encode({2024, month, day}, {hour, minute, 0});
}

// Builds a 44-character key with the number padded to nine digits and the emission type right
// after it. findContingency reads that type to set offlineKey.
std::string key(int number, int tpEmis) {
    std::string n = std::to_string(number);
    return "3124031234567800019065001" + std::string(9 - n.size(), '0') + n + std::to_string(tpEmis) + "000000000";
}

const Date kPeriodEnd{2024, 3, 31};

TEST(Contingency, FlagsAnotherDayAndTheCrossingOfThePeriodsEnd) {
    struct Case {
        const char* name;
        DateTime dhEmi, dhRecbto;
        bool noted;
        bool crosses;
    };
    // A note needs both dates set and on different days, in either order. It crosses only when
    // emission is on or before the period's end and authorisation comes after it, as "both after
    // the period" shows.
    const Case cases[] = {
        {"same day", at(3, 10, 9), at(3, 10, 23, 59), false, false},
        {"next day inside the period", at(3, 10, 23, 50), at(3, 11, 0, 5), true, false},
        {"last day to the next month", at(3, 31, 22), at(4, 1, 8), true, true},
        {"days later across the end", at(3, 29, 10), at(4, 2, 8), true, true},
        {"both after the period", at(4, 1, 10), at(4, 2, 8), true, false},
        {"authorised before issued", at(3, 12, 10), at(3, 11, 8), true, false},
        {"last day, same day", at(3, 31, 1), at(3, 31, 23), false, false},
        {"no authorisation", at(3, 31, 1), DateTime{}, false, false},
        {"no emission", DateTime{}, at(4, 1, 1), false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<EmissionDates> docs = {{key(5, 9), 5, Money::fromCents(1234), c.dhEmi, c.dhRecbto}};
        const ContingencyResult r = findContingency(docs, kPeriodEnd);
        // Each case has one document, so a note appears at most once.
        ASSERT_EQ(r.notes.size(), c.noted ? 1u : 0u);
        if (!c.noted) continue;
        EXPECT_EQ(r.notes[0].crossesPeriodEnd, c.crosses);
        EXPECT_EQ(r.notes[0].dhEmi, c.dhEmi);
        EXPECT_EQ(r.notes[0].dhRecbto, c.dhRecbto);
        EXPECT_EQ(r.crossings, c.crosses ? 1 : 0);
        // A crossing adds the document's 1234 cents to crossingTotal. A note that does not cross
        // adds nothing.
        EXPECT_EQ(r.crossingTotal, c.crosses ? Money::fromCents(1234) : Money());
    }
}

TEST(Contingency, NotesKeepDocumentOrderAndTellOfflineKeys) {
    // Documents 0 and 2 cross (100 + 350 = 450 cents). Document 1 is authorised the same day, and
    // document 3 is a different-day note inside March. Notes come in document order.
    const std::vector<EmissionDates> docs = {
        {key(1, 1), 1, Money::fromCents(100), at(3, 31, 23), at(4, 1, 0, 10)},
        {key(2, 1), 2, Money::fromCents(200), at(3, 5, 10), at(3, 5, 10, 1)},
        {key(3, 9), 3, Money::fromCents(350), at(3, 31, 20), at(4, 1, 9)},
        {"not a key", 4, Money::fromCents(400), at(3, 7, 10), at(3, 8, 9)},
    };
    const ContingencyResult r = findContingency(docs, kPeriodEnd);
    ASSERT_EQ(r.notes.size(), 3u);
    EXPECT_EQ(r.notes[0].document, 0u);
    // offlineKey follows the key's emission type: 9 gives true and 1 gives false. Text that is not
    // a key gives false without stopping the note.
    EXPECT_FALSE(r.notes[0].offlineKey);
    EXPECT_EQ(r.notes[1].document, 2u);
    EXPECT_EQ(r.notes[1].number, 3);
    EXPECT_EQ(r.notes[1].key, key(3, 9));
    EXPECT_TRUE(r.notes[1].offlineKey);
    EXPECT_EQ(r.notes[2].document, 3u);
    EXPECT_FALSE(r.notes[2].crossesPeriodEnd);
    EXPECT_FALSE(r.notes[2].offlineKey);
    EXPECT_EQ(r.crossings, 2);
    EXPECT_EQ(r.crossingTotal, Money::fromCents(450));
}

TEST(Contingency, DifferenceExplainedWhenItEqualsTheCrossings) {
    // The crossing total is 100 + 250 = 350 cents; the third note's 999 does not count.
    const std::vector<EmissionDates> docs = {
        {key(1, 9), 1, Money::fromCents(100), at(3, 31, 23), at(4, 1, 0, 10)},
        {key(2, 9), 2, Money::fromCents(250), at(3, 31, 22), at(4, 1, 0, 20)},
        {key(3, 9), 3, Money::fromCents(999), at(3, 10, 22), at(3, 11, 0, 20)},  // not a crossing
    };
    const ContingencyResult r = findContingency(docs, kPeriodEnd);
    struct Case {
        const char* name;
        Money difference;
        bool explained;
    };
    // Only a nonzero difference whose size equals crossingTotal is explained: 350 and -350 are,
    // while 351 and 1349 (350 plus 999) are not.
    const Case cases[] = {
        {"equal", Money::fromCents(350), true},
        {"equal, other side", Money::fromCents(-350), true},
        {"one cent off", Money::fromCents(351), false},
        {"with the other-day note", Money::fromCents(1349), false},
        {"no difference", Money(), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(differenceExplainedByContingency(c.difference, r), c.explained);
    }
    // With no crossings the crossing total is zero, yet a zero difference is still not explained.
    const ContingencyResult none = findContingency(std::vector<EmissionDates>{docs[2]}, kPeriodEnd);
    EXPECT_FALSE(differenceExplainedByContingency(Money(), none));
    EXPECT_FALSE(differenceExplainedByContingency(Money::fromCents(999), none));
}

} // namespace
} // namespace quiral::month_close
