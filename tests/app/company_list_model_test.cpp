/*
 * Runs CompanyListModel under QAbstractItemModelTester, which stops the test on any model rule
 * broken. One company must give one row of six columns, with fixed headers in order. Lookups by id
 * and by row must handle misses, and an empty list must leave no rows.
 */
#include "app/company_list_model.h"

#include <gtest/gtest.h>

#include <QAbstractItemModelTester>

namespace {

using namespace quiral::app;
using namespace quiral::registry;

TEST(CompanyListModel, RowsAndColumnsOfTheRegistry) {
    CompanyListModel model;
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    Company a;
    a.id = 7;
    a.razao = "EMPRESA A";
    a.cnpj = "123";
    a.fantasia = "A";
    a.nivo_db = "/a.fdb";
    a.frente_db = "/p.fdb";
    model.setCompanies({a});
    ASSERT_EQ(model.rowCount(), 1);
    ASSERT_EQ(model.columnCount(), 6);
    const char* headers[] = {"#", "RAZÃO SOCIAL", "CNPJ", "NOME FANTASIA", "NIVO", "FRENTE"};
    const char* values[] = {"7", "EMPRESA A", "123", "A", "/a.fdb", "/p.fdb"};
    for (int c = 0; c < 6; ++c) {
        EXPECT_EQ(model.headerData(c, Qt::Horizontal).toString(), QString::fromUtf8(headers[c]));
        EXPECT_EQ(model.data(model.index(0, c)).toString(), QString::fromUtf8(values[c]));
    }
    // rowOf searches by company id: id 7 is in row 0, and an unknown id 8 gives -1.
    EXPECT_EQ(model.rowOf(7), 0);
    EXPECT_EQ(model.rowOf(8), -1);
    EXPECT_EQ(model.company(1), nullptr);
    model.setCompanies({});
    EXPECT_EQ(model.rowCount(), 0);
}

} // namespace
