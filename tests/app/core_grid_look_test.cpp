#include "app/core_grid_look.h"

#include <gtest/gtest.h>

namespace {

using namespace quiral::app;

TEST(ComparisonGridLook, ColoursByColumnTitleSelectionAndMark) {
    const std::optional<Rgb> none;
    const struct {
        int column;
        bool title, selected;
        const char* text;
        std::optional<Rgb> background, textColour;
    } cases[] = {
        {0, false, false, "000000123", kMoneyGreen, none},
        {7, false, false, "10,00", kMoneyGreen, none},
        {8, false, false, "", none, none},
        {9, false, false, "000000123", kSkyBlue, none},
        {15, false, false, "10,00", kSkyBlue, none},
        {16, false, false, "", none, none},
        {17, false, false, "", none, none},
        {17, false, false, "<- DIF", kRed, kWhite},
        {17, false, true, "<- DIF", kRed, kWhite},
        {17, false, false, "<- DIF ", none, none},
        {3, false, true, "x", none, none},
        {12, false, true, "x", none, none},
        {0, true, false, "NFCe BD", kSilver, none},
        {8, true, false, "", kSilver, none},
        {16, true, false, "", kSilver, none},
        {17, true, false, "DIF", kSilver, none},
    };
    for (const auto& c : cases) {
        const CellLook look = comparisonCellLook(c.column, c.title, c.selected, c.text);
        EXPECT_EQ(look.background, c.background) << c.column << " " << c.text;
        EXPECT_EQ(look.text, c.textColour) << c.column << " " << c.text;
    }
}

} // namespace
