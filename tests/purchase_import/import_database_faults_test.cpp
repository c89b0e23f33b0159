// The import against database faults on real Firebird: the server going away in the middle of
// a document, a row held by another transaction, and an ERP database that is read-only. In
// each case the document leaves nothing behind and, once the fault is gone, it imports.
#include "import_fixture.h"

#include <stdexcept>

#include "purchase_import/import_command.h"
#include "tcp_relay.h"

namespace quiral::purchase_import::test {
namespace {

using quiral::test::FirebirdTestDatabase;
using quiral::test::TcpRelay;

// The ERP on the loopback server, reached through a relay the test can cut: stopping the relay
// is the server going away for this test only, while the other tests go on using the server.
class ImportServerFaultTest : public ::testing::Test {
protected:
    void SetUp() override {
        server = quiral::test::testServer();
        if (!server) GTEST_SKIP() << quiral::test::kNoTestServer;
        erp = std::make_unique<FirebirdTestDatabase>(FirebirdTestDatabase::onServer(*server, "erp.sql"));
        erp->exec(std::string("insert into empresa (nome, CPF_CGC, Estado) values ('SUPERMERCADO BOA COMPRA LTDA', '") +
                  kCompanyCnpj + "', 'MG')");
        direct = erp->connect();
        relay = std::make_unique<TcpRelay>(server->host, 3050);
        connection.setDatabaseName(relay->databaseName(erp->name()));
        connection.setCredentials(erp->credentials());
        connection.connect();
        import = std::make_unique<PurchaseImport>(connection, ui, FormatSettings{}, [] { return Date{2026, 12, 16}; });
    }
    void TearDown() override {
        import.reset();
        connection.disconnect();
        relay.reset();
        if (direct) direct->disconnect();
    }

    std::string count(const std::string& table) {
        db::Transaction t(*direct);
        db::Query q(t);
        q.setSql("select count(*) from " + table);
        q.open();
        return q.field(0).asString();
    }
    void expectNothingWritten() {
        for (const char* table : {"lancnf1", "lancnf2", "fornec", "produto"}) EXPECT_EQ(count(table), "0") << table;
        EXPECT_EQ(count("rdb$database where gen_id(lancnf1_nlanc_gen, 0) = 0"), "1");
    }
    std::string writeXml(const datagen::SupplierInvoice& inv) {
        return files.write(datagen::supplierNfeFileName(inv), datagen::renderSupplierNfeXml(inv));
    }

    std::optional<quiral::test::ServerInfo> server;
    std::unique_ptr<FirebirdTestDatabase> erp;
    std::unique_ptr<db::Connection> direct;
    std::unique_ptr<TcpRelay> relay;
    quiral::test::TempDir files;
    db::Connection connection;
    RecordingUi ui;
    std::unique_ptr<PurchaseImport> import;
};

TEST_F(ImportServerFaultTest, ServerGoneBetweenTheHeaderAndTheItemsLeavesNothingAndTheNextRunWorks) {
    const auto path = writeXml(sampleInvoice(3));
    import->beforeItem = [&](int item) {
        if (item == 1) relay->stop();
    };
    EXPECT_FALSE(importFiles(*import, {path}));
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].substr(0, 2), "F:");
    EXPECT_GT(ui.messages[0].size(), 2u);
    expectNothingWritten();

    // The server is back: a new attachment imports the same file.
    relay->restart();
    import->beforeItem = nullptr;
    connection.disconnect();
    connection.connect();
    ui.messages.clear();
    EXPECT_TRUE(importFiles(*import, {path}));
    EXPECT_EQ(ui.messages, std::vector<std::string>{"I:Importação completada "});
    EXPECT_EQ(count("lancnf1"), "1");
    EXPECT_EQ(count("lancnf2"), "3");
}

TEST_F(ImportServerFaultTest, ServerGoneBeforeTheRunReportsTheClientErrorAndWritesNothing) {
    const auto path = writeXml(sampleInvoice(1));
    relay->stop();
    EXPECT_FALSE(importFiles(*import, {path}));
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].substr(0, 2), "F:");
    expectNothingWritten();
}

// Another program holds, uncommitted, a row in the place the import takes next: the ledger
// entry, the ledger item, the supplier's code, the product's code. The import does not wait
// for it and does not fail: it takes the next free key.
TEST_F(ImportTest, RowHeldByAnotherTransactionIsPassedOverForTheNextKey) {
    const struct {
        const char* name;
        const char* insert;
        const char* check;  // the key the import took instead
        const char* expected;
    } cases[] = {
        {"ledger entry", "insert into lancnf1 (NLANC, NDOC) values (1, '000000777')", "select max(NLANC) from lancnf1", "2"},
        {"ledger item", "insert into lancnf2 (NREG, NLANC) values (1, 99)", "select min(NREG) from lancnf2", "2"},
        {"supplier code", "insert into fornec (CODIGO, NOME, CPF_CGC) values (1, 'OUTRO', '99888777000166')",
         "select max(CODIGO) from fornec", "2"},
        {"product code", "insert into produto (NUMERO, CODIGO) values (1, 1)", "select min(CODIGO) from produto", "2"},
    };
    import->options = ImportOptions{false, true, false};
    const auto path = writeXml(sampleInvoice(2));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ui.messages.clear();
        auto other = erp.connect();
        db::Transaction holder(*other);
        holder.start();
        {
            db::Query q(holder);
            q.setSql(c.insert);
            q.execute();
        }
        EXPECT_EQ(importOne(path), FileOutcome::Completed) << ::testing::PrintToString(ui.messages);
        holder.rollback();
        EXPECT_EQ(value(c.check), c.expected);
        EXPECT_EQ(count("lancnf1"), 1);
        erp.exec("delete from lancnf2;delete from lancnf1;delete from produto;delete from fornec");
    }
}

TEST_F(ImportTest, ReadOnlyDatabaseGivesAClearMessageAndWritesNothing) {
    const auto path = writeXml(sampleInvoice(2));
    import.reset();
    connection->disconnect();
    erp.setReadOnly(true);
    connection->connect();
    import = std::make_unique<PurchaseImport>(*connection, ui, FormatSettings{}, [] { return Date{2026, 12, 16}; });
    EXPECT_EQ(importOne(path), FileOutcome::Failed);
    EXPECT_EQ(ui.messages, std::vector<std::string>{std::string("F:") + kReadOnlyDatabase});
    expectNothingWritten();

    import.reset();
    connection->disconnect();
    erp.setReadOnly(false);
    connection->connect();
    import = std::make_unique<PurchaseImport>(*connection, ui, FormatSettings{}, [] { return Date{2026, 12, 16}; });
    ui.messages.clear();
    EXPECT_EQ(importOne(path), FileOutcome::Completed);
    EXPECT_EQ(count("lancnf2"), 2);
}

} // namespace
} // namespace quiral::purchase_import::test
