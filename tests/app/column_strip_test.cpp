/*
 * Tests ColumnStrip, a row of widgets above a QTableView that places each added widget over a
 * range of the grid's columns. The fixture has six 60-pixel columns, with one caption over columns
 * 0-2, one over 3-5, and a value over column 4 alone. The tests compare widget geometry with
 * column edges after layout, after a column is resized and after sideways scrolling. They also
 * check that a widget scrolled out of view is hidden, and that a value wider than its column keeps
 * its size hint and right edge.
 */
#include "app/column_strip.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QHeaderView>
#include <QLabel>
#include <QScrollBar>
#include <QStandardItemModel>
#include <QTableView>
#include <QVBoxLayout>

namespace {

using quiral::app::ColumnStrip;

// A strip over a grid of six 60-pixel columns: one caption over columns 0-2, one over 3-5,
// and a value under column 4.
struct StripWindow {
    QWidget window;
    QStandardItemModel model{5, 6};
    QTableView* grid;
    ColumnStrip* strip;
    QLabel* left;
    QLabel* right;
    QLabel* value;

    StripWindow() {
        auto* layout = new QVBoxLayout(&window);
        // Zero spacing puts the strip directly on top of the grid.
        layout->setSpacing(0);
        grid = new QTableView(&window);
        grid->setModel(&model);
        for (int c = 0; c < 6; ++c) grid->setColumnWidth(c, 60);
        strip = new ColumnStrip(*grid, &window);
        strip->setFixedHeight(18);
        left = new QLabel(QStringLiteral("LIVRO"));
        right = new QLabel(QStringLiteral("XML"));
        value = new QLabel(QStringLiteral("0,00"));
        strip->addSpanning(left, 0, 2);
        strip->addSpanning(right, 3, 5);
        strip->addSpanning(value, 4, 4);
        layout->addWidget(strip);
        layout->addWidget(grid);
    }

    // Left edge of a column in the strip's coordinates.
    int columnLeft(int column) const {
        const QHeaderView* header = grid->horizontalHeader();
        // The section's viewport position already accounts for scrolling; mapping both header and
        // strip into the window gives its x in the strip's coordinates.
        return header->mapTo(&window, QPoint(header->sectionViewportPosition(column), 0)).x() -
               strip->mapTo(&window, QPoint(0, 0)).x();
    }
};

TEST(ColumnStrip, WidgetsSpanTheirColumns) {
    StripWindow w;
    w.window.resize(500, 200);
    w.window.show();
    QApplication::processEvents();
    // Each caption spans three columns: 3 × 60 = 180 pixels wide, and it takes the strip's full
    // height of 18.
    EXPECT_EQ(w.left->geometry(), QRect(w.columnLeft(0), 0, 180, 18));
    EXPECT_EQ(w.right->geometry(), QRect(w.columnLeft(3), 0, 180, 18));
    // The value covers column 4 only, so its right edge is one pixel left of column 5's left edge.
    EXPECT_EQ(w.value->geometry().right(), w.columnLeft(5) - 1);
}

TEST(ColumnStrip, FollowsResizedColumns) {
    StripWindow w;
    w.window.resize(600, 200);
    w.window.show();
    QApplication::processEvents();
    w.grid->setColumnWidth(1, 100);
    // Widening column 1 to 100 makes the first caption 100 + 60 + 60 = 220.
    EXPECT_EQ(w.left->width(), 220);
    EXPECT_EQ(w.right->x(), w.columnLeft(3));
}

TEST(ColumnStrip, FollowsSidewaysScrollingAndHidesWhatScrolledAway) {
    StripWindow w;
    // 200 pixels is far less than the 360 of the columns, so the grid gets a horizontal scroll
    // bar.
    w.window.resize(200, 200);  // narrower than the columns
    w.window.show();
    QApplication::processEvents();
    ASSERT_GT(w.grid->horizontalScrollBar()->maximum(), 0);
    w.grid->horizontalScrollBar()->setValue(w.grid->horizontalScrollBar()->maximum());
    QApplication::processEvents();
    // At the far right, columns 0-2 are out of view, so the first caption must be hidden, while
    // the second still ends at column 5's right edge.
    EXPECT_FALSE(w.left->isVisible());
    EXPECT_TRUE(w.right->isVisible());
    EXPECT_EQ(w.right->geometry().right(), w.columnLeft(5) + 60 - 1);
}

TEST(ColumnStrip, AValueWiderThanItsColumnKeepsItsWidthAndItsRightEdge) {
    StripWindow w;
    w.window.resize(500, 200);
    w.window.show();
    QApplication::processEvents();
    w.value->setText(QStringLiteral("123456789,00"));
    QApplication::processEvents();
    // The new text is wider than 60 pixels, yet the label must not be narrower than its size hint
    // and must keep column 4's right edge.
    EXPECT_GE(w.value->width(), w.value->sizeHint().width());
    EXPECT_EQ(w.value->geometry().right(), w.columnLeft(5) - 1);
}

} // namespace
