#pragma once

#include <QStyledItemDelegate>

namespace quiral::app {

// Paints the comparison grid's data cells in the colours its model gives (money green for the
// database half, sky blue for the XML half, the difference mark red with white text); a
// selected cell takes the selection's colours, except the mark. Text goes 3 pixels from the
// left edge and 2 from the top, clipped to the cell.
class ComparisonDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
};

} // namespace quiral::app
