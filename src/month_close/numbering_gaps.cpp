/*
 * Finds, for each series, the runs of absent numbers between the lowest and the highest number
 * used. It separates runs covered by a voiding in force from runs that are simply missing, and
 * lists used numbers that a voiding also covers. The numbers from both sides are pooled, sorted
 * and deduplicated per series. The series' voidings are turned once into sorted, merged ranges, so
 * covered() can use a binary search and addAbsent a single forward walk.
 */
#include "month_close/numbering_gaps.h"

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <map>
#include <utility>

namespace quiral::month_close {

namespace {

using Range = std::pair<std::int64_t, std::int64_t>;

// Sorted, merged ranges of the voidings that count for one series.
std::vector<Range> voidedRanges(int series, std::span<const nfe::NumberVoiding> voidings, const GapOptions& opt) {
    std::vector<Range> ranges;
    for (const nfe::NumberVoiding& v : voidings) {
        if (!v.inForce() || v.mod != opt.model || v.serie != series) continue;
        if (!opt.cnpj.empty() && v.CNPJ != opt.cnpj) continue;
        ranges.emplace_back(v.nNFIni, v.nNFFin);
    }
    std::sort(ranges.begin(), ranges.end());
    std::vector<Range> merged;
    for (const Range& r : ranges) {
        // Adjacent ranges merge as well as overlapping ones: [1,5] and [6,9] become [1,9], because
        // 6 <= 5 + 1. The larger end is kept, so [1,9] and [3,4] stay [1,9].
        if (!merged.empty() && r.first <= merged.back().second + 1)
            merged.back().second = std::max(merged.back().second, r.second);
        else
            merged.push_back(r);
    }
    return merged;
}

bool covered(const std::vector<Range>& ranges, std::int64_t n) {
    // The probe {n, INT64_MAX} sorts after every range that starts at n or earlier. upper_bound
    // therefore lands on the first range starting after n, and the range just before it is the
    // only one that could contain n.
    auto it = std::upper_bound(ranges.begin(), ranges.end(), Range{n, INT64_MAX});
    return it != ranges.begin() && std::prev(it)->second >= n;
}

// Splits the absent run [first, last] into missing and voided parts.
void addAbsent(std::int64_t first, std::int64_t last, const std::vector<Range>& voided, std::vector<NumberGap>& out) {
    std::int64_t n = first;
    for (const Range& r : voided) {
        if (r.second < n) continue;
        if (r.first > last) break;
        // The numbers between the walk's position and this range's start are missing. For the run
        // [10,20] with the voiding [13,15], 10–12 is Missing, 13–15 is Voided, and 16–20 is added
        // as Missing after the loop.
        if (r.first > n) out.push_back({n, r.first - 1, GapKind::Missing});
        const std::int64_t end = std::min(r.second, last);
        out.push_back({std::max(n, r.first), end, GapKind::Voided});
        n = end + 1;
        // Once a voided part reaches the end of the run, nothing is left to mark as missing.
        if (n > last) return;
    }
    if (n <= last) out.push_back({n, last, GapKind::Missing});
}

} // namespace

std::vector<SeriesGaps> findNumberingGaps(std::span<const SeriesNumbers> series,
                                          std::span<const nfe::NumberVoiding> voidings, const GapOptions& options) {
    // The same series given twice counts as one.
    std::map<int, std::vector<std::int64_t>> present;
    for (const SeriesNumbers& s : series) {
        auto& numbers = present[s.series];
        for (const auto* list : {&s.inXml, &s.inLedger})
            for (std::int64_t n : *list)
                if (n >= 1) numbers.push_back(n);
    }

    std::vector<SeriesGaps> result;
    for (auto& [serie, numbers] : present) {
        // A series whose numbers were all below 1 has no lowest number and is left out.
        if (numbers.empty()) continue;
        std::sort(numbers.begin(), numbers.end());
        numbers.erase(std::unique(numbers.begin(), numbers.end()), numbers.end());
        const std::vector<Range> voided = voidedRanges(serie, voidings, options);

        SeriesGaps g;
        g.series = serie;
        g.lowest = numbers.front();
        g.highest = numbers.back();
        for (std::size_t i = 0; i < numbers.size(); ++i) {
            if (covered(voided, numbers[i])) g.voidedButUsed.push_back(numbers[i]);
            // Only numbers strictly between two present neighbours form a gap, so nothing below
            // lowest or above highest is ever reported.
            if (i + 1 < numbers.size() && numbers[i + 1] > numbers[i] + 1)
                addAbsent(numbers[i] + 1, numbers[i + 1] - 1, voided, g.gaps);
        }
        result.push_back(std::move(g));
    }
    return result;
}

} // namespace quiral::month_close
