/*
 * Chooses a comparison cell's colours by checks in order: title row silver, then the red mark even
 * when selected, then selection defaults, then the side's colour.
 */
#include "app/core_grid_look.h"

namespace quiral::app {

CellLook comparisonCellLook(GridSide side, bool differenceMark, bool titleRow, bool selected) {
    if (titleRow) return {kSilver, std::nullopt};
    if (differenceMark) return {kRed, kWhite};
    if (selected) return {};
    if (side == GridSide::Database) return {kMoneyGreen, std::nullopt};
    if (side == GridSide::Xml) return {kSkyBlue, std::nullopt};
    return {};
}

} // namespace quiral::app
