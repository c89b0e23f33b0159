/*
 * Checks StringGrid's text cells, addressed as (column, row). Reads outside the grid give empty
 * text and writes there change nothing. Rows that are cut off and grown back come back empty.
 * Clearing rows keeps the title row and raises the revision. Column widths out of range read as 0.
 */
#include "app/string_grid.h"

#include <gtest/gtest.h>

namespace quiral::app {
namespace {

TEST(StringGrid, OutOfRangeReadsAreEmptyAndWritesAreIgnored) {
    StringGrid grid(3, 2);
    grid.setCell(1, 1, "x");
    for (auto [col, row] : {std::pair{-1, 0}, {3, 0}, {0, -1}, {0, 2}}) {
        grid.setCell(col, row, "lost");
        EXPECT_EQ(grid.cell(col, row), "");
    }
    EXPECT_EQ(grid.cell(1, 1), "x");
}

TEST(StringGrid, NewRowsAreEmptyAndRemovedRowsAreGone) {
    StringGrid grid(2, 3);
    grid.setCell(0, 2, "old");
    // Shrinking to 2 rows drops row 2, so growing back to 4 gives it back empty instead of "old".
    grid.setRowCount(2);
    grid.setRowCount(4);
    EXPECT_EQ(grid.rowCount(), 4);
    EXPECT_EQ(grid.cell(0, 2), "");
    EXPECT_EQ(grid.row(3).size(), 2u);
}

TEST(StringGrid, ClearRowsKeepsTheRowsAndTheTitle) {
    StringGrid grid(2, 3);
    grid.setCell(0, 0, "Título");
    grid.setCell(1, 1, "a");
    grid.setCell(1, 2, "b");
    auto before = grid.revision();
    grid.clearRows(1);
    EXPECT_EQ(grid.rowCount(), 3);
    EXPECT_EQ(grid.cell(0, 0), "Título");
    EXPECT_EQ(grid.cell(1, 1), "");
    EXPECT_EQ(grid.cell(1, 2), "");
    EXPECT_GT(grid.revision(), before);
}

TEST(StringGrid, ColumnWidths) {
    StringGrid grid(3, 1);
    grid.setAllColWidths(52);
    grid.setColWidth(1, 70);
    grid.setColWidth(5, 99);
    EXPECT_EQ(grid.colWidth(0), 52);
    EXPECT_EQ(grid.colWidth(1), 70);
    EXPECT_EQ(grid.colWidth(5), 0);
}

} // namespace
} // namespace quiral::app
