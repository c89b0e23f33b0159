#pragma once

// Colours of the comparison grid's cells: the database half money green, the XML half sky
// blue, the "<- DIF" mark red with white text, the title row silver.

#include <optional>

namespace quiral::app {

struct Rgb {
    int red, green, blue;
    friend constexpr bool operator==(const Rgb&, const Rgb&) = default;
};

inline constexpr Rgb kSilver{192, 192, 192};
inline constexpr Rgb kMoneyGreen{192, 220, 192};
inline constexpr Rgb kSkyBlue{166, 202, 240};
inline constexpr Rgb kRed{255, 0, 0};
inline constexpr Rgb kWhite{255, 255, 255};

// What a cell paints over the view's default; an empty colour keeps the default (the
// selection colour of a selected cell, the grid's base and text colours otherwise).
struct CellLook {
    std::optional<Rgb> background;
    std::optional<Rgb> text;
};

// The half of the comparison grid a column belongs to.
enum class GridSide { None, Database, Xml };

// `differenceMark`: the cell marks its row as differing.
CellLook comparisonCellLook(GridSide side, bool differenceMark, bool titleRow, bool selected);

} // namespace quiral::app
