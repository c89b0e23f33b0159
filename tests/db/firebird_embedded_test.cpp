// Life cycle of connections, transactions and queries, and the schema scripts, on embedded
// databases (local files).

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "db/firebird.h"
#include "db/script.h"
#include "firebird_test_database.h"

namespace quiral::db {
namespace {

using test::FirebirdTestDatabase;

// Uses a connection of its own, so only committed rows are counted; the transaction is started by
// the query.
std::int64_t countRows(const FirebirdTestDatabase& database, const std::string& table) {
    auto connection = database.connect();
    Transaction transaction(*connection);
    Query query(transaction);
    query.setSql("select count(*) from " + table);
    query.open();
    return query.field(0).asInt();
}

// Neither transaction commits: the first is rolled back when it leaves scope and the second when
// its connection disconnects, so the table stays empty.
TEST(FirebirdLifeCycle, UncommittedWorkIsRolledBackWhenTheTransactionGoes) {
    auto database = FirebirdTestDatabase::embedded("pos.sql");
    {
        auto connection = database.connect();
        Transaction transaction(*connection);
        Query query(transaction);
        query.setSql("insert into vendas (cod_ven) values (1)");
        query.execute();
        EXPECT_TRUE(transaction.active());  // started by the query
    }
    {
        auto connection = database.connect();
        Transaction transaction(*connection);
        Query query(transaction);
        query.setSql("insert into vendas (cod_ven) values (2)");
        query.execute();
        connection->disconnect();  // rolls back too
        EXPECT_FALSE(transaction.active());
    }
    EXPECT_EQ(countRows(database, "vendas"), 0);
}

TEST(FirebirdLifeCycle, OneQueryFollowsItsConnectionFromDatabaseToDatabase) {
    // As the point-of-sale connection does: disconnect, new database name, connect, same query.
    auto first = FirebirdTestDatabase::embedded("pos.sql");
    auto second = FirebirdTestDatabase::embedded("pos.sql");
    first.exec("insert into vendas (cod_ven, total_ven) values (1, 10.50)");
    second.exec("insert into vendas (cod_ven, total_ven) values (1, 20.25);"
                "insert into vendas (cod_ven, total_ven) values (2, 1)");

    Connection connection;
    Transaction transaction(connection);
    Query query(transaction);
    query.setSql("select sum(total_ven) from vendas");
    // The query, transaction and connection exist before any database is named, and opening at
    // this point fails.
    EXPECT_THROW(query.open(), FirebirdError);  // not connected yet

    struct Step {
        const FirebirdTestDatabase* database;
        const char* total;
    };
    // Each step disconnects (harmless when nothing is attached), points the same connection at
    // another file, connects, and starts the transaction again because disconnecting ended it. The
    // second file's total is 20.25 + 1 = 21.25.
    for (Step step : {Step{&first, "10.50"}, Step{&second, "21.25"}, Step{&first, "10.50"}}) {
        connection.disconnect();
        step.database->configure(connection);
        connection.connect();
        transaction.start();
        query.open();  // still open from the previous database: closed and prepared anew
        EXPECT_EQ(query.field(0).asString(), step.total);
    }
    transaction.commit();
    EXPECT_FALSE(query.active());  // a commit closes the transaction's cursors
}

// Repeated connect, disconnect and start do nothing extra, commit and rollback on a transaction
// that never started do not fail, and commitRetaining leaves the transaction active.
TEST(FirebirdLifeCycle, ConnectingTwiceAndCommittingIdleTransactionsAreHarmless) {
    auto database = FirebirdTestDatabase::embedded();
    Connection connection;
    database.configure(connection);
    connection.connect();
    connection.connect();
    EXPECT_TRUE(connection.connected());
    Transaction transaction(connection);
    transaction.commit();
    transaction.rollback();
    transaction.start();
    transaction.start();
    transaction.commitRetaining();
    EXPECT_TRUE(transaction.active());
    connection.disconnect();
    connection.disconnect();
    EXPECT_FALSE(connection.connected());
}

TEST(FirebirdLifeCycle, MissingDatabaseFailsWithTheClientText) {
    test::TempDir folder;
    Connection connection;
    connection.setDatabaseName(folder.file("nao-existe.fdb"));
    try {
        connection.connect();
        FAIL() << "the file does not exist";
    } catch (const FirebirdError& e) {
        // The client's error text names the missing file.
        EXPECT_NE(std::string(e.what()).find("nao-existe.fdb"), std::string::npos) << e.what();
    }
}

TEST(FirebirdStatements, RowsOfStatementsThatReturnOneAndOfGenerators) {
    auto database = FirebirdTestDatabase::embedded("erp.sql");
    auto connection = database.connect();
    Transaction transaction(*connection);
    Query query(transaction);

    // RETURNING gives execute one row, read through field as after an open, and execute returns 1.
    query.setSql("insert into fornec (codigo, nome) values (:c, :n) returning codigo, nome");
    query.param("c").setInt(7);
    query.param("n").setString("Fornecedor Ação");
    EXPECT_EQ(query.execute(), 1);
    EXPECT_EQ(query.field("NOME").asString(), "Fornecedor Ação");

    query.setSql("set generator lancnf1_nlanc_gen to 41");
    query.execute();
    // After setting the generator to 41, a step of 1 returns 42, and the alias is found in lower
    // case.
    query.setSql("SELECT FIRST 1 CAST(GEN_ID(lancnf1_nlanc_gen, 1) AS INTEGER) AS NOVASEQUENCIA FROM RDB$DATABASE");
    query.open();
    EXPECT_EQ(query.field("novasequencia").asInt(), 42);

    query.setSql("select max(nlanc) as maior from lancnf1");
    query.open();
    EXPECT_TRUE(query.field("maior").isNull());  // empty table: the first entry is 0 + 1
    EXPECT_EQ(query.field("maior").asInt() + 1, 1);
}

TEST(FirebirdStatements, ValuesReadInOtherForms) {
    auto database = FirebirdTestDatabase::embedded();
    auto connection = database.connect();
    Transaction transaction(*connection);
    Query query(transaction);
    query.setSql("select cast(2.5 as double precision) as d, cast(-2.5 as numeric(9,1)) as n, "
                 "cast(' 42 ' as varchar(5)) as t, cast('12,5' as varchar(5)) as virgula, "
                 "cast('abc' as varchar(5)) as ruim from rdb$database");
    query.open();
    // asInt rounds halves away from zero: 2.5 gives 3 and -2.5 gives -3.
    EXPECT_EQ(query.field("d").asInt(), 3);  // halves away from zero
    EXPECT_EQ(query.field("n").asInt(), -3);
    EXPECT_EQ(query.field("d").asMoney(), Money::fromCents(250));
    EXPECT_EQ(query.field("d").asString(), "2.5");
    EXPECT_DOUBLE_EQ(query.field("n").asDouble(), -2.5);
    // Text is converted too: the spaces around 42 are dropped, and a comma serves as the decimal
    // mark for money, so 12,5 gives 1250 cents.
    EXPECT_EQ(query.field("t").asInt(), 42);
    EXPECT_EQ(query.field("virgula").asMoney(), Money::fromCents(1250));
    EXPECT_THROW(query.field("ruim").asInt(), FirebirdError);
    EXPECT_THROW(query.field("ruim").asDateTime(), FirebirdError);
    EXPECT_EQ(query.fieldCount(), 5);
    // The unquoted alias t comes back in upper case, as Firebird stores it.
    EXPECT_EQ(query.fieldName(2), "T");
}

TEST(SchemaScripts, CreateEveryTableAndGenerator) {
    struct Case {
        const char* script;
        std::set<std::string> tables;
    };
    const Case cases[] = {
        {"erp.sql", {"EMPRESA", "TERMINAL", "CONFTELA", "LANCNF1", "LANCNF2", "FORNEC", "CLIENTES", "PRODUTO",
                     "ALIQ", "TABCFOP"}},
        {"pos.sql", {"VENDAS", "ITENS_VENDA", "CLIENTE", "USUARIO"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        auto database = FirebirdTestDatabase::embedded(c.script);
        auto connection = database.connect();
        Transaction transaction(*connection);
        Query query(transaction);
        // trim is needed because rdb$relation_name is a padded CHAR; a system flag of 0 or null
        // leaves only user tables.
        query.setSql("select trim(rdb$relation_name) from rdb$relations where coalesce(rdb$system_flag, 0) = 0");
        std::set<std::string> tables;
        for (query.open(); !query.eof(); query.next()) tables.insert(query.field(0).asString());
        EXPECT_EQ(tables, c.tables);
    }
    auto erp = FirebirdTestDatabase::embedded("erp.sql");
    auto connection = erp.connect();
    Transaction transaction(*connection);
    Query query(transaction);
    query.setSql("select count(*) from rdb$relation_fields where rdb$relation_name = 'LANCNF1'");
    query.open();
    // LANCNF1 has 60 columns in erp.sql.
    EXPECT_EQ(query.field(0).asInt(), 60);
    query.setSql("select count(*) from rdb$generators where rdb$generator_name = 'LANCNF1_NLANC_GEN'");
    query.open();
    EXPECT_EQ(query.field(0).asInt(), 1);
}

// splitScript splits at semicolons outside quoted text and comments, trims each piece, and drops
// pieces that are empty or only a comment. A comment followed by code stays with that code.
TEST(SchemaScripts, SplitOnSemicolonsOutsideTextAndComments) {
    struct Case {
        const char* script;
        std::vector<std::string> statements;
    };
    const Case cases[] = {
        {"a; b;", {"a", "b"}},
        {"insert into t values ('x;y');\n-- c; d\nb", {"insert into t values ('x;y')", "-- c; d\nb"}},
        {"/* ; */ ; ;  \n -- only a comment;\n", {}},
        {"select \"a;b\" from t; select 'it''s; fine' from t", {"select \"a;b\" from t", "select 'it''s; fine' from t"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        EXPECT_EQ(splitScript(c.script), c.statements);
    }
}

TEST(SchemaScripts, AFailedStatementIsNamedInTheError) {
    auto database = FirebirdTestDatabase::embedded();
    try {
        database.exec("create table a (x integer); create table a (y integer)");
        FAIL() << "the second table exists";
    } catch (const FirebirdError& e) {
        // The error text quotes the statement that failed, which is the second one.
        EXPECT_NE(std::string(e.what()).find("create table a (y integer)"), std::string::npos) << e.what();
    }
}

} // namespace
} // namespace quiral::db
