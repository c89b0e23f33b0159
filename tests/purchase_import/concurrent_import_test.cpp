// Two stations importing into one ERP: real connections, real transactions. Each document is
// imported once, no bar code or supplier is registered twice, and no run fails on a key the
// other took.
#include "import_fixture.h"

#include <algorithm>
#include <thread>

#include "purchase_import/import_command.h"

namespace quiral::purchase_import::test {
namespace {

using quiral::test::FirebirdTestDatabase;

datagen::SupplierInvoiceOptions batchOptions(int invoices) {
    datagen::SupplierInvoiceOptions o;
    o.invoices = invoices;
    o.itemsPerInvoice = 4;
    o.suppliers = 2;
    o.productsPerSupplier = 6;  // the documents share products, bar codes included
    o.recipient = company();
    o.firstNumber = 300;
    return o;
}

// Between two documents of a batch, another station registers a product with a bar code that
// the batch meets later, writes a ledger header with the next number, and imports a document of
// the batch itself. The batch sees all three.
TEST_F(ImportTest, AnotherStationWritingBetweenTwoDocumentsIsSeenByTheBatch) {
    auto invs = datagen::makeSupplierInvoices(batchOptions(4));
    std::string barcode;  // a bar code of the third document that no earlier one has
    for (const auto& item : invs[2].items) {
        if (item.ean.empty() || item.ean == "SEM GTIN") continue;
        bool earlier = false;
        for (int d = 0; d < 2; ++d)
            for (const auto& other : invs[d].items) earlier |= other.ean == item.ean;
        if (!earlier) {
            barcode = item.ean;
            break;
        }
    }
    if (barcode.empty()) {
        invs[2].items[0].ean = "7891234567895";
        barcode = invs[2].items[0].ean;
    }
    std::vector<std::string> paths;
    for (const auto& inv : invs) paths.push_back(writeXml(inv));

    auto otherConnection = erp.connect();
    RecordingUi otherUi;
    PurchaseImport other(*otherConnection, otherUi, FormatSettings{}, [] { return Date{2026, 12, 16}; });
    other.options = ImportOptions{true, true, false};
    import->options = ImportOptions{true, true, false};

    int started = 0;
    ASSERT_TRUE(importFiles(*import, paths, [&](const std::string&) {
        if (++started != 2) return;
        erp.exec("insert into produto (NUMERO, CODIGO, DESCRICAO, CODIGOBARRA, DESATIVA) "
                 "select max(NUMERO) + 1, max(CODIGO) + 1, 'CADASTRADO NA OUTRA ESTACAO', '" + barcode + "', 'NAO' from produto");
        erp.exec("insert into lancnf1 (NLANC, NDOC, ENTRADA_SAIDA, PROPRIO_TERCEIRO) "
                 "select max(NLANC) + 1, '000009999', 'E', 'T' from lancnf1");
        other.beginRun();
        EXPECT_EQ(other.importFile(paths[3]), FileOutcome::Completed) << ::testing::PrintToString(otherUi.messages);
        other.endRun();
    })) << ::testing::PrintToString(ui.messages);

    // The document the other station imported is refused; the product it registered is used.
    EXPECT_EQ(ui.messages.back(), "I:Nota: 000000303 Já importada, VERIFIQUE!");
    EXPECT_EQ(value("select count(*) from lancnf1 where NDOC = '000000303'"), "1");
    EXPECT_EQ(value("select count(*) from produto where CODIGOBARRA = '" + barcode + "'"), "1");
    EXPECT_EQ(value("select count(*) from lancnf2 i join produto p on p.CODIGO = i.CODP where p.DESCRICAO = "
                    "'CADASTRADO NA OUTRA ESTACAO'"),
              std::to_string(std::count_if(invs[2].items.begin(), invs[2].items.end(),
                                           [&](const auto& it) { return it.ean == barcode; })));
    // Every number is taken once.
    EXPECT_EQ(value("select count(*) from lancnf1"), "5");
    EXPECT_EQ(value("select count(distinct NLANC) from lancnf1"), "5");
    EXPECT_EQ(value("select count(*) from fornec"), "2");
    otherConnection->disconnect();
}

// Two whole imports of the same files at the same time, in opposite orders, through the server.
TEST(ConcurrentImport, TwoStationsImportingTheSameFilesTakeEachDocumentOnce) {
    const auto server = quiral::test::testServer();
    if (!server) GTEST_SKIP() << quiral::test::kNoTestServer;
    auto erp = FirebirdTestDatabase::onServer(*server, "erp.sql");
    erp.exec(std::string("insert into empresa (nome, CPF_CGC, Estado) values ('SUPERMERCADO BOA COMPRA LTDA', '") +
             kCompanyCnpj + "', 'MG')");
    quiral::test::TempDir folder;
    const auto invs = datagen::makeSupplierInvoices(batchOptions(16));
    std::vector<std::string> paths;
    for (const auto& inv : invs)
        paths.push_back(folder.write(datagen::supplierNfeFileName(inv), datagen::renderSupplierNfeXml(inv)));
    std::vector<std::string> reversed(paths.rbegin(), paths.rend());

    struct Station {
        std::unique_ptr<db::Connection> connection;
        RecordingUi ui;
        std::unique_ptr<PurchaseImport> import;
        bool finished = false;
    };
    Station a, b;
    int intervalMs = 0;
    for (Station* s : {&a, &b}) {
        s->connection = erp.connect();
        s->import = std::make_unique<PurchaseImport>(*s->connection, s->ui, FormatSettings{}, [] { return Date{2026, 12, 16}; });
        s->import->options = ImportOptions{true, true, false};
        s->import->commitInterval = std::chrono::milliseconds(intervalMs);  // one per file, one per second
        intervalMs = 1000;
    }
    std::thread ta([&] { a.finished = importFiles(*a.import, paths); });
    std::thread tb([&] { b.finished = importFiles(*b.import, reversed); });
    ta.join();
    tb.join();
    EXPECT_TRUE(a.finished) << ::testing::PrintToString(a.ui.messages);
    EXPECT_TRUE(b.finished) << ::testing::PrintToString(b.ui.messages);

    int completed = 0;
    for (const Station* s : {&a, &b}) {
        for (const auto& m : s->ui.messages) {
            if (m == "I:Importação completada ") ++completed;
            else EXPECT_NE(m.find("Já importada"), std::string::npos) << m;
        }
    }
    EXPECT_EQ(completed, static_cast<int>(invs.size()));

    auto c = erp.connect();
    auto value = [&](const std::string& sql) {
        db::Transaction t(*c);
        db::Query q(t);
        q.setSql(sql);
        q.open();
        return q.field(0).asString();
    };
    EXPECT_EQ(value("select count(*) from lancnf1"), std::to_string(invs.size()));
    EXPECT_EQ(value("select count(*) from (select NDOC, CNPJ_DESTIN from lancnf1 group by 1, 2 having count(*) > 1)"), "0");
    EXPECT_EQ(value("select count(*) from lancnf2"), std::to_string(invs.size() * 4));
    EXPECT_EQ(value("select count(*) from (select CODIGOBARRA from produto group by 1 having count(*) > 1)"), "0");
    EXPECT_EQ(value("select count(*) from (select CPF_CGC from fornec group by 1 having count(*) > 1)"), "0");
    EXPECT_EQ(value("select count(*) from fornec"), "2");
    c->disconnect();
    for (Station* s : {&a, &b}) {
        s->import.reset();
        s->connection->disconnect();
    }
}

} // namespace
} // namespace quiral::purchase_import::test
