#include "app/core_grid_look.h"

namespace quiral::app {

CellLook comparisonCellLook(int column, bool titleRow, bool selected, std::string_view text) {
    if (!titleRow && column == 17 && text == kDifferenceMark) return {kRed, kWhite};
    if (titleRow) return {kSilver, std::nullopt};
    if (selected) return {};
    if (column >= 0 && column <= 7) return {kMoneyGreen, std::nullopt};
    if (column >= 9 && column <= 15) return {kSkyBlue, std::nullopt};
    return {};
}

} // namespace quiral::app
