/*
 * Tests for StringGridModel, which shows a StringGrid's row 0 as horizontal headers and its other
 * rows as data. QAbstractItemModelTester checks the model at every step. The model follows changes
 * to the grid only when refresh is called.
 */
#include "app/string_grid_model.h"

#include <gtest/gtest.h>

#include <QAbstractItemModelTester>
#include <QSignalSpy>

namespace {

using quiral::app::StringGridModel;
using quiral::app::StringGrid;

TEST(StringGridModel, TitleRowIsTheHeaderAndDataRowsFollow) {
    // setCell takes column then row, so a 3-by-2 grid gives 3 columns and 1 data row under the
    // title row.
    StringGrid grid(3, 2);
    grid.setCell(0, 0, "Data Aut.");
    grid.setCell(1, 0, "  NFCe");
    grid.setCell(0, 1, "15/03/2024");
    StringGridModel model(grid);
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);

    EXPECT_EQ(model.rowCount(), 1);
    EXPECT_EQ(model.columnCount(), 3);
    EXPECT_EQ(model.headerData(0, Qt::Horizontal).toString(), "Data Aut.");
    EXPECT_EQ(model.headerData(1, Qt::Horizontal).toString(), "  NFCe");
    EXPECT_EQ(model.data(model.index(0, 0)).toString(), "15/03/2024");
    // A row index past the end gives an invalid value.
    EXPECT_FALSE(model.data(model.index(5, 0)).isValid());
}

TEST(StringGridModel, FollowsTheGridThroughGrowthChangesAndShrinking) {
    StringGrid grid(13, 2);
    StringGridModel model(grid);
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);

    model.refresh();  // nothing changed: no signal
    EXPECT_EQ(changed.count(), 0);

    // 30001 grid rows become 30000 data rows, inserted with a single rowsInserted signal.
    grid.setRowCount(30001);
    for (int r = 1; r < 30001; ++r) grid.setCell(1, r, std::to_string(r));
    model.refresh();
    EXPECT_EQ(model.rowCount(), 30000);
    EXPECT_EQ(inserted.count(), 1);
    EXPECT_EQ(model.data(model.index(29999, 1)).toString(), "30000");

    grid.setCell(1, 1, "changed");
    model.refresh();
    EXPECT_EQ(model.data(model.index(0, 1)).toString(), "changed");

    // Clearing the rows, shrinking to the title row and growing back leaves one data row whose
    // cells are empty.
    grid.clearRows(1);
    grid.setRowCount(1);
    grid.setRowCount(2);
    model.refresh();
    EXPECT_EQ(model.rowCount(), 1);
    EXPECT_EQ(model.data(model.index(0, 1)).toString(), "");
}

} // namespace
