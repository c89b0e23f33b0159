// The Firebird layer on real databases, once embedded (a local file) and once through the
// loopback server (host:path); the server cases are skipped only when no test server is set.

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <thread>
#include <chrono>

#include "db/firebird.h"
#include "firebird_test_database.h"

namespace quiral::db {
namespace {

using test::FirebirdTestDatabase;

// Each parameterized case runs once per value, so every test below reaches a fresh database both
// as a local file and through the server.
enum class Where { Embedded, Server };

// GoogleTest finds this by argument-dependent lookup and uses it to print the parameter in failure
// messages, instead of the raw enum bytes.
void PrintTo(Where where, std::ostream* out) { *out << (where == Where::Embedded ? "embedded" : "server"); }

// Parameter names must be identifier-like for GoogleTest, so the two values map to fixed words and
// the runs appear as .../Embedded and .../Server.
std::string whereName(const ::testing::TestParamInfo<Where>& info) {
    return info.param == Where::Embedded ? "Embedded" : "Server";
}

// The table gives one column per kind of value the tests convert: numerics of different precisions
// and scales, floating point, date, timestamp, time, and three kinds of text.
constexpr const char* kValuesTable =
    "create table valores ("
    "  id integer not null primary key,"
    "  n2 numeric(15,2), n4 numeric(18,4), n3 numeric(15,3), small2 numeric(4,2), int2 numeric(9,2),"
    "  d double precision, f float,"
    "  dia date, momento timestamp, hora time,"
    "  texto varchar(60), fixo char(10), memo blob sub_type text)";

class FirebirdBothWays : public ::testing::TestWithParam<Where> {
protected:
    // The order matters: the table is created through the database helper before connecting, then
    // the Transaction is built on the connection and the Query on the transaction.
    void SetUp() override {
        if (GetParam() == Where::Server) {
            auto server = test::testServer();
            // A skip inside SetUp returns at once and the test body does not run, so database
            // stays empty.
            if (!server) GTEST_SKIP() << test::kNoTestServer;
            database.emplace(FirebirdTestDatabase::onServer(*server, "pos.sql"));
        } else {
            database.emplace(FirebirdTestDatabase::embedded("pos.sql"));
        }
        database->exec(kValuesTable);
        connection = database->connect();
        transaction = std::make_unique<Transaction>(*connection);
        query = std::make_unique<Query>(*transaction);
    }

    // The database is optional so it can be built after the skip check. Members are destroyed in
    // reverse order, so the query, transaction and connection go before the database they use.
    std::optional<FirebirdTestDatabase> database;
    std::unique_ptr<Connection> connection;
    std::unique_ptr<Transaction> transaction;
    std::unique_ptr<Query> query;
};

// The empty prefix leaves the instantiation unnamed.
INSTANTIATE_TEST_SUITE_P(, FirebirdBothWays, ::testing::Values(Where::Embedded, Where::Server), whereName);

TEST_P(FirebirdBothWays, NamedParametersBindByNameInAnyLetterCaseAndMayRepeat) {
    query->setSql("insert into vendas (cod_ven, nfce_num, total_ven, chave_nfce) "
                  "values (:Cod, :NUM, :num, ':num is text') -- :ignored\n");
    // Two parameters, not four or five: :Cod is one name, and :NUM and :num are the same name in
    // another case. The name inside quotes and the one after -- are not parameters.
    EXPECT_EQ(query->paramCount(), 2);
    query->param("cod").setInt(1);
    // One bind under either spelling fills both :NUM and :num, so nfce_num and total_ven both get
    // 77.
    query->param("nUm").setInt(77);
    EXPECT_EQ(query->execute(), 1);
    EXPECT_THROW(query->param("ignored"), FirebirdError);

    query->setSql("select nfce_num, total_ven, chave_nfce from vendas where cod_ven = :COD /* :x */");
    EXPECT_EQ(query->paramCount(), 1);
    // The name may also be given with its leading colon.
    query->param(":cod").setInt(1);
    query->open();
    ASSERT_FALSE(query->eof());
    EXPECT_EQ(query->field("NFCE_NUM").asInt(), 77);
    // total_ven received the integer 77 through :num and reads back as 77 whole units.
    EXPECT_EQ(query->field("Total_Ven").asMoney(), Money::fromUnits(77));
    EXPECT_EQ(query->field("chave_nfce").asString(), ":num is text");
    EXPECT_THROW(query->field("nope"), FirebirdError);
    query->next();
    EXPECT_TRUE(query->eof());
}

TEST_P(FirebirdBothWays, PreparedStatementRunsManyTimesWithNewValues) {
    // Positional ? markers are numbered from 0 in param(), and one prepared statement is executed
    // repeatedly with new values.
    query->setSql("insert into vendas (cod_ven, nfce_num) values (?, ?)");
    for (int i = 1; i <= 5; ++i) {
        query->param(0).setInt(i);
        query->param(1).setInt(100 + i);
        EXPECT_EQ(query->execute(), 1);
    }
    query->setSql("update vendas set offline = 1 where cod_ven > 2");
    // Rows 3, 4 and 5 match, so execute reports 3 affected rows.
    EXPECT_EQ(query->execute(), 3);
    query->setSql("select cod_ven, nfce_num from vendas order by cod_ven");
    query->open();
    int rows = 0;
    for (; !query->eof(); query->next()) {
        ++rows;
        EXPECT_EQ(query->field(1).asInt(), 100 + query->field(0).asInt());
    }
    EXPECT_EQ(rows, 5);
}

TEST_P(FirebirdBothWays, NullsGoInAndComeBack) {
    // A null must read back as empty or zero through every accessor, not throw.
    query->setSql("insert into valores (id, n2, texto, dia) values (1, :n2, :texto, :dia)");
    query->param("n2").setMoney(Money::fromUnits(5));
    query->param("n2").setNull();   // the last value bound wins
    query->param("texto").setNull();
    // "dia" is never bound: written as null.
    query->execute();
    query->setSql("select n2, texto, dia, id from valores");
    query->open();
    for (const char* name : {"n2", "texto", "dia"}) {
        SCOPED_TRACE(name);
        EXPECT_TRUE(query->field(name).isNull());
        EXPECT_EQ(query->field(name).asString(), "");
        EXPECT_EQ(query->field(name).asInt(), 0);
        EXPECT_EQ(query->field(name).asMoney(), Money{});
    }
    // A null date reads as an empty DateTime, not as some fixed day.
    EXPECT_TRUE(query->field("dia").asDateTime().empty());
    EXPECT_FALSE(query->field("id").isNull());
}

TEST_P(FirebirdBothWays, ScaledNumericsAreExact) {
    struct Case {
        const char* column;
        Money bound;
        const char* text;
    };
    // Worked cases: 0.1 + 0.2 in Money is exactly 0.30 with no binary error; -12.345 at scale 2
    // reads -12.35; -1234567.8 reads with the column's two decimals as -1234567.80.
    const Case cases[] = {
        {"n2", Money::parsePlain("0.1").value() + Money::parsePlain("0.2").value(), "0.30"},
        {"n4", Money::parsePlain("123456789012.3456").value(), "123456789012.3456"},
        {"n3", Money::parsePlain("-0.0005").value(), "-0.001"},  // rounded to the column's scale
        {"n2", Money::parsePlain("-12.345").value(), "-12.35"},
        {"small2", Money::parsePlain("99.99").value(), "99.99"},
        {"int2", Money::parsePlain("-1234567.8").value(), "-1234567.80"},
    };
    // Each case writes its own row, so id 1 holds n2 = 0.30 and id 2 holds n4, with the other
    // column null.
    int id = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        ++id;
        query->setSql(std::string("insert into valores (id, ") + c.column + ") values (:id, :v)");
        query->param("id").setInt(id);
        query->param("v").setMoney(c.bound);
        query->execute();
        query->setSql(std::string("select ") + c.column + " as v from valores where id = :id");
        query->param("id").setInt(id);
        query->open();
        EXPECT_EQ(query->field("v").asString(), c.text);
        EXPECT_EQ(query->field("v").asMoney(), Money::parsePlain(c.text).value());
    }
    // Amounts written as text (as the import binds them) and summed by the server.
    query->setSql("update valores set n2 = :v where id <= 2");
    query->param("v").setString("0.10");
    // Ids 1 and 2 both match, so 2 rows change and both now have n2 = 0.10.
    EXPECT_EQ(query->execute(), 2);
    // sum(n2) = 0.10 + 0.10 = 0.20 and triple = 0.60. sum(n4) skips row 1's null and returns row
    // 2's value unchanged, with all four decimals kept.
    query->setSql("select sum(n2) as total, sum(n4) as n4, sum(n2) * 3 as triple from valores where id <= 2");
    query->open();
    EXPECT_EQ(query->field("total").asMoney(), Money::fromCents(20));
    EXPECT_EQ(query->field("triple").asMoney(), Money::fromCents(60));
    EXPECT_EQ(query->field("n4").asMoney(), Money::parsePlain("123456789012.3456").value());
}

TEST_P(FirebirdBothWays, DatesTimesAndTimestampsRoundTrip) {
    // The 125 ms is not shown by asString, but the equality at the momento check proves the
    // fraction survives the round trip.
    const DateTime moment = DateTime::encode(Date{2024, 2, 29}, TimeOfDay{23, 59, 58, 125});
    query->setSql("insert into valores (id, dia, momento, hora) values (1, :dia, :momento, :hora)");
    // Firebird counts dates in days from 1858-11-17, so this is day zero of that count.
    query->param("dia").setDate(Date{1858, 11, 17});
    query->param("momento").setDateTime(moment);
    query->param("hora").setDateTime(DateTime::encodeTime(TimeOfDay{7, 5, 3}));
    query->execute();
    // The literals use two formats, day.month.year and ISO, which the server parses itself.
    query->setSql("insert into valores (id, dia, momento) values (2, '31.12.2023', '2023-12-31 10:20:30')");
    query->execute();

    query->setSql("select dia, momento, hora, cast(momento as date) as so_dia from valores order by id");
    query->open();
    EXPECT_EQ(query->field("dia").asDateTime().date(), (Date{1858, 11, 17}));
    EXPECT_EQ(query->field("dia").asString(), "1858-11-17");
    EXPECT_EQ(query->field("momento").asDateTime(), moment);
    EXPECT_EQ(query->field("momento").asString(), "2024-02-29 23:59:58");
    EXPECT_EQ(query->field("hora").asString(), "07:05:03");
    EXPECT_EQ(query->field("so_dia").asDateTime(), moment.datePart());
    query->next();
    EXPECT_EQ(query->field("dia").asDateTime(), DateTime::encode(Date{2023, 12, 31}));
    EXPECT_EQ(query->field("momento").asDateTime(), DateTime::encode(Date{2023, 12, 31}, TimeOfDay{10, 20, 30}));

    // A period filter as the reconciliation writes it: dates in the statement text.
    query->setSql("select count(*) from valores where cast(momento as date) >= '01.12.2023' "
                  "and cast(momento as date) <= '31.12.2023'");
    query->open();
    // Only row 2's momento falls in December 2023; row 1 is in February 2024. So the count is 1.
    EXPECT_EQ(query->field(0).asInt(), 1);
}

TEST_P(FirebirdBothWays, TextTravelsAsWindows1252) {
    // The string has 18 characters, four of them outside ASCII. The en dash is also held in the
    // code page.
    const std::string text = "São Paulo – açúcar";
    query->setSql("insert into valores (id, texto, fixo, memo) values (1, :t, :f, :m)");
    query->param("t").setString(text);
    query->param("f").setString("ab");
    // The memo is over 65535 bytes, more than a 16-bit length can describe, and includes the euro
    // sign.
    query->param("m").setString(text + "\n€ " + std::string(70000, 'x'));
    query->execute();
    query->setSql("insert into valores (id, texto) values (2, 'ação ' || :t)");
    query->param("t").setString("日本");  // not in the code page
    query->execute();

    query->setSql("select texto, octet_length(texto) as bytes, fixo, memo from valores order by id");
    query->open();
    EXPECT_EQ(query->field("texto").asString(), text);
    EXPECT_EQ(query->field("bytes").asInt(), 18);  // one byte per character in the database
    EXPECT_EQ(query->field("fixo").asString(), "ab        ");  // CHAR keeps its padding
    EXPECT_EQ(query->field("memo").asString(), text + "\n€ " + std::string(70000, 'x'));
    query->next();
    // The two characters outside the code page each come back as one '?', after being joined to
    // the literal in the statement.
    EXPECT_EQ(query->field("texto").asString(), "ação ??");
}

// asStringView(buffer) returns a view either straight into the fetched row or into buffer when a
// conversion had to produce new text. The cases cover both paths and a null.
TEST_P(FirebirdBothWays, TextViewsShowWhatAsStringShowsAndCopyOnlyWhatNeedsConverting) {
    query->setSql("insert into valores (id, texto, fixo, memo, n2) values (1, 'ab 12 ', 'ab', 'memo', 12.5)");
    query->execute();
    query->setSql("insert into valores (id, texto, fixo) values (2, :t, :f)");
    query->param("t").setString("São Paulo");
    query->param("f").setString("ação");
    query->execute();

    struct Case {
        int row;
        const char* field;
        const char* text;
        bool copied;  // converted into the buffer rather than shown in place
    };
    // Plain ASCII text and CHAR are shown in place. The numeric is formatted, the blob is fetched,
    // and accented text is converted from the code page, so those three are copied. The null
    // leaves buffer alone.
    const Case cases[] = {
        {1, "texto", "ab 12 ", false},        {1, "fixo", "ab        ", false}, {1, "n2", "12.50", true},
        {1, "memo", "memo", true},            {1, "dia", "", false},             {2, "texto", "São Paulo", true},
        {2, "fixo", "ação      ", true},
    };
    query->setSql("select id, texto, fixo, memo, n2, dia from valores order by id");
    query->open();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.row) + " " + c.field);
        while (!query->eof() && query->field("id").asInt() < c.row) query->next();
        ASSERT_FALSE(query->eof());
        // The buffer is preset so that any write into it can be detected.
        std::string buffer = "untouched";
        const std::string_view view = query->field(c.field).asStringView(buffer);
        EXPECT_EQ(view, c.text);
        EXPECT_EQ(view, query->field(c.field).asString());
        EXPECT_EQ(buffer == "untouched", !c.copied);
        // When copied, the view must point into the caller's buffer, not into a temporary.
        if (c.copied) EXPECT_EQ(view.data(), buffer.data());
    }
}

TEST_P(FirebirdBothWays, AnotherTransactionSeesCommittedRowsOnly) {
    // Two transactions share one connection. The reader starts before the insert, so the test
    // checks what a running transaction sees.
    Transaction reader(*connection);
    Query count(reader);
    count.setSql("select count(*) from vendas");
    count.open();  // the reader's transaction is now running
    EXPECT_EQ(count.field(0).asInt(), 0);

    query->setSql("insert into vendas (cod_ven) values (1)");
    query->execute();
    count.open();
    EXPECT_EQ(count.field(0).asInt(), 0);  // not committed yet
    transaction->commit();
    count.open();
    EXPECT_EQ(count.field(0).asInt(), 1);  // read committed: seen without restarting
    // The reader was never restarted to see the commit.
    EXPECT_TRUE(reader.active());
}

TEST_P(FirebirdBothWays, LockConflictFailsAtOnce) {
    query->setSql("insert into vendas (cod_ven, total_ven) values (1, 10)");
    query->execute();
    transaction->commit();

    // The fixture's transaction, used again after the commit, now holds an uncommitted change to
    // row 1.
    query->setSql("update vendas set total_ven = 20 where cod_ven = 1");
    EXPECT_EQ(query->execute(), 1);

    Transaction other(*connection);
    Query update(other);
    update.setSql("update vendas set total_ven = 30 where cod_ven = 1");
    try {
        update.execute();  // nowait: an error now, not a wait for the first transaction
        FAIL() << "the second update should fail";
    } catch (const FirebirdError& e) {
        EXPECT_NE(std::string(e.what()).find("conflict"), std::string::npos) << e.what();
        // A non-zero gdsCode shows the server's status code is carried alongside the text.
        EXPECT_NE(e.gdsCode(), 0);
    }
    // The reader does not wait either and sees the committed version.
    Query read(other);
    read.setSql("select total_ven from vendas where cod_ven = 1");
    read.open();
    // The reader gets the committed 10, not the pending 20.
    EXPECT_EQ(read.field(0).asMoney(), Money::fromUnits(10));
}

TEST_P(FirebirdBothWays, CancelFromAnotherThreadStopsTheRunningStatementAndTheConnectionGoesOn) {
    // Some hundred million rows: runs for far longer than the test waits.
    query->setSql("select count(*) from rdb$fields a, rdb$fields b, rdb$fields c, rdb$types d");
    const auto start = std::chrono::steady_clock::now();
    std::chrono::steady_clock::time_point cancelled;
    // The thread writes cancelled only before join returns, and the main thread reads it only
    // after join, so there is no race on it.
    std::thread canceller([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        cancelled = std::chrono::steady_clock::now();
        connection->cancelOperation();
    });
    bool failed = false;
    try {
        query->open();
    } catch (const FirebirdError& e) {
        failed = true;
        EXPECT_NE(std::string(e.what()).find("cancel"), std::string::npos) << e.what();
    }
    canceller.join();
    const auto end = std::chrono::steady_clock::now();
    EXPECT_TRUE(failed);
    // 250 ms rather than 300 leaves slack for timer resolution. It shows the statement ran until
    // cancelled instead of failing at once.
    EXPECT_GT(end - start, std::chrono::milliseconds(250));
    // It must stop within a second of the cancel.
    EXPECT_LT(end - cancelled, std::chrono::seconds(1));

    // The cancelled statement's transaction is rolled back before the same connection runs another
    // statement.
    transaction->rollback();
    query->setSql("select 1 from rdb$database");
    query->open();
    EXPECT_EQ(query->field(0).asInt(), 1);
    // With nothing running, a cancel does nothing.
    query->close();
    connection->cancelOperation();
}

TEST_P(FirebirdBothWays, BadStatementCarriesTheServerText) {
    query->setSql("select * from tabela_que_nao_existe");
    try {
        query->open();
        FAIL() << "expected an error";
    } catch (const FirebirdError& e) {
        std::string text = e.what();
        EXPECT_NE(text.find("Table unknown"), std::string::npos) << text;
        // Firebird upper-cases unquoted identifiers, so the name appears upper-cased in the
        // message.
        EXPECT_NE(text.find("TABELA_QUE_NAO_EXISTE"), std::string::npos) << text;
        EXPECT_NE(e.gdsCode(), 0);
    }
    // The connection and transaction stay usable.
    query->setSql("select count(*) from vendas");
    query->open();
    EXPECT_EQ(query->field(0).asInt(), 0);
}

// Server only: this is not parameterized and is skipped without a test server.
TEST(FirebirdServer, WrongPasswordIsRefusedWithoutShowingIt) {
    auto server = test::testServer();
    if (!server) GTEST_SKIP() << test::kNoTestServer;
    auto database = FirebirdTestDatabase::onServer(*server);
    Connection connection;
    database.configure(connection);
    Credentials wrong = server->credentials();
    // The wrong password is built around the real one, so it is surely wrong and contains it.
    // Finding either text in the message would fail the test.
    wrong.password = "Errada-" + server->password + "-x9";
    connection.setCredentials(wrong);
    try {
        connection.connect();
        FAIL() << "a wrong password must be refused";
    } catch (const FirebirdError& e) {
        std::string text = e.what();
        EXPECT_NE(text.find("password"), std::string::npos) << text;
        EXPECT_EQ(text.find(wrong.password), std::string::npos);
        EXPECT_EQ(text.find(server->password), std::string::npos);
    }
    // A refused connect must leave the connection marked as not connected.
    EXPECT_FALSE(connection.connected());
}

TEST(FirebirdServer, UnreachableHostReportsTheClientText) {
    Connection connection;
    // host/port:path: port 1 on the loopback address, so no server is needed and the client
    // library itself reports the failure.
    connection.setDatabaseName("127.0.0.1/1:/tmp/nada.fdb");  // a port where nothing listens
    connection.setCredentials(Credentials{"SYSDBA", "segredo-123", "WIN1252"});
    try {
        connection.connect();
        FAIL() << "nothing listens there";
    } catch (const FirebirdError& e) {
        std::string text = e.what();
        EXPECT_NE(text.find("Unable to complete network request"), std::string::npos) << text;
        // The password given must not appear in the client's error text.
        EXPECT_EQ(text.find("segredo-123"), std::string::npos);
    }
}

} // namespace
} // namespace quiral::db
