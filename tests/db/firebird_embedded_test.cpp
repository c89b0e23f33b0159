// The Firebird layer against real embedded databases (a local file, no server).

#include <gtest/gtest.h>

#include "db/firebird.h"
#include "db/script.h"
#include "firebird_test_database.h"

namespace quiral::db {
namespace {

using test::FirebirdTestDatabase;

class EmbeddedFirebird : public ::testing::Test {
protected:
    FirebirdTestDatabase database = FirebirdTestDatabase::embedded("pos.sql");
    std::unique_ptr<Connection> connection = database.connect();
    Transaction transaction{*connection};
    Query query{transaction};
};

TEST_F(EmbeddedFirebird, NamedParametersBindByNameInAnyLetterCaseAndRepeat) {
    query.setSql("insert into vendas (cod_ven, nfce_num, total_ven) values (:Cod, :NUM, :num)");
    EXPECT_EQ(query.paramCount(), 2);
    query.param("cod").setInt(1);
    query.param("nUm").setInt(77);
    EXPECT_EQ(query.execute(), 1);

    query.setSql("select nfce_num, total_ven from vendas where cod_ven = :COD and ':cod' = ':cod' -- :x\n");
    EXPECT_EQ(query.paramCount(), 1);
    query.param(":cod").setInt(1);
    query.open();
    ASSERT_FALSE(query.eof());
    EXPECT_EQ(query.field("NFCE_NUM").asInt(), 77);
    EXPECT_EQ(query.field("Total_Ven").asMoney(), Money::fromUnits(77));
    EXPECT_THROW(query.param("nope"), FirebirdError);
    EXPECT_THROW(query.field("nope"), FirebirdError);
}

TEST_F(EmbeddedFirebird, PreparedStatementRunsManyTimesWithNewValues) {
    query.setSql("insert into vendas (cod_ven, nfce_num) values (?, ?)");
    for (int i = 1; i <= 5; ++i) {
        query.param(0).setInt(i);
        query.param(1).setInt(100 + i);
        EXPECT_EQ(query.execute(), 1);
    }
    query.setSql("update vendas set offline = 1 where cod_ven > 2");
    EXPECT_EQ(query.execute(), 3);
    query.setSql("select count(*) as n, sum(nfce_num) as s from vendas");
    query.open();
    EXPECT_EQ(query.field("n").asInt(), 5);
    EXPECT_EQ(query.field("s").asInt(), 515);
}

} // namespace
} // namespace quiral::db
