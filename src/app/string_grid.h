#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace quiral::app {

// A grid of text cells addressed by (column, row), as the NFC-e page's result grids hold
// them. Row 0 is the title row when fixedRows is 1. Views read it through a model; each
// change bumps revision() so a view knows when to refresh.
class StringGrid {
public:
    StringGrid(int colCount, int rowCount, int fixedRows = 1);

    int colCount() const { return colCount_; }
    int rowCount() const { return static_cast<int>(cells_.size()); }
    // New rows are empty; removed rows are gone.
    void setRowCount(int rows);
    int fixedRows() const { return fixedRows_; }
    void setFixedRows(int rows) { fixedRows_ = rows; ++revision_; }

    // Out-of-range reads give the empty text; out-of-range writes are ignored.
    const std::string& cell(int col, int row) const;
    void setCell(int col, int row, std::string text);
    // Empties every cell from `fromRow` to the last row (the row count stays).
    void clearRows(int fromRow);
    const std::vector<std::string>& row(int row) const { return cells_.at(static_cast<std::size_t>(row)); }

    int colWidth(int col) const;
    void setColWidth(int col, int width);
    void setAllColWidths(int width);

    std::uint64_t revision() const { return revision_; }

private:
    int colCount_;
    int fixedRows_;
    std::vector<std::vector<std::string>> cells_;
    std::vector<int> colWidths_;
    std::uint64_t revision_ = 0;
};

} // namespace quiral::app
