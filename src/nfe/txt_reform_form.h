#pragma once

#include <span>
#include <string_view>

// Which field list reads a record of layout 4.00 whose form the 2026 tax reform changed.
// Nothing in a file says which form it is written in: the record's own fields tell.
namespace quiral::nfe::txt {

// The layout id that names the fields of record `id` (upper case) given its fields in order
// (`fields[0]` is the first field after the id; a final "|" adds no field):
// - B: "B" for the classic 22-field form; "B#23" for the classic form with indIntermed;
//   "B#25", "B#26", "B#27" for the reform's forms (tpNFDebito and tpNFCredito after finNFe;
//   also cMunFGIBS after cMunFG; also dPrevEntrega after dhSaiEnt);
// - UB17, UB36, UB55 with 8 fields: the long form with pDevTrib ("UB17#8" ...);
// - UB84 with more than 2 fields: the older flat form of the single-phase groups ("UB84#21");
// - any other record: its own id.
std::string_view formOfRecord(std::string_view id, std::span<const std::string_view> fields);

// Whether `id` (upper case) is a record that only files of the tax reform's form carry.
bool isReformRecord(std::string_view id);

} // namespace quiral::nfe::txt
