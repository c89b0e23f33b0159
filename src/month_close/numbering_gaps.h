#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "nfe/fiscal_events.h"

namespace quiral::month_close {

// The numbers of one series found on each side. Order and repeats do not matter; numbers
// below 1 are not NF-e numbers and are ignored.
struct SeriesNumbers {
    int series = 0;
    std::vector<std::int64_t> inXml;     // ide.nNF of the folder's documents
    std::vector<std::int64_t> inLedger;  // nfce_num of the period's sales
};

enum class GapKind {
    Missing,  // in neither the folder nor the ledger, and not voided
    Voided,   // covered by a voiding in force
};

// A run of consecutive absent numbers of one kind.
struct NumberGap {
    std::int64_t first = 0;
    std::int64_t last = 0;
    GapKind kind = GapKind::Missing;
    std::int64_t count() const { return last - first + 1; }
};

struct SeriesGaps {
    int series = 0;
    std::int64_t lowest = 0;   // lowest number present on either side
    std::int64_t highest = 0;  // highest number present on either side
    std::vector<NumberGap> gaps;  // ascending, between lowest and highest
    // Numbers present in the folder or the ledger that a voiding in force also covers.
    std::vector<std::int64_t> voidedButUsed;
};

struct GapOptions {
    int model = 65;     // only voidings of this model count
    std::string cnpj;   // only voidings of this emitter count; empty: any
};

// For each series with at least one number (ascending by series), the runs of numbers
// between the lowest and the highest present that are in neither list. Voidings that are
// not in force, or of another model, series or emitter, are ignored. Gaps are given as runs,
// so a stray high number costs one entry, not one per absent number.
std::vector<SeriesGaps> findNumberingGaps(std::span<const SeriesNumbers> series,
                                          std::span<const nfe::NumberVoiding> voidings,
                                          const GapOptions& options = {});

} // namespace quiral::month_close
