/*
 * Places child widgets over column ranges of the followed table view. They are placed again
 * whenever the header resizes a section, changes geometry or scrolls, the strip is resized, or a
 * child asks for layout. place() works out the visible pixel span of each widget's columns,
 * clipped to the header's width, and aligns the widget to the right end of that span.
 */
#include "app/column_strip.h"

#include <QEvent>
#include <QHeaderView>
#include <QPoint>
#include <QScrollBar>
#include <QTableView>
#include <algorithm>

namespace quiral::app {

ColumnStrip::ColumnStrip(QTableView& grid, QWidget* parent) : QWidget(parent) { follow(grid); }

ColumnStrip::ColumnStrip(QWidget* parent) : QWidget(parent) {}

void ColumnStrip::follow(QTableView& grid) {
    // A second call is ignored, so the strip stays tied to the first grid and its connections.
    if (grid_) return;
    grid_ = &grid;
    QHeaderView* header = grid_->horizontalHeader();
    connect(header, &QHeaderView::sectionResized, this, [this] { place(); });
    connect(header, &QHeaderView::geometriesChanged, this, [this] { place(); });
    connect(grid_->horizontalScrollBar(), &QScrollBar::valueChanged, this, [this] { place(); });
    place();
}

void ColumnStrip::addSpanning(QWidget* widget, int firstColumn, int lastColumn) {
    widget->setParent(this);
    items_.push_back({widget, firstColumn, lastColumn});
    place();
}

bool ColumnStrip::event(QEvent* event) {
    // A widget whose text changed asks its parent for room again.
    if (event->type() == QEvent::LayoutRequest) place();
    return QWidget::event(event);
}

void ColumnStrip::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    place();
}

void ColumnStrip::place() {
    if (!grid_) return;
    const QHeaderView* header = grid_->horizontalHeader();
    // Where the grid's cells start, in the strip's coordinates.
    const int origin = header->mapTo(window(), QPoint(0, 0)).x() - mapTo(window(), QPoint(0, 0)).x();
    for (const Item& item : items_) {
        // A range that runs past the header's last column, or one whose first column comes after
        // its last, is hidden instead of placed.
        if (item.last >= header->count() || item.first > item.last) {
            item.widget->hide();
            continue;
        }
        const int left = header->sectionViewportPosition(item.first);
        const int right = header->sectionViewportPosition(item.last) + header->sectionSize(item.last);
        // Only the part over the grid's visible cells.
        const int from = std::max(left, 0);
        const int to = std::min(right, header->width());
        // A range scrolled wholly out of view has no visible span and is hidden.
        if (to <= from) {
            item.widget->hide();
            continue;
        }
        // A visible span of 100 to 160 with a size hint of 80 gives a width of 80 placed at origin
        // + 80, so the widget ends at the last column's edge and overhangs to the left.
        const int width = std::max(to - from, item.widget->sizeHint().width());
        item.widget->setGeometry(origin + to - width, 0, width, height());
        item.widget->show();
    }
}

} // namespace quiral::app
