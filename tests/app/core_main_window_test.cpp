/*
 * Tests the main window's period and ERP helpers. previousMonth works from a given day, and
 * applySavedPeriod lays DATA_INI and DATA_FIN of the NFE section over defaults. The terminal list,
 * import flags and company name are read through an ErpSession connected to a test ERP database.
 */
#include "app/core_main_window.h"

#include <gtest/gtest.h>

#include "app_test_support.h"

namespace {

using namespace quiral;
using namespace quiral::app;

// The cases cover January reaching back into the previous year, and February in a leap year (29
// days) and in a common year (28).
TEST(PeriodDefaults, WholePreviousCalendarMonth) {
    const struct {
        Date today, start, end;
    } cases[] = {
        {{2025, 1, 15}, {2024, 12, 1}, {2024, 12, 31}},
        {{2024, 3, 10}, {2024, 2, 1}, {2024, 2, 29}},
        {{2025, 5, 1}, {2025, 4, 1}, {2025, 4, 30}},
        {{2025, 12, 31}, {2025, 11, 1}, {2025, 11, 30}},
        {{2023, 3, 31}, {2023, 2, 1}, {2023, 2, 28}},
    };
    for (const auto& c : cases) {
        const Period p = previousMonth(c.today);
        EXPECT_EQ(p.start, c.start) << c.today.day << "/" << c.today.month << "/" << c.today.year;
        EXPECT_EQ(p.end, c.end) << c.today.day << "/" << c.today.month << "/" << c.today.year;
    }
}

// An empty value, as in DATA_FIN=, keeps the default just as a missing key does.
TEST(SavedPeriod, OverridesOnlyTheKeysThatAreSet) {
    const Period defaults{{2024, 12, 1}, {2024, 12, 31}};
    const struct {
        const char* settings;
        Date start, end;
    } cases[] = {
        {"", {2024, 12, 1}, {2024, 12, 31}},
        {"[NFE]\nDATA_INI=05/11/2024\n", {2024, 11, 5}, {2024, 12, 31}},
        {"[NFE]\nDATA_INI=05/11/2024\nDATA_FIN=\n", {2024, 11, 5}, {2024, 12, 31}},
        {"[NFE]\nDATA_FIN=20/12/2024\n", {2024, 12, 1}, {2024, 12, 20}},
        {"[NFE]\nDATA_INI=01/10/2024\nDATA_FIN=31/10/2024\n", {2024, 10, 1}, {2024, 10, 31}},
    };
    for (const auto& c : cases) {
        apptest::TestInstallation inst;
        inst.writeSettings(c.settings);
        Period p = defaults;
        applySavedPeriod(p, IniFile(inst.paths.settingsFile), FormatSettings::brazilian());
        EXPECT_EQ(p.start, c.start) << c.settings;
        EXPECT_EQ(p.end, c.end) << c.settings;
    }
}

// DATA_INI is applied before DATA_FIN fails on month 13. The start has therefore already moved
// while the end keeps its default, so the period can be left half updated.
TEST(SavedPeriod, UnreadableDateStopsAtThatKey) {
    apptest::TestInstallation inst;
    inst.writeSettings("[NFE]\nDATA_INI=01/10/2024\nDATA_FIN=31/13/2024\n");
    Period p{{2024, 12, 1}, {2024, 12, 31}};
    EXPECT_THROW(applySavedPeriod(p, IniFile(inst.paths.settingsFile), FormatSettings::brazilian()),
                 std::runtime_error);
    EXPECT_EQ(p.start, (Date{2024, 10, 1}));
    EXPECT_EQ(p.end, (Date{2024, 12, 31}));
}

// erp_ is declared before dm_, so the database exists before the session and outlives it. SetUp
// points the session's connection at the database and connects.
class ErpTest : public ::testing::Test {
protected:
    void SetUp() override {
        erp_.configure(dm_.connection());
        dm_.connection().connect();
    }
    test::FirebirdTestDatabase erp_ = apptest::makeErp();
    db::ErpSession dm_;
};

TEST_F(ErpTest, TerminalListHoldsActiveTerminalsInNregOrder) {
    const auto terminals = dm_.activeTerminals();
    ASSERT_EQ(terminals.size(), 2u);
    EXPECT_EQ(terminals[0].name, "CAIXA01");  // desativar null
    EXPECT_EQ(terminals[1].name, "CAIXA03");  // 'NAO'
    EXPECT_EQ(terminals[1].databaseName, "/pdv/caixa03.fdb");
}

// Only the exact uppercase 'SIM' turns a flag on; other letter case, other values and a missing
// row all read false.
TEST_F(ErpTest, ImportFlagIsOnOnlyForExactSim) {
    erp_.exec("insert into conftela (sigla, status) values ('IMPXML_OUTRO', 'NAO')");
    EXPECT_TRUE(readImportFlag(dm_, "IMPXML_CAD_BARRA"));   // 'SIM'
    EXPECT_FALSE(readImportFlag(dm_, "IMPXML_CAD_P"));      // 'sim'
    EXPECT_FALSE(readImportFlag(dm_, "IMPXML_CAD_TRIB"));   // no row
    EXPECT_FALSE(readImportFlag(dm_, "IMPXML_OUTRO"));      // 'NAO'
}

// The last check uses a database that cannot open and still gets an empty name rather than an
// exception.
TEST_F(ErpTest, CompanyNameFromFirstRowOrEmpty) {
    EXPECT_EQ(companyName(dm_), "MERCADO EXEMPLO LTDA");
    erp_.exec("delete from empresa");
    EXPECT_EQ(companyName(dm_), "");
    dm_.connection().disconnect();
    dm_.connection().setDatabaseName("/nao/existe.fdb");
    EXPECT_EQ(companyName(dm_), "");
}

} // namespace
