/*
 * Checks comparisonCellLook, which maps a cell's half of the grid, its difference mark, its title
 * flag and its selection to a background and a text colour, where nullopt means no colour is set.
 * The table shows how the flags rank. Titles are silver whatever the side. A mark is red on white
 * even when selected. Selection drops the database green and the XML blue.
 */
#include "app/core_grid_look.h"

#include <gtest/gtest.h>

namespace {

using namespace quiral::app;

TEST(ComparisonGridLook, ColoursBySideTitleSelectionAndMark) {
    const std::optional<Rgb> none;
    const struct {
        const char* name;
        GridSide side;
        bool mark, title, selected;
        std::optional<Rgb> background, textColour;
    } cases[] = {
        {"database cell", GridSide::Database, false, false, false, kMoneyGreen, none},
        {"xml cell", GridSide::Xml, false, false, false, kSkyBlue, none},
        {"cell of neither half", GridSide::None, false, false, false, none, none},
        {"difference mark", GridSide::None, true, false, false, kRed, kWhite},
        {"selected difference mark", GridSide::None, true, false, true, kRed, kWhite},
        {"selected database cell", GridSide::Database, false, false, true, none, none},
        {"selected xml cell", GridSide::Xml, false, false, true, none, none},
        {"database title", GridSide::Database, false, true, false, kSilver, none},
        {"title of neither half", GridSide::None, false, true, false, kSilver, none},
        {"title of the mark column", GridSide::None, false, true, false, kSilver, none},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const CellLook look = comparisonCellLook(c.side, c.mark, c.title, c.selected);
        EXPECT_EQ(look.background, c.background);
        EXPECT_EQ(look.text, c.textColour);
    }
}

} // namespace
