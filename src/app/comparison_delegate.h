#pragma once

#include <QStyledItemDelegate>

namespace quiral::app {

// Paints the comparison grid's data cells: money green for the database half (columns 0
// to 7), sky blue for the XML half (9 to 15), the "<- DIF" mark of column 17 red with white
// text; columns 8, 16 and 17 and selected cells keep the view's own colours. Text goes
// 3 pixels from the left edge and 2 from the top, clipped to the cell.
class ComparisonDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
};

} // namespace quiral::app
