// Supplier data as real documents carry it, against the ERP's own column sizes: texts longer
// than their column are cut on a character boundary with a note, absent dates are null, a
// refused write says where in Portuguese, and a consumer sale (NFC-e) is not a purchase.
#include "import_fixture.h"

#include "purchase_import/import_command.h"
#include "purchase_import/value_text.h"

namespace quiral::purchase_import::test {
namespace {

std::string noteFor(const std::string& file, const std::string& field, int length, int limit) {
    return "N:Nota 000001234 do arquivo " + file + ": o campo " + field + " recebeu " + std::to_string(length) +
           " caracteres e guarda " + std::to_string(limit) + "; o texto foi cortado.";
}

TEST_F(ImportTest, LongSupplierTextsAreCutToTheirColumnsWithANoteEach) {
    auto inv = sampleInvoice(1);
    inv.supplier = datagen::supplierEmitterWithLongTexts(1, 0);
    ASSERT_EQ(leftChars(inv.supplier.street, 60), inv.supplier.street);
    // Another installation declares the city wider: the size comes from the database.
    erp.exec("alter table fornec alter CIDADE type varchar(50)");
    connection->disconnect();
    connection->connect();
    const std::string file = datagen::supplierNfeFileName(inv);
    ASSERT_EQ(importOne(writeXml(inv)), FileOutcome::Completed) << ::testing::PrintToString(ui.messages);

    const struct {
        const char* column;
        std::string expected;
    } cases[] = {
        {"ENDERECO", leftChars(upperText(inv.supplier.street), 40)},
        {"CIDADE", leftChars(upperText(inv.supplier.city), 50)},
        {"NOME", leftChars(upperText(inv.supplier.name), 40)},  // the name given is its first 40
        {"NOMEFANTASIA", leftChars(upperText(inv.supplier.name), 40)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.column);
        EXPECT_EQ(value(std::string("select ") + c.column + " from fornec"), c.expected);
    }
    EXPECT_EQ(row("select ENDERECO_DESTIN, CIDADE_DESTIN, NOME_DESTIN from lancnf1"),
              (std::vector<std::string>{leftChars(upperText(inv.supplier.street), 40), leftChars(inv.supplier.city, 30),
                                        leftChars(upperText(inv.supplier.name), 40)}));
    EXPECT_EQ(ui.messages, (std::vector<std::string>{noteFor(file, "FORNEC.ENDERECO", 60, 40),
                                                     noteFor(file, "FORNEC.CIDADE", 60, 50),
                                                     "I:Importação completada "}));
}

TEST_F(ImportTest, AbsentExitDateIsStoredAsNullFromXmlAndTxt) {
    auto inv = sampleInvoice(1);
    inv.exitDate = false;
    ASSERT_EQ(importOne(writeXml(inv)), FileOutcome::Completed) << ::testing::PrintToString(ui.messages);
    inv.number = 1235;
    ASSERT_EQ(importOne(writeTxt(inv)), FileOutcome::Completed) << ::testing::PrintToString(ui.messages);
    EXPECT_EQ(value("select count(*) from lancnf1 where DATASAIDA is null and DATAEMISSAO = '2026-11-10'"), "2");
}

TEST_F(ImportTest, ConsumerSaleIsNotAPurchaseAndWritesNothing) {
    std::string xml = datagen::renderSupplierNfeXml(sampleInvoice(2));
    const auto at = xml.find("<mod>55</mod>");
    ASSERT_NE(at, std::string::npos);
    xml.replace(at, 13, "<mod>65</mod>");
    EXPECT_EQ(importOne(files.write("nfce.xml", xml)), FileOutcome::Refused);
    EXPECT_EQ(ui.messages, std::vector<std::string>{"I:NFC-e não é nota de compra"});
    expectNothingWritten();
}

TEST_F(ImportTest, RefusedWriteNamesFileDocumentTableAndFieldAndWritesNothingOfTheDocument) {
    // An installation whose ledger items must name their product: without registration the
    // item has none.
    erp.exec("alter table lancnf2 alter CODP set not null");
    connection->disconnect();
    connection->connect();
    const auto inv = sampleInvoice(2);
    const auto path = writeXml(inv);
    EXPECT_FALSE(importFiles(*import, {path}));
    ASSERT_EQ(ui.messages.size(), 1u);
    const std::string& m = ui.messages[0];
    EXPECT_EQ(m.rfind("F:Erro do banco de dados ao importar (arquivo " + datagen::supplierNfeFileName(inv) +
                          ", nota 000001234, tabela LANCNF2, campo CODP): valor que o campo não aceita",
                      0),
              0u)
        << m;
    EXPECT_NE(m.find("Nada desta nota foi gravado.\nTexto do Firebird: validation error for column"), std::string::npos) << m;
    EXPECT_NE(m.find("\nO arquivo escolhido não foi importado: " + datagen::supplierNfeFileName(inv)), std::string::npos) << m;
    expectNothingWritten();
}

// What many suppliers' systems send: long texts, no exit date, the same number from two
// suppliers, several documents in a file.
TEST_F(ImportTest, GeneratedRealWorldDocumentsImportWhole) {
    datagen::SupplierInvoiceOptions o;
    o.invoices = 8;
    o.itemsPerInvoice = 3;
    o.suppliers = 3;
    o.recipient = company();
    o.firstNumber = 700;
    o.longTextsEvery = 2;
    o.withoutExitDateEvery = 3;
    o.repeatedNumberEvery = 4;
    const auto invs = datagen::makeSupplierInvoices(o);
    const std::vector<datagen::SupplierInvoice> first(invs.begin(), invs.begin() + 5), second(invs.begin() + 5, invs.end());
    const auto a = files.write("lote1.xml", datagen::renderSupplierNfeXmlFile(first));
    const auto b = files.write("lote2.xml", datagen::renderSupplierNfeXmlFile(second));
    import->options = ImportOptions{true, true, false};
    ASSERT_TRUE(importFiles(*import, {a, b})) << ::testing::PrintToString(ui.messages);
    EXPECT_EQ(count("lancnf1"), 8);
    EXPECT_EQ(count("lancnf2"), 24);
    EXPECT_EQ(value("select count(*) from lancnf1 where DATASAIDA is null"), "2");
    EXPECT_EQ(value("select count(*) from (select NDOC from lancnf1 group by NDOC having count(*) = 2)"), "2");
    EXPECT_EQ(value("select max(char_length(ENDERECO)) from fornec"), "40");
    int notes = 0;
    for (const auto& m : ui.messages) notes += m.rfind("N:", 0) == 0;
    EXPECT_EQ(notes, 2);  // the long supplier's street and city, once, when it is registered
}

} // namespace
} // namespace quiral::purchase_import::test
