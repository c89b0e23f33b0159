/*
 * Paints each comparison grid cell itself: it fills the background, then draws the display text in
 * one colour. The colours are taken either from the palette (selection or base colours) or from
 * the model's BackgroundRole and ForegroundRole. The difference mark role decides whether the
 * model's colours override the selection.
 */
#include "app/comparison_delegate.h"

#include <QBrush>
#include <QPainter>

#include "app/nfce_models.h"

namespace quiral::app {

void ComparisonDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                               const QModelIndex& index) const {
    const QString text = index.data(Qt::DisplayRole).toString();
    const bool selected = option.state.testFlag(QStyle::State_Selected);
    const bool mark = index.data(kDifferenceMarkRole).toBool();

    QColor background = selected ? option.palette.color(QPalette::Highlight)
                                 : option.palette.color(QPalette::Base);
    QColor foreground = selected ? option.palette.color(QPalette::HighlightedText)
                                 : option.palette.color(QPalette::Text);
    // The mark keeps its colours when selected; other cells take the selection's.
    if (mark || !selected) {
        const QVariant fill = index.data(Qt::BackgroundRole);
        if (fill.canConvert<QBrush>() && fill.isValid()) background = fill.value<QBrush>().color();
    }
    // The model's text colour is applied only to the mark; other cells use the palette's text or
    // highlighted-text colour.
    if (mark) {
        const QVariant pen = index.data(Qt::ForegroundRole);
        if (pen.canConvert<QBrush>() && pen.isValid()) foreground = pen.value<QBrush>().color();
    }

    // Saving and restoring the painter keeps this cell's pen, font and clip from leaking into the
    // next cell.
    painter->save();
    painter->fillRect(option.rect, background);
    painter->setClipRect(option.rect);
    painter->setPen(foreground);
    painter->setFont(option.font);
    painter->drawText(option.rect.adjusted(3, 2, 0, 0), Qt::AlignLeft | Qt::AlignTop, text);
    painter->restore();
}

} // namespace quiral::app
