#include "app/string_grid_model.h"

#include <algorithm>

namespace quiral::app {

// Mirrors a StringGrid held by reference, so the grid must outlive the model. Row and column
// counts, the title-row flag and the last revision seen are cached, and every read between
// refresh() calls uses the cached counts, so a view never sees rows the model has not announced.
// refresh() resets the whole model when the column count or the title-row flag changes; otherwise
// it announces the row difference and then reports every cell changed.
StringGridModel::StringGridModel(const StringGrid& grid, QObject* parent)
    : QAbstractTableModel(parent),
      grid_(grid),
      revision_(grid.revision()),
      rows_(0),
      cols_(grid.colCount()),
      fixed_(std::min(grid.fixedRows(), 1)) {
    rows_ = dataRowsOfGrid();
}

// For example, a grid of 5 rows with a title row gives 4 data rows; a grid holding only its title
// row gives 0.
int StringGridModel::dataRowsOfGrid() const { return std::max(0, grid_.rowCount() - fixed_); }

int StringGridModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : rows_; }

int StringGridModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : cols_; }

QVariant StringGridModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() < 0 || index.row() >= rows_ || index.column() < 0 ||
        index.column() >= cols_)
        return {};
    if (role != Qt::DisplayRole && role != Qt::ToolTipRole) return {};
    // gridRow adds the title row back, so with fixed_ 1 model row 0 reads grid row 1.
    return QString::fromStdString(grid_.cell(index.column(), gridRow(index.row())));
}

QVariant StringGridModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (role != Qt::DisplayRole) return {};
    if (orientation == Qt::Horizontal) {
        // Without a title row the horizontal header gets no text from the model.
        if (section < 0 || section >= cols_ || fixed_ == 0) return {};
        return QString::fromStdString(grid_.cell(section, 0));
    }
    if (section < 0 || section >= rows_) return {};
    return QString();
}

void StringGridModel::refresh() {
    // An unchanged revision returns at once, so calling refresh often costs only this comparison.
    if (grid_.revision() == revision_) return;
    revision_ = grid_.revision();

    const int fixed = std::min(grid_.fixedRows(), 1);
    if (grid_.colCount() != cols_ || fixed != fixed_) {
        beginResetModel();
        cols_ = grid_.colCount();
        fixed_ = fixed;
        rows_ = dataRowsOfGrid();
        endResetModel();
        return;
    }

    const int rows = dataRowsOfGrid();
    // Row changes are announced as inserts or removals at the end, matching how setRowCount grows
    // and shrinks the grid.
    if (rows > rows_) {
        beginInsertRows({}, rows_, rows - 1);
        rows_ = rows;
        endInsertRows();
    } else if (rows < rows_) {
        beginRemoveRows({}, rows, rows_ - 1);
        rows_ = rows;
        endRemoveRows();
    }
    // Every cell is reported changed, because the revision tells only that something changed, not
    // which cell.
    if (rows_ > 0 && cols_ > 0) Q_EMIT dataChanged(index(0, 0), index(rows_ - 1, cols_ - 1), {Qt::DisplayRole});
    if (cols_ > 0) Q_EMIT headerDataChanged(Qt::Horizontal, 0, cols_ - 1);
}

} // namespace quiral::app
