/*
 * Tests the SQLite wrapper on real files in a temporary folder. Opening without Create fails on a
 * missing file and creates nothing; with Create it makes the file. Statements bind by 1-based
 * position or by a named parameter's index, step through rows, read columns by index or
 * case-insensitive name, and raise SqliteError carrying SQLite's own text.
 */
#include "db/sqlite.h"

#include <gtest/gtest.h>

#include "temp_dir.h"

namespace quiral::db {
namespace {

TEST(Sqlite, OpensOnlyAnExistingFile) {
    test::TempDir folder;
    const std::string path = folder.file("multiemp.db");
    try {
        SqliteConnection missing(path);
        FAIL() << "the file does not exist";
    } catch (const SqliteError& e) {
        EXPECT_NE(std::string(e.what()).find("unable to open database file"), std::string::npos) << e.what();
    }
    EXPECT_FALSE(std::filesystem::exists(path));
    { SqliteConnection created(path, SqliteOpen::Create); }
    SqliteConnection existing(path);
    EXPECT_EQ(existing.path(), path);
}

TEST(Sqlite, BoundValuesRoundTripAndErrorsCarrySqliteText) {
    test::TempDir folder;
    SqliteConnection connection(folder.file("r.db"), SqliteOpen::Create);
    connection.exec("create table EMPRESAS (ID integer primary key, NOME text, VALOR real, OBS text)");

    SqliteStatement insert(connection, "insert into EMPRESAS (NOME, VALOR, OBS) values (?, :valor, ?)");
    struct Row {
        const char* nome;
        double valor;
    };
    for (Row row : {Row{"Açúcar – São Paulo", 1.5}, Row{"it's", -2}}) {
        insert.bindText(1, row.nome);
        // SQLite numbers ? and :valor together from left to right, so :valor is 2 and the last ?
        // is 3.
        insert.bindDouble(insert.parameterIndex(":valor"), row.valor);
        insert.bindNull(3);
        EXPECT_EQ(insert.execute(), 1);
    }
    // ID is an integer primary key and so the rowid: the second insert gets 2.
    EXPECT_EQ(connection.lastInsertRowId(), 2);
    EXPECT_THROW(insert.parameterIndex(":nada"), SqliteError);

    SqliteStatement select(connection, "select id, nome, valor, obs from EMPRESAS where id >= ? order by id");
    select.bindInt(1, 1);
    ASSERT_TRUE(select.step());
    EXPECT_EQ(select.columnInt(select.columnIndex("ID")), 1);
    EXPECT_EQ(select.columnText(select.columnIndex("Nome")), "Açúcar – São Paulo");
    EXPECT_DOUBLE_EQ(select.columnDouble(2), 1.5);
    EXPECT_TRUE(select.isNull(3));
    // A null column reads as empty text.
    EXPECT_EQ(select.columnText(3), "");
    ASSERT_TRUE(select.step());
    EXPECT_EQ(select.columnText(1), "it's");
    EXPECT_FALSE(select.step());
    EXPECT_THROW(select.columnIndex("nada"), SqliteError);

    try {
        SqliteStatement bad(connection, "select * from TABELA_NENHUMA");
        FAIL() << "no such table";
    } catch (const SqliteError& e) {
        EXPECT_NE(std::string(e.what()).find("no such table: TABELA_NENHUMA"), std::string::npos) << e.what();
    }
    SqliteStatement duplicate(connection, "insert into EMPRESAS (ID) values (1)");
    // ID 1 already exists. The statement prepares fine, and the key violation only surfaces at
    // execute.
    EXPECT_THROW(duplicate.execute(), SqliteError);
}

} // namespace
} // namespace quiral::db
