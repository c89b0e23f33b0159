/*
 * Tests how the window's size, maximized state and grid column widths are kept between runs.
 * WindowState is written to a settings file and read back; a missing, unnamed or damaged file
 * reads as an empty state. openingGeometry picks the first geometry from the saved rectangle, the
 * design size, the extra width the grids need and the screens' areas. missingWidth measures how
 * much wider a grid must be to show every column. WindowGeometryMemory applies the saved state
 * before the window shows and saves it on close.
 */
#include "app/window_geometry.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QHeaderView>
#include <QMainWindow>
#include <QScrollBar>
#include <QStandardItemModel>
#include <QTableView>
#include <QVBoxLayout>
#include <fstream>
#include <memory>

#include "temp_dir.h"

namespace {

using namespace quiral::app;

TEST(WindowState, WrittenStateReadsBack) {
    quiral::test::TempDir dir;
    const auto file = dir.path() / "nivo" / "quiralxml.conf";  // the folder is made on writing
    WindowState state;
    state.geometry = QRect(40, 30, 1300, 700);
    state.maximized = true;
    state.columnWidths[QStringLiteral("StringGrid2")] = {52, 80, 52};
    ASSERT_TRUE(writeWindowState(file, state));

    const WindowState read = readWindowState(file);
    ASSERT_TRUE(read.geometry.has_value());
    EXPECT_EQ(*read.geometry, QRect(40, 30, 1300, 700));
    EXPECT_TRUE(read.maximized);
    EXPECT_EQ(read.columnWidths.at(QStringLiteral("StringGrid2")), (std::vector<int>{52, 80, 52}));
}

TEST(WindowState, MissingOrDamagedFileReadsAsNothingSaved) {
    quiral::test::TempDir dir;
    const WindowState none = readWindowState(dir.path() / "missing.conf");
    EXPECT_FALSE(none.geometry.has_value());
    EXPECT_FALSE(none.maximized);
    EXPECT_TRUE(none.columnWidths.empty());

    const auto file = dir.path() / "damaged.conf";
    // Only 72 and 40 of these widths are usable, since "x", -5 and 99999 are not, and the geometry
    // text cannot be read at all.
    std::ofstream(file) << "[MainWindow]\ngeometry=nonsense\n[StringGrid1]\ncolumnWidths=72, x, -5, 99999, 40\n";
    const WindowState damaged = readWindowState(file);
    EXPECT_FALSE(damaged.geometry.has_value());
    // Unusable widths read as 0: that column keeps its width.
    EXPECT_EQ(damaged.columnWidths.at(QStringLiteral("StringGrid1")), (std::vector<int>{72, 0, 0, 0, 40}));
}

TEST(WindowState, NoFileNameRemembersNothing) {
    // An empty path writes nothing and reports failure, and reading it gives the empty state.
    EXPECT_FALSE(writeWindowState({}, WindowState{}));
    EXPECT_FALSE(readWindowState({}).geometry.has_value());
}

// One openingGeometry case: saved is what the settings file held, if anything, and extraWidth is
// added to the design width.
struct OpeningCase {
    const char* name;
    std::optional<QRect> saved;
    int extraWidth;
    QRect expected;
};

TEST(WindowState, OpeningGeometry) {
    const QRect left(0, 0, 1366, 740);       // primary screen's available area
    const QRect right(1366, 0, 1920, 1050);  // a second screen to its right
    const QSize design(1020, 670);
    // Worked numbers: the design size centred on 1366x740 starts at ((1366-1020)/2, (740-670)/2) =
    // (173, 35). Widened by 280 it is 1300 wide at x 33, and widened by 900 it is cut to 1366 at x
    // 0. A saved rectangle reaching y 1200 moves up to 740-600 = 140. One on no screen, or with
    // only 20 pixels on one, falls back to the centred design size.
    const OpeningCase cases[] = {
        {"nothing saved: design size centred", std::nullopt, 0, QRect(173, 35, 1020, 670)},
        {"nothing saved: widened for the grids", std::nullopt, 280, QRect(33, 35, 1300, 670)},
        {"nothing saved: no wider than the screen", std::nullopt, 900, QRect(0, 35, 1366, 670)},
        {"saved on the primary screen", QRect(10, 20, 1200, 700), 0, QRect(10, 20, 1200, 700)},
        {"saved on the second screen", QRect(1400, 100, 1800, 900), 0, QRect(1400, 100, 1800, 900)},
        {"saved larger than its screen", QRect(0, 0, 1600, 900), 0, QRect(0, 0, 1366, 740)},
        {"saved partly beyond the bottom", QRect(100, 600, 1000, 600), 0, QRect(100, 140, 1000, 600)},
        {"saved on a screen that is gone", QRect(4000, 100, 1200, 700), 0, QRect(173, 35, 1020, 670)},
        {"saved with a sliver on a screen", QRect(-1180, 100, 1200, 700), 0, QRect(173, 35, 1020, 670)},
    };
    for (const OpeningCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The primary screen's area goes both in the list and as the last argument, the area that
        // the centred cases are centred on.
        EXPECT_EQ(openingGeometry(c.saved, design, c.extraWidth, {left, right}, left), c.expected);
    }
}

// A window with one grid of `columns` columns of 52 pixels.
struct GridWindow {
    QMainWindow window;
    QTableView* grid = nullptr;
    QStandardItemModel model;

    explicit GridWindow(int columns) : model(30, columns) {
        auto* central = new QWidget;
        auto* layout = new QVBoxLayout(central);
        grid = new QTableView(central);
        grid->setObjectName(QStringLiteral("StringGrid2"));
        grid->setModel(&model);
        grid->verticalHeader()->hide();
        for (int c = 0; c < columns; ++c) grid->setColumnWidth(c, 52);
        layout->addWidget(grid);
        window.setCentralWidget(central);
        window.resize(400, 300);
    }
};

TEST(WindowGeometry, MissingWidthCountsEveryColumnTheFrameAndTheScrollBar) {
    GridWindow w(18);
    w.window.show();
    QApplication::processEvents();
    const int lacking = missingWidth(*w.grid);
    // The grid lacks at least the 936 pixels of columns plus both frame edges, less its own width,
    // and the vertical scroll bar may add more.
    EXPECT_GE(lacking, 18 * 52 + 2 * w.grid->frameWidth() - w.grid->width());
    // Widening the window by exactly that amount must leave nothing missing and no horizontal
    // scroll bar.
    w.window.resize(w.window.width() + lacking, w.window.height());
    QApplication::processEvents();
    EXPECT_EQ(missingWidth(*w.grid), 0);
    EXPECT_FALSE(w.grid->horizontalScrollBar()->isVisible());
}

TEST(WindowGeometry, SizeAndColumnWidthsComeBackInTheNextRun) {
    quiral::test::TempDir dir;
    const auto file = dir.path() / "quiralxml.conf";
    {
        GridWindow w(4);
        auto* memory = new WindowGeometryMemory(w.window, {w.grid}, file);
        w.window.show();
        QApplication::processEvents();
        w.window.setGeometry(QRect(30, 40, 520, 330));
        w.grid->setColumnWidth(1, 97);
        w.window.close();  // saves
        // After close, the memory's current state already holds the width set by hand.
        EXPECT_EQ(memory->current().columnWidths.at(QStringLiteral("StringGrid2"))[1], 97);
    }
    const WindowState saved = readWindowState(file);
    ASSERT_TRUE(saved.geometry.has_value());
    EXPECT_EQ(saved.geometry->size(), QSize(520, 330));

    GridWindow again(4);
    new WindowGeometryMemory(again.window, {again.grid}, file);
    // The saved size is applied when the memory is made, so the window has it before show.
    EXPECT_EQ(again.window.size(), QSize(520, 330));  // before the window is shown
    again.window.show();
    QApplication::processEvents();
    EXPECT_EQ(again.grid->columnWidth(1), 97);
    // Column 2 was never touched, so its saved 52 comes back as well.
    EXPECT_EQ(again.grid->columnWidth(2), 52);
    again.window.close();
}

TEST(WindowGeometry, FirstRunWidensTheWindowForTheGridsColumns) {
    quiral::test::TempDir dir;
    GridWindow w(12);  // 624 pixels of columns in a 400-pixel window
    new WindowGeometryMemory(w.window, {w.grid}, dir.path() / "quiralxml.conf");
    w.window.show();
    QApplication::processEvents();
    // The offscreen screen is 800 pixels wide: room enough for these columns.
    EXPECT_GT(w.window.width(), 624);
    EXPECT_EQ(missingWidth(*w.grid), 0);
    w.window.close();
}

TEST(WindowGeometry, WithoutAFileNothingIsChangedOrWritten) {
    GridWindow w(12);
    new WindowGeometryMemory(w.window, {w.grid}, {});
    w.window.show();
    QApplication::processEvents();
    // Without a file the window keeps its 400 pixels, where a first run with a file widens it.
    EXPECT_EQ(w.window.width(), 400);
    w.window.close();
}

} // namespace
