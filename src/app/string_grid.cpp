/*
 * Stores the cells as a vector of rows, each colCount_ cells wide, beside a vector of column
 * widths. Negative counts given to the constructor or to setRowCount become zero. Each mutating
 * call bumps revision_, even when the content does not change, so a model watching the revision
 * refreshes.
 */
#include "app/string_grid.h"

#include <algorithm>

namespace quiral::app {
namespace {

constexpr int kDefaultColWidth = 64;

// A function-local static, so cell() can return a reference for out-of-range reads that stays
// valid.
const std::string& emptyText() {
    static const std::string empty;
    return empty;
}

} // namespace

StringGrid::StringGrid(int colCount, int rowCount, int fixedRows)
    : colCount_(std::max(colCount, 0)),
      fixedRows_(std::max(fixedRows, 0)),
      cells_(static_cast<std::size_t>(std::max(rowCount, 0)),
             std::vector<std::string>(static_cast<std::size_t>(std::max(colCount, 0)))),
      colWidths_(static_cast<std::size_t>(std::max(colCount, 0)), kDefaultColWidth) {}

void StringGrid::setRowCount(int rows) {
    // Growing appends rows of colCount_ empty cells; shrinking drops rows from the end.
    cells_.resize(static_cast<std::size_t>(std::max(rows, 0)),
                  std::vector<std::string>(static_cast<std::size_t>(colCount_)));
    ++revision_;
}

const std::string& StringGrid::cell(int col, int row) const {
    if (col < 0 || col >= colCount_ || row < 0 || row >= rowCount()) return emptyText();
    return cells_[static_cast<std::size_t>(row)][static_cast<std::size_t>(col)];
}

void StringGrid::setCell(int col, int row, std::string text) {
    if (col < 0 || col >= colCount_ || row < 0 || row >= rowCount()) return;
    cells_[static_cast<std::size_t>(row)][static_cast<std::size_t>(col)] = std::move(text);
    ++revision_;
}

void StringGrid::clearRows(int fromRow) {
    // A negative fromRow clears from row 0; a fromRow past the last row clears nothing but still
    // bumps the revision.
    for (int row = std::max(fromRow, 0); row < rowCount(); ++row)
        for (auto& text : cells_[static_cast<std::size_t>(row)]) text.clear();
    ++revision_;
}

int StringGrid::colWidth(int col) const {
    if (col < 0 || col >= colCount_) return 0;
    return colWidths_[static_cast<std::size_t>(col)];
}

void StringGrid::setColWidth(int col, int width) {
    if (col < 0 || col >= colCount_) return;
    colWidths_[static_cast<std::size_t>(col)] = width;
    ++revision_;
}

void StringGrid::setAllColWidths(int width) {
    std::fill(colWidths_.begin(), colWidths_.end(), width);
    ++revision_;
}

} // namespace quiral::app
