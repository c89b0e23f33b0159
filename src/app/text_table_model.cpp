/*
 * Holds whole tables that setTable replaces at once under a model reset; there are no per-row
 * updates. The column count comes from the titles. A row with fewer cells shows empty texts for
 * the rest, and the alert and alignment flags may be shorter than the rows or columns, with
 * missing entries counting as false.
 */
#include "app/text_table_model.h"

namespace quiral::app {

void TextTableModel::setTable(std::vector<std::string> titles, std::vector<std::vector<std::string>> rows,
                              std::vector<bool> alertRows, std::vector<bool> rightAligned) {
    beginResetModel();
    titles_ = std::move(titles);
    rows_ = std::move(rows);
    alertRows_ = std::move(alertRows);
    rightAligned_ = std::move(rightAligned);
    endResetModel();
}

int TextTableModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

int TextTableModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(titles_.size());
}

QVariant TextTableModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rowCount() || index.column() >= columnCount()) return {};
    const auto row = static_cast<std::size_t>(index.row());
    if (role == Qt::ForegroundRole)
        return row < alertRows_.size() && alertRows_[row] ? QVariant(QColor(200, 0, 0)) : QVariant();
    const auto column = static_cast<std::size_t>(index.column());
    if (role == Qt::TextAlignmentRole)
        return column < rightAligned_.size() && rightAligned_[column] ? QVariant(Qt::AlignRight | Qt::AlignVCenter)
                                                                      : QVariant();
    if (role != Qt::DisplayRole && role != Qt::ToolTipRole) return {};
    const auto& cells = rows_[row];
    // Cells beyond the title count are never reached, because columnCount is taken from the
    // titles.
    return column < cells.size() ? QString::fromStdString(cells[column]) : QString();
}

QVariant TextTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
    // The vertical header gets no text from the model.
    if (role != Qt::DisplayRole || orientation != Qt::Horizontal || section < 0 || section >= columnCount()) return {};
    return QString::fromStdString(titles_[static_cast<std::size_t>(section)]);
}

} // namespace quiral::app
