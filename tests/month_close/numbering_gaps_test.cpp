/*
 * Tests findNumberingGaps, which merges each series' XML and ledger numbers into one range from
 * the lowest to the highest. It reports the holes in that range as voided or missing runs.
 * Voidings count only when in force and for the same series and model 65, and, when options.cnpj
 * is set, only from the same emitter. The cases render gaps through text() for short comparisons.
 */
#include "month_close/numbering_gaps.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace quiral::month_close {
namespace {

// The defaults make a voiding that counts: answered, status 102, model 65 and the CNPJ the tests
// pass in options.
nfe::NumberVoiding voiding(int series, std::int64_t first, std::int64_t last, int cStat = 102, int model = 65,
                           const std::string& cnpj = "12345678000190") {
    nfe::NumberVoiding v;
    v.cUF = 31;
    v.ano = 24;
    v.CNPJ = cnpj;
    v.mod = model;
    v.serie = series;
    v.nNFIni = first;
    v.nNFFin = last;
    v.answered = true;
    v.cStat = cStat;
    return v;
}

// Writes each gap as first or first-last followed by v or m, with single spaces between runs: a
// voided run 11 to 13 becomes "11-13v".
std::string text(const std::vector<NumberGap>& gaps) {
    std::string out;
    for (const NumberGap& g : gaps) {
        if (!out.empty()) out += ' ';
        out += std::to_string(g.first);
        if (g.last != g.first) out += "-" + std::to_string(g.last);
        out += g.kind == GapKind::Voided ? "v" : "m";
    }
    return out;
}

TEST(NumberingGaps, RunsBetweenTheLowestAndTheHighestOfEachSeries) {
    struct Case {
        const char* name;
        std::vector<std::int64_t> xml, ledger;
        std::vector<nfe::NumberVoiding> voidings;
        std::string gaps;  // "first-last" with m(issing) or v(oided)
        std::int64_t lowest, highest;
    };
    // In "part voided", the range 10-16 less voiding 12-13 leaves 11 and 14-15 missing. Voidings
    // are clipped to the range, and overlapping or adjacent ones merge into one run.
    const Case cases[] = {
        {"no gap", {1, 2, 3}, {1, 2, 3}, {}, "", 1, 3},
        {"a gap", {10, 11, 13}, {10, 11, 13}, {}, "12m", 10, 13},
        {"only in the ledger fills the gap", {10, 13}, {11, 12}, {}, "", 10, 13},
        {"only in the xml fills the gap", {10, 11, 12}, {10, 12}, {}, "", 10, 12},
        {"ledger extends the range", {5, 6}, {9}, {}, "7-8m", 5, 9},
        {"voided gap", {10, 14}, {}, {voiding(1, 11, 13)}, "11-13v", 10, 14},
        {"part voided", {10, 16}, {}, {voiding(1, 12, 13)}, "11m 12-13v 14-15m", 10, 16},
        {"adjacent voidings beyond the range", {10, 14}, {}, {voiding(1, 1, 12), voiding(1, 13, 99)}, "11-13v", 10, 14},
        {"overlapping voidings", {10, 20}, {}, {voiding(1, 12, 15), voiding(1, 14, 17)}, "11m 12-17v 18-19m", 10, 20},
        {"voiding refused", {10, 12}, {}, {voiding(1, 11, 11, 241)}, "11m", 10, 12},
        {"voiding of another series", {10, 12}, {}, {voiding(2, 11, 11)}, "11m", 10, 12},
        {"voiding of model 55", {10, 12}, {}, {voiding(1, 11, 11, 102, 55)}, "11m", 10, 12},
        {"voiding of another emitter", {10, 12}, {}, {voiding(1, 11, 11, 102, 65, "99999999000191")}, "11m", 10, 12},
        {"repeats and disorder", {13, 10, 10, 13}, {13}, {}, "11-12m", 10, 13},
        {"single number", {7}, {}, {}, "", 7, 7},
        {"numbers below 1 ignored", {0, -5, 3, 5}, {0}, {}, "4m", 3, 5},
        {"stray high number is one run", {1, 999999999}, {}, {}, "2-999999998m", 1, 999999999},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case has a single series, numbered 1.
        const std::vector<SeriesNumbers> series = {{1, c.xml, c.ledger}};
        GapOptions options;
        options.cnpj = "12345678000190";
        const auto r = findNumberingGaps(series, c.voidings, options);
        ASSERT_EQ(r.size(), 1u);
        EXPECT_EQ(r[0].series, 1);
        EXPECT_EQ(text(r[0].gaps), c.gaps);
        EXPECT_EQ(r[0].lowest, c.lowest);
        EXPECT_EQ(r[0].highest, c.highest);
    }
}

TEST(NumberingGaps, SeveralSeriesInOrderAndEmptyOnesLeftOut) {
    // The result is sorted by series, and a repeated series joins its numbers (series 1 gets 1, 3
    // and 5). Series 2 and 4 drop out because they have no number of 1 or more.
    const std::vector<SeriesNumbers> series = {
        {3, {100, 103}, {}},
        {1, {1, 3}, {}},
        {2, {}, {}},
        {1, {}, {5}},  // the same series again: its numbers join
        {4, {0}, {}},  // nothing valid
    };
    const std::vector<nfe::NumberVoiding> voidings = {voiding(3, 101, 101)};
    const auto r = findNumberingGaps(series, voidings);
    ASSERT_EQ(r.size(), 2u);
    EXPECT_EQ(r[0].series, 1);
    EXPECT_EQ(text(r[0].gaps), "2m 4m");
    EXPECT_EQ(r[1].series, 3);
    EXPECT_EQ(text(r[1].gaps), "101v 102m");
    // A run of one number has count 1, so count covers first through last inclusive.
    EXPECT_EQ(r[1].gaps[0].count(), 1);
}

TEST(NumberingGaps, NumbersUsedDespiteAVoiding) {
    // 12 and 13 from the XML and 14 from the ledger lie inside voiding 12-14. They are listed as
    // voidedButUsed and are not gaps, which leaves only 11 missing.
    const std::vector<SeriesNumbers> series = {{1, {10, 12, 13}, {14}}};
    const std::vector<nfe::NumberVoiding> voidings = {voiding(1, 12, 14)};
    const auto r = findNumberingGaps(series, voidings);
    ASSERT_EQ(r.size(), 1u);
    EXPECT_EQ(r[0].voidedButUsed, (std::vector<std::int64_t>{12, 13, 14}));
    EXPECT_EQ(text(r[0].gaps), "11m");
}

TEST(NumberingGaps, AnyEmitterWhenNoneIsGiven) {
    const std::vector<SeriesNumbers> series = {{1, {10, 12}, {}}};
    // With no options there is no emitter filter, so another CNPJ's voiding still marks 11 as
    // voided.
    const std::vector<nfe::NumberVoiding> voidings = {voiding(1, 11, 11, 102, 65, "99999999000191")};
    EXPECT_EQ(text(findNumberingGaps(series, voidings)[0].gaps), "11v");
}

} // namespace
} // namespace quiral::month_close
