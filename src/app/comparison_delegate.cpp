#include "app/comparison_delegate.h"

#include <QPainter>

#include "app/core_grid_look.h"

namespace quiral::app {
namespace {
QColor toColor(const Rgb& c) { return QColor(c.red, c.green, c.blue); }
} // namespace

void ComparisonDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                               const QModelIndex& index) const {
    const QString text = index.data(Qt::DisplayRole).toString();
    const bool selected = option.state.testFlag(QStyle::State_Selected);
    const CellLook look = comparisonCellLook(index.column(), false, selected, text.toStdString());

    QColor background = selected ? option.palette.color(QPalette::Highlight)
                                 : option.palette.color(QPalette::Base);
    QColor foreground = selected ? option.palette.color(QPalette::HighlightedText)
                                 : option.palette.color(QPalette::Text);
    if (look.background) background = toColor(*look.background);
    if (look.text) foreground = toColor(*look.text);

    painter->save();
    painter->fillRect(option.rect, background);
    painter->setClipRect(option.rect);
    painter->setPen(foreground);
    painter->setFont(option.font);
    painter->drawText(option.rect.adjusted(3, 2, 0, 0), Qt::AlignLeft | Qt::AlignTop, text);
    painter->restore();
}

} // namespace quiral::app
