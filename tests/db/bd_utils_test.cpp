// The database utility layer on SQLite and on embedded Firebird.

#include "db/bd_utils_dbexpress.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>

#include "db/firebird.h"
#include "db/param_binding.h"
#include "db/sqlite.h"
#include "firebird_test_database.h"
#include "recording_interaction.h"
#include "temp_dir.h"

namespace {

using namespace quiral;
using namespace quiral::db;
using test::RecordingInteraction;

// One database of each kind with the table T (ID, V without a fixed type where the database
// allows it, TXT text) and the same statements spelled for each.
struct Database {
    virtual ~Database() = default;
    // Hands this database's connection to the utility layer; SetUp calls it once per test.
    virtual void attach(TBDUtils& utils) = 0;
    virtual bool firebird() const = 0;
    // A second connection's view of the value of T.V (or TXT) for ID, to see what was committed.
    virtual std::string committedText(int id) = 0;
    // Firebird needs a FROM on a constant select, and RDB$DATABASE has exactly one row, so
    // appending this gives one row on both kinds.
    const char* from() const { return firebird() ? " FROM RDB$DATABASE" : ""; }
};

// Members are built in declaration order: the folder exists before the path is taken from it, and
// the path exists before the connection opens it.
struct SqliteDatabase : Database {
    test::TempDir folder;
    std::string path = folder.file("dados.db");
    SqliteConnection connection{path, SqliteOpen::Create};
    // V has no declared type, so SQLite keeps whatever kind each value is bound as.
    SqliteDatabase() { connection.exec("CREATE TABLE T (ID INTEGER, V, TXT TEXT)"); }
    void attach(TBDUtils& utils) override { utils.SetConexao(connection); }
    bool firebird() const override { return false; }
    std::string committedText(int id) override {
        // A separate connection on the same file sees only what the layer has committed.
        SqliteConnection other(path);
        SqliteStatement s(other, "SELECT COALESCE(V, TXT) FROM T WHERE ID = ?");
        s.bindInt(1, id);
        // The marker text stands for no row, and tests compare against it.
        return s.step() ? s.columnText(0) : "<nenhuma linha>";
    }
};

struct FirebirdDatabase : Database {
    test::FirebirdTestDatabase database = test::FirebirdTestDatabase::embedded();
    std::unique_ptr<Connection> connection;
    FirebirdDatabase() {
        // G_TESTE is the generator that the Generator test moves.
        database.exec("CREATE TABLE T (ID INTEGER, V VARCHAR(20), TXT VARCHAR(20));"
                      "CREATE GENERATOR G_TESTE");
        connection = database.connect();
    }
    ~FirebirdDatabase() override { connection->disconnect(); }
    void attach(TBDUtils& utils) override { utils.SetConexao(*connection); }
    bool firebird() const override { return true; }
    std::string committedText(int id) override {
        auto other = database.connect();
        std::string result = "<nenhuma linha>";
        {
            Transaction t(*other);
            Query q(t);
            q.setSql("SELECT COALESCE(V, TXT) FROM T WHERE ID = ?");
            // Firebird parameters are numbered from 0 here, while SQLite's bindInt above counts
            // from 1.
            q.param(0).setInt(id);
            q.open();
            if (!q.eof()) result = q.field(0).asString();
        }
        other->disconnect();
        return result;
    }
};

class UtilityLayer : public testing::TestWithParam<const char*> {
protected:
    void SetUp() override {
        // Any parameter other than "sqlite" selects embedded Firebird.
        if (std::string(GetParam()) == "sqlite") database = std::make_unique<SqliteDatabase>();
        else database = std::make_unique<FirebirdDatabase>();
        database->attach(utils);
    }
    // database is declared after utils, so it is destroyed first; pointing the layer at the empty
    // SQLite file beforehand ends its hold on the test database's connection.
    void TearDown() override {
        // The layer's transaction goes before the connection.
        utils.SetConexao(dummy);
    }

    // Records each message box the layer shows, so tests can count errors that were shown rather
    // than thrown.
    RecordingInteraction ui;
    // Declared after ui, so the recorder exists before the layer takes it.
    TBDUtilsDBExpress utils{ui};
    std::unique_ptr<Database> database;
    test::TempDir dummyFolder;
    SqliteConnection dummy{dummyFolder.file("vazio.db"), SqliteOpen::Create};
};

// Only texts whose first word is SELECT come back opened, in any case and after any whitespace. A
// WITH query or a procedure call still comes back as a dataset, just not active.
TEST_P(UtilityLayer, CriarQueryOpensOnlyTextsThatBeginWithSelect) {
    const bool fb = database->firebird();
    struct Case {
        std::string text;
        bool opened;
    };
    const Case cases[] = {
        {std::string("SELECT 1 AS N") + database->from(), true},
        {std::string("   \n\t select 1 AS N") + database->from(), true},
        {std::string("SeLeCt 1 AS N") + database->from(), true},
        {fb ? "WITH X AS (SELECT 1 AS N FROM RDB$DATABASE) SELECT N FROM X" : "WITH X AS (SELECT 1 AS N) SELECT N FROM X",
         false},
        {fb ? "EXECUTE BLOCK RETURNS (N INTEGER) AS BEGIN N = 1; SUSPEND; END" : "EXECUTE PROCEDURE QUALQUER", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        std::unique_ptr<Dataset> dataset = utils.CriarQuery(c.text);
        ASSERT_NE(dataset, nullptr);
        EXPECT_EQ(dataset->active(), c.opened);
        if (c.opened) {
            ASSERT_FALSE(dataset->eof());
            EXPECT_EQ(toInteger(dataset->value(0)), 1);
        }
    }
    // A WITH query handed back unopened opens when its owner asks.
    auto with = utils.CriarQuery(cases[3].text);
    with->open();
    EXPECT_EQ(toInteger(with->value("N")), 1);
    // None of these texts caused an error box.
    EXPECT_TRUE(ui.boxes.empty());
}

TEST_P(UtilityLayer, CriarQueryBindsValuesByPositionAsTheyAre) {
    // The last argument true makes errors throw instead of showing a box.
    utils.ExecutarSQL("INSERT INTO T (ID, TXT) VALUES (?, ?)", {std::int64_t{1}, std::string("0042")}, true);
    // "0042" is bound as text, so it matches the stored text exactly rather than being turned into
    // 42.
    auto dataset = utils.CriarQuery("SELECT TXT FROM T WHERE ID = ? AND TXT = ?", {std::int64_t{1}, std::string("0042")});
    ASSERT_TRUE(dataset->active());
    ASSERT_FALSE(dataset->eof());
    EXPECT_EQ(toText(dataset->value(0)), "0042");
}

// ExecutarSQL turns a string into an integer only when it is that integer's own spelling: "42" and
// "-7" become integers, while "4.2", "abc" and "0042" stay text.
TEST_P(UtilityLayer, ExecutarSqlBindsAnIntegerTextAsThatInteger) {
    struct Case {
        int id;
        Value value;
        std::string stored;
        const char* sqliteType;  // what SQLite kept (a column without type keeps the bound kind)
    };
    const Case cases[] = {
        {1, std::string("42"), "42", "integer"},
        {2, std::string("4.2"), "4.2", "text"},
        {3, std::string("abc"), "abc", "text"},
        {4, std::string("0042"), "0042", "text"},  // leading zeros stay: not an integer's own spelling
        {5, std::string("-7"), "-7", "integer"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(toText(c.value));
        // The count returned is the number of rows affected, one per insert.
        EXPECT_EQ(utils.ExecutarSQL("INSERT INTO T (ID, V) VALUES (?, ?)", {std::int64_t{c.id}, c.value}, true), 1);
        EXPECT_EQ(database->committedText(c.id), c.stored);
        // Only SQLite can show the bound kind, through typeof on the untyped column; the Firebird
        // column is VARCHAR.
        if (!database->firebird()) {
            EXPECT_EQ(utils.ObterValorCampo("SELECT typeof(V) FROM T WHERE ID = " + std::to_string(c.id), ""),
                      c.sqliteType);
        }
    }
    // SQLCommand gives back the text of the statement last run.
    EXPECT_EQ(utils.SQLCommand(), "INSERT INTO T (ID, V) VALUES (?, ?)");
    EXPECT_TRUE(ui.boxes.empty());
}

TEST_P(UtilityLayer, ExecutarSqlErrorsRaiseOrShowAsAsked) {
    // One value too many: an index error.
    const Parametros tooMany{std::int64_t{1}, std::string("a"), std::string("b")};
    // With true the extra value raises std::out_of_range and shows no box; with false the same
    // call shows a box and returns 0.
    EXPECT_THROW(utils.ExecutarSQL("INSERT INTO T (ID, V) VALUES (?, ?)", tooMany, true), std::out_of_range);
    EXPECT_EQ(utils.ExecutarSQL("INSERT INTO T (ID, V) VALUES (?, ?)", tooMany, false), 0);
    // A parameter left without a value fails when the statement runs.
    EXPECT_EQ(utils.ExecutarSQL("INSERT INTO T (ID, V) VALUES (?, ?)", {std::int64_t{1}}, false), 0);
    EXPECT_EQ(utils.ExecutarSQL("UPDATE NAO_EXISTE SET X = 1", {}, false), 0);
    // There is one box for each call made with false; the call with true threw instead.
    ASSERT_EQ(ui.boxes.size(), 3u);
    for (const auto& box : ui.boxes) {
        EXPECT_EQ(box.kind, "error");
        EXPECT_EQ(box.caption, "Erro");
        EXPECT_FALSE(box.text.empty());
    }
    // The third box comes from the missing table and carries its name in the database's error
    // text.
    EXPECT_NE(ui.boxes[2].text.find("NAO_EXISTE"), std::string::npos) << ui.boxes[2].text;
    // None of the attempts left a row behind.
    EXPECT_EQ(database->committedText(1), "<nenhuma linha>");
}

// The overload is picked by the type of the last argument, and that argument sets the result type
// only.
TEST_P(UtilityLayer, TypedReadsOfTheFirstColumn) {
    const std::string from = database->from();
    EXPECT_EQ(utils.ObterValorCampo("SELECT 'ABC' AS X" + from, ""), "ABC");
    EXPECT_EQ(utils.ObterValorCampo("SELECT 12 AS X" + from, 0), 12);
    EXPECT_DOUBLE_EQ(utils.ObterValorCampo("SELECT 2.5e0 AS X" + from, 0.0), 2.5);
    // 1 reads as true and 0 reads as false.
    EXPECT_TRUE(utils.ObterValorCampo("SELECT 1 AS X" + from, false));
    EXPECT_FALSE(utils.ObterValorCampo("SELECT 0 AS X" + from, true));
    const std::string dateSql = database->firebird() ? "SELECT CAST('2024-02-29' AS DATE) AS X FROM RDB$DATABASE"
                                                     : "SELECT '2024-02-29' AS X";
    // On SQLite the date arrives as text and is parsed into a DateTime.
    EXPECT_EQ(utils.ObterValorCampoData(dateSql, DateTime()), DateTime::encode(Date{2024, 2, 29}));
    // A null first column and no row at all give the empty value of each type.
    const std::string nullSql = database->firebird() ? "SELECT CAST(NULL AS INTEGER) AS X FROM RDB$DATABASE"
                                                     : "SELECT NULL AS X";
    // A null gives 0, not the 99 passed in: the last argument chooses the type and is never
    // returned as a fallback.
    EXPECT_EQ(utils.ObterValorCampo(nullSql, 99), 0);
    EXPECT_EQ(utils.ObterValorCampo(nullSql, "padrão"), "");
    // No row at all behaves like a null.
    EXPECT_EQ(utils.ObterValorCampo("SELECT ID FROM T WHERE ID = -1", 5), 0);
    // A null date comes back as the zero DateTime, not as the date passed in.
    EXPECT_TRUE(utils.ObterValorCampoData(nullSql, DateTime::encode(Date{2000, 1, 1})).isZero());
    EXPECT_TRUE(ui.boxes.empty());
}

// Each failed read shows one error box naming the missing table and returns the empty value of its
// type, so five reads give five boxes.
TEST_P(UtilityLayer, ReadErrorsAreShownAndGiveTheEmptyValue) {
    EXPECT_EQ(utils.ObterValorCampo("SELECT X FROM NAO_EXISTE", "x"), "");
    EXPECT_EQ(utils.ObterValorCampo("SELECT X FROM NAO_EXISTE", 7), 0);
    EXPECT_EQ(utils.ObterValorCampo("SELECT X FROM NAO_EXISTE", 7.5), 0.0);
    EXPECT_FALSE(utils.ObterValorCampo("SELECT X FROM NAO_EXISTE", true));
    EXPECT_TRUE(utils.ObterValorCampoData("SELECT X FROM NAO_EXISTE", DateTime()).isZero());
    ASSERT_EQ(ui.boxes.size(), 5u);
    for (const auto& box : ui.boxes) {
        EXPECT_EQ(box.caption, "Erro");
        EXPECT_NE(box.text.find("NAO_EXISTE"), std::string::npos) << box.text;
    }
}

// EmTransacao answers true whatever the state and whatever number it is given.
TEST_P(UtilityLayer, EmTransacaoIsAlwaysTrue) {
    EXPECT_TRUE(utils.EmTransacao());
    utils.IniciarTransacao();
    EXPECT_TRUE(utils.EmTransacao(3));
    utils.CancelarTransacao();
    EXPECT_TRUE(utils.EmTransacao());
}

TEST_P(UtilityLayer, TransactionsKeepOrUndoTheWork) {
    // A transaction started under number 1 with repeatable read is undone by CancelarTransacao
    // with the same number, so the second connection sees no row.
    utils.IniciarTransacao(1, TBdUtTransIsolationLevel::tilREPEATABLEREAD);
    utils.ExecutarSQL("INSERT INTO T (ID, TXT) VALUES (?, ?)", {std::int64_t{1}, std::string("desfeito")}, true);
    utils.CancelarTransacao(1);
    EXPECT_EQ(database->committedText(1), "<nenhuma linha>");

    // Started and confirmed with the default arguments, the work is kept.
    utils.IniciarTransacao();
    utils.ExecutarSQL("INSERT INTO T (ID, TXT) VALUES (?, ?)", {std::int64_t{2}, std::string("gravado")}, true);
    utils.ConfirmarTransacao();
    EXPECT_EQ(database->committedText(2), "gravado");

    // Outside a transaction each command is kept at once.
    utils.ExecutarSQL("INSERT INTO T (ID, TXT) VALUES (?, ?)", {std::int64_t{3}, std::string("direto")}, true);
    EXPECT_EQ(database->committedText(3), "direto");
}

TEST_P(UtilityLayer, Generator) {
    if (!database->firebird()) {
        // SQLite has no generators: the error is shown and the result is 0.
        EXPECT_EQ(utils.ObterValorGenerator("G_TESTE", 1), 0);
        ASSERT_EQ(ui.boxes.size(), 1u);
        EXPECT_EQ(ui.boxes[0].caption, "Erro");
        return;
    }
    utils.ExecutarSQL("SET GENERATOR G_TESTE TO 5", {}, true);
    // A step of 1 moves the generator and returns the new value; a step of 0 returns the current
    // value without moving it. So 5 becomes 6, stays 6, becomes 7 and stays 7.
    EXPECT_EQ(utils.ObterValorGenerator("G_TESTE", 1), 6);
    EXPECT_EQ(utils.ObterValorGenerator("G_TESTE", 0), 6);
    EXPECT_EQ(utils.ObterValorGenerator("G_TESTE", 1), 7);
    EXPECT_EQ(utils.ObterValorGenerator("G_TESTE", 0), 7);
    // A name that is not a plain identifier never reaches the statement.
    EXPECT_EQ(utils.ObterValorGenerator("G_TESTE, 100) AS INTEGER) FROM RDB$DATABASE --", 1), 0);
    // Still 7: the refused name did not move the generator.
    EXPECT_EQ(utils.ObterValorGenerator("G_TESTE", 0), 7);
    // The only box is the refusal of that name.
    ASSERT_EQ(ui.boxes.size(), 1u);
    EXPECT_EQ(ui.boxes[0].caption, "Erro");
}

TEST_P(UtilityLayer, StoredProcedureIsNeitherPreparedNorRun) {
    if (!database->firebird()) {
        EXPECT_THROW(utils.CriarStoredProcedure("QUALQUER", {}), SqliteError);
        return;
    }
    // The procedure does not exist: nothing fails until it is run.
    auto procedure = utils.CriarStoredProcedure("NAO_EXISTE", {std::int64_t{1}, std::string("a")});
    // Nothing is prepared yet, so the missing procedure goes unnoticed, and paramCount counts the
    // values given.
    EXPECT_FALSE(procedure->active());
    EXPECT_EQ(procedure->paramCount(), 2);
    EXPECT_THROW(procedure->execute(), FirebirdError);
    // A name with a semicolon and spaces fails as soon as the procedure is created.
    EXPECT_THROW(utils.CriarStoredProcedure("X; DROP TABLE T", {}), FirebirdError);
}

// The lambda names each instance after its parameter, so the instances are named sqlite and
// firebird.
INSTANTIATE_TEST_SUITE_P(Databases, UtilityLayer, testing::Values("sqlite", "firebird"),
                         [](const auto& info) { return std::string(info.param); });

// Asking for the IBX kind throws with that message, while the DBExpress kind builds a
// TBDUtilsDBExpress that holds no connection yet.
TEST(UtilityFactory, IbxIsNotBuilt) {
    RecordingInteraction ui;
    try {
        TBDUtilsFactory::BuildBDUtils(TBDUtilsType::bdutIBX, ui);
        FAIL() << "no error";
    } catch (const std::exception& e) {
        EXPECT_STREQ(e.what(), "Estrutura ainda não foi desenvolvida para IBX");
    }
    auto utils = TBDUtilsFactory::BuildBDUtils(TBDUtilsType::bdutDBExpress, ui);
    EXPECT_NE(dynamic_cast<TBDUtilsDBExpress*>(utils.get()), nullptr);
    EXPECT_TRUE(std::holds_alternative<std::monostate>(utils->Conexao()));
}

TEST(UtilityFactory, GeneratorStatementText) {
    // The spacing before FROM is part of the expected text, so the comparison is exact.
    EXPECT_EQ(generatorStatement("GEN_X", 1),
              "SELECT FIRST 1 CAST(GEN_ID(GEN_X, 1) AS INTEGER) AS NOVASEQUENCIA   FROM RDB$DATABASE");
    EXPECT_EQ(generatorStatement("GEN_X", 0),
              "SELECT FIRST 1 CAST(GEN_ID(GEN_X, 0) AS INTEGER) AS NOVASEQUENCIA   FROM RDB$DATABASE");
}

// bindingForQuery keeps each value as it is, except that a Blob parameter gets an integer as text.
// For an untyped parameter, bindingForCommand also turns a canonical integer spelling or a whole
// double into int64, but leaves "99999999999" as text. For an Integer parameter it parses "0042"
// to 42 and throws std::invalid_argument on "4.2".
TEST(ParameterBinding, RulesByDeclaredType) {
    struct Case {
        const char* name;
        DeclaredType declared;
        Value value;
        Value query;    // bound by CriarQuery
        Value command;  // bound by ExecutarSQL
    };
    const Case cases[] = {
        {"none 42", DeclaredType::None, std::string("42"), std::string("42"), std::int64_t{42}},
        {"none 4.2", DeclaredType::None, std::string("4.2"), std::string("4.2"), std::string("4.2")},
        {"none abc", DeclaredType::None, std::string("abc"), std::string("abc"), std::string("abc")},
        {"none 0042", DeclaredType::None, std::string("0042"), std::string("0042"), std::string("0042")},
        {"none 99999999999", DeclaredType::None, std::string("99999999999"), std::string("99999999999"),
         std::string("99999999999")},
        {"none double 42", DeclaredType::None, 42.0, 42.0, std::int64_t{42}},
        {"none null", DeclaredType::None, Value{}, Value{}, Value{}},
        {"blob 42", DeclaredType::Blob, std::int64_t{42}, std::string("42"), std::string("42")},
        {"integer 0042", DeclaredType::Integer, std::string("0042"), std::string("0042"), std::int64_t{42}},
        {"other 42", DeclaredType::Other, std::string("42"), std::string("42"), std::string("42")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(bindingForQuery(c.declared, c.value), c.query);
        EXPECT_EQ(bindingForCommand(c.declared, c.value), c.command);
    }
    EXPECT_THROW(bindingForCommand(DeclaredType::Integer, std::string("4.2")), std::invalid_argument);
}

TEST(DynamicClientDataSet, FieldsChainAndRowsRead) {
    RecordingInteraction ui;
    TBDUtilsDBExpress utils(ui);
    auto data = utils.CriarClientDataSet();
    // AddField returns the same dataset, so calls chain.
    TDynamicClientDataSet& same = data->AddField("CODIGO", FieldType::Integer, 0, true)
                                      .AddField("NOME", FieldType::Text, 5, false)
                                      .AddField("DATA", FieldType::Date, 0, false);
    EXPECT_EQ(&same, data.get());
    ASSERT_EQ(data->fieldDefs().size(), 3u);
    EXPECT_EQ(data->fieldDefs()[1].name, "NOME");
    EXPECT_EQ(data->fieldDefs()[1].type, FieldType::Text);
    EXPECT_EQ(data->fieldDefs()[1].size, 5);
    EXPECT_TRUE(data->fieldDefs()[0].required);
    // Field names clash regardless of case, so "nome" is refused after "NOME".
    EXPECT_THROW(data->AddField("nome", FieldType::Text, 1, false), std::invalid_argument);

    data->Append({std::int64_t{1}, std::string("ANA"), Value{}});
    // Size is counted in characters: the name has five, so it fits a size of 5.
    data->Append({std::int64_t{9}, std::string("JOÃOZ"), Value{}});  // five characters, six bytes
    data->Append({std::int64_t{2}, Value{}, DateTime::encode(Date{2024, 1, 2})});
    // Each of these appends throws: a null in the required CODIGO, twelve characters where the
    // size is 5, and fewer values than fields.
    EXPECT_THROW(data->Append({Value{}, std::string("X"), Value{}}), std::invalid_argument);
    EXPECT_THROW(data->Append({std::int64_t{3}, std::string("LONGO DEMAIS"), Value{}}), std::invalid_argument);
    EXPECT_THROW(data->Append({std::int64_t{3}}), std::invalid_argument);

    // After open the cursor is on the first appended row, and value finds a field by name in any
    // case.
    data->open();
    EXPECT_EQ(toText(data->value("nome")), "ANA");
    data->next();
    // Two moves reach the third row, whose NOME was appended as null.
    data->next();
    EXPECT_EQ(toInteger(data->value(0)), 2);
    EXPECT_TRUE(isNull(data->value(1)));
    data->next();
    // One more move past the last row sets eof.
    EXPECT_TRUE(data->eof());
}

} // namespace
