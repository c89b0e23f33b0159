/*
 * Checks how the import fills item rows in lancnf2 and the products they point to. It covers
 * quantity and price rounding, description and unit cuts, CST and CSOSN, the base share stored in
 * BCR, IPI, CFOP conversion through tabcfop, codes reused from the supplier's earlier items, and
 * documents issued by the company itself. Tests edit the generated XML with replaced where the
 * generator offers no option, import it through the fixture, and read columns back with row or
 * value.
 */
#include "import_fixture.h"

#include "nfe/document_list.h"
#include "nfe/nfe_file_loader.h"
#include "purchase_import/ledger_items.h"
#include "purchase_import/value_text.h"

namespace quiral::purchase_import::test {
namespace {

// Substitutes only the first occurrence. A missing pattern is flagged as a non-fatal failure and
// the text is returned unchanged.
std::string replaced(std::string text, const std::string& from, const std::string& to) {
    const auto pos = text.find(from);
    EXPECT_NE(pos, std::string::npos) << from;
    if (pos != std::string::npos) text.replace(pos, from.size(), to);
    return text;
}

TEST_F(ImportTest, ItemColumnsFromTheDocument) {
    auto inv = sampleInvoice(2);
    auto& a = inv.items[0];
    a.quantity = Money::fromRaw(1260);          // 0.126
    a.unitPrice = Money::fromRaw(12346);        // replaced by 1.23456 in the text below
    a.description = "Sabão em pó concentrado para roupas brancas e coloridas embalagem econômica";
    a.unit = "PACOTE";
    a.icmsRate = Money::fromUnits(18);
    auto& b = inv.items[1];
    b.icmsCst = "60";
    b.unit = "UN";
    b.ipiRate = Money::fromUnits(10);
    b.quantity = Money::fromUnits(1);
    b.unitPrice = Money::fromUnits(100);
    std::string xml = datagen::renderSupplierNfeXml(inv);
    // The price is made 1.23456, a value the generator does not produce, to see how it is stored.
    xml = replaced(xml, "<vUnCom>1.2346</vUnCom>", "<vUnCom>1.23456</vUnCom>");
    ASSERT_EQ(importOne(files.write("a.xml", xml)), FileOutcome::Completed) << ::testing::PrintToString(ui.messages);

    const std::string cols = "select QTDE, VALOR, DESCRICAO, REFCX, CST, CSOSN, BCR, IPI, IPI_IT, COD_FORNEC, NBM, NLANC from lancnf2 ";
    // Quantity 0.126 is stored as 0.1300 and price 1.23456 as 1.2300, which is rounding to two
    // places (a cut would give 0.12). The description is upper-cased with its accents kept and cut
    // to 60 characters. The unit PACOTE becomes PAC, and CST "00" is widened to "000". BCR is 100
    // because the base equals the item total.
    EXPECT_EQ(row(cols + "where NREG = 1"),
              (std::vector<std::string>{"0.1300", "1.2300", "SABÃO EM PÓ CONCENTRADO PARA ROUPAS BRANCAS E COLORIDAS EMBA",
                                        "PAC", "000", "", "100.0000", "0.0000", "0.00", a.code, a.ncm, "1"}));
    // The CST 60 item is stored as "060" with a null BCR. Its 10% IPI on 100.00 gives IPI_IT
    // 10.00.
    EXPECT_EQ(row(cols + "where NREG = 2"),
              (std::vector<std::string>{"1.0000", "100.0000", purchase_import::upperText(b.description), "UN", "060", "", "<null>", "10.0000",
                                        "10.00", b.code, b.ncm, "1"}));
}

TEST_F(ImportTest, SimplesNacionalItemHasItsCsosn) {
    auto inv = sampleInvoice(1);
    inv.crt = 1;
    inv.items[0].csosn = "102";
    ASSERT_EQ(importOne(writeXml(inv)), FileOutcome::Completed);
    // With CRT 1 (Simples Nacional), CST is stored as "0" and the item's CSOSN "102" is kept.
    EXPECT_EQ(row("select CST, CSOSN from lancnf2"), (std::vector<std::string>{"0", "102"}));
}

// baseShare gives the base as a percentage of the total: 60 of 80 is 75. A zero base or a zero
// total gives nullopt. One over three is 33.3333, which is raw 333333 because raw counts
// ten-thousandths, just as 1260 is 0.126 above.
TEST(BaseShare, FromTheTwoDecimalValues) {
    EXPECT_EQ(baseShare(Money::fromUnits(60), Money::fromUnits(80)), Money::fromUnits(75));
    EXPECT_EQ(baseShare(Money{}, Money::fromUnits(80)), std::nullopt);
    EXPECT_EQ(baseShare(Money::fromUnits(10), Money{}), std::nullopt);
    EXPECT_EQ(baseShare(Money::fromCents(100), Money::fromCents(300)), Money::fromRaw(333333));
}

TEST_F(ImportTest, BaseShareOfSixtyOnEighty) {
    // Item total 80.00 with an ICMS base of 60.00.
    auto inv = sampleInvoice(1);
    inv.items[0].quantity = Money::fromUnits(1);
    inv.items[0].unitPrice = Money::fromUnits(80);
    // Replacing the item's vBC of 80.00 with 60.00 makes BCR 75.
    const std::string xml = replaced(datagen::renderSupplierNfeXml(inv), "<vBC>80.00</vBC><pICMS>", "<vBC>60.00</vBC><pICMS>");
    ASSERT_EQ(importOne(files.write("b.xml", xml)), FileOutcome::Completed);
    EXPECT_EQ(value("select BCR from lancnf2"), "75.0000");
}

TEST_F(ImportTest, CfopConvertedThroughTabcfop) {
    // Only 5102 has a conversion row, so 5405 is stored unchanged. The item CFOP held in state is
    // empty after the import.
    erp.exec("insert into tabcfop (codfiscal, cfop_conv) values ('5102', '1102')");
    auto inv = sampleInvoice(2);
    inv.items[0].cfop = "5102";
    inv.items[1].cfop = "5405";
    ASSERT_EQ(importOne(writeXml(inv)), FileOutcome::Completed);
    EXPECT_EQ(value("select CFOP from lancnf2 where NREG = 1"), "1102");
    EXPECT_EQ(value("select CFOP from lancnf2 where NREG = 2"), "5405");
    EXPECT_EQ(import->state.itemCfop, "");
}

// The supplier's earlier items relate its product codes to ERP products.
class HistoryTest : public ImportTest {
protected:
    datagen::SupplierInvoice inv = sampleInvoice(1);
    // Inserts a third-party header for the same supplier CNPJ and one item row that ties codFornec
    // to codp, with NREG equal to NLANC. codp is spliced into the SQL unquoted, so "null" stores a
    // real NULL. The default 900 makes the new import's header 901.
    void earlier(const std::string& codFornec, const std::string& codp, int nlanc = 900) {
        erp.exec("insert into lancnf1 (NLANC, NDOC, CNPJ_DESTIN, PROPRIO_TERCEIRO) values (" + std::to_string(nlanc) +
                 ", '000000001', '" + inv.supplier.cnpj + "', 'T')");
        erp.exec("insert into lancnf2 (NREG, NLANC, CODP, COD_FORNEC) values (" + std::to_string(nlanc) + ", " +
                 std::to_string(nlanc) + ", " + codp + ", '" + codFornec + "')");
    }
};

// With every option on, the earlier code 345 is reused and no product is registered.
TEST_F(HistoryTest, EarlierCodeIsTakenWithoutRegistration) {
    earlier(inv.items[0].code, "345");
    import->options = ImportOptions{true, true, true};
    ASSERT_EQ(importOne(writeXml(inv)), FileOutcome::Completed);
    EXPECT_EQ(value("select CODP from lancnf2 where NLANC = 901"), "345");
    EXPECT_EQ(count("produto"), 0);
}

// Earlier codes 0 and NULL are not reused, so a new product 1 is registered instead.
TEST_F(HistoryTest, ZeroAndNullCodesAreNotTaken) {
    earlier(inv.items[0].code, "0", 900);
    earlier(inv.items[0].code, "null", 901);
    import->options = ImportOptions{false, true, false};
    ASSERT_EQ(importOne(writeXml(inv)), FileOutcome::Completed);
    EXPECT_EQ(value("select CODP from lancnf2 where NLANC = 902"), "1");
    EXPECT_EQ(count("produto"), 1);
}

TEST_F(HistoryTest, TrailingBlankOfTheSupplierCodeIsIgnoredForTheLookupOnly) {
    earlier(inv.items[0].code, "345");
    // The readers trim element texts, so the blank is put into the loaded document.
    nfe::DocumentList notas;
    ASSERT_TRUE(nfe::loadNfeFile(notas, writeXml(inv)));
    // The blank is appended after loading, because the readers would trim it from the file.
    notas[0].document.det[0].prod.cProd += " ";
    inv.items[0].code += " ";
    import->beginRun();
    // importDocuments imports the already-loaded list directly, after beginRun starts the run.
    ASSERT_EQ(import->importDocuments(notas), FileOutcome::Completed) << ::testing::PrintToString(ui.messages);
    // The lookup still finds 345 despite the blank, while COD_FORNEC is stored with the blank, as
    // the "|" shows.
    EXPECT_EQ(row("select CODP, COD_FORNEC || '|' from lancnf2 where NLANC = 901"),
              (std::vector<std::string>{"345", inv.items[0].code + "|"}));
}

// When the supplier's CNPJ is the company's own, the issuer becomes "P" and the document is an
// outgoing sale ("S") to a client ("C"). CODFOR is client 88, found by CPF. CFOP is 6102 for
// another state, and "S/N" is stored as street number 1. The item codes go to CODP with a null
// COD_FORNEC, and no products are registered.
TEST_F(ImportTest, OwnIssuedDocument) {
    auto inv = sampleInvoice(2);
    // The company sells to a client in another state.
    inv.supplier.cnpj = kCompanyCnpj;
    inv.recipient.cnpj = "12345678000195";
    inv.recipient.name = "CLIENTE DE OUTRO ESTADO LTDA";
    inv.recipient.uf = "SP";
    inv.recipient.number = "S/N";
    inv.items[0].code = "123";
    inv.items[1].code = "456";
    erp.exec("insert into fornec (CODIGO, NOME, CPF_CGC) values (1, 'A PROPRIA EMPRESA', '" + std::string(kCompanyCnpj) + "')");
    erp.exec("insert into clientes (CODIGO, NOME, CPF) values (88, 'CLIENTE', '12345678000195')");
    import->options = ImportOptions{true, true, true};
    ASSERT_EQ(importOne(writeXml(inv)), FileOutcome::Completed) << ::testing::PrintToString(ui.messages);
    EXPECT_EQ(import->state.issuer, "P");
    EXPECT_EQ(row("select ENTRADA_SAIDA, PROPRIO_TERCEIRO, TIPO_CLI_FOR, CONDPGTO, CFPO, CODFOR, NOME_DESTIN, CNPJ_DESTIN, NUM_END, UF_DESTIN from lancnf1"),
              (std::vector<std::string>{"S", "P", "C", "3", "6102", "88", "CLIENTE DE OUTRO ESTADO LTDA", "12345678000195", "1", "SP"}));
    EXPECT_EQ(row("select CODP, COD_FORNEC from lancnf2 where NREG = 1"), (std::vector<std::string>{"123", "<null>"}));
    EXPECT_EQ(row("select CODP, COD_FORNEC from lancnf2 where NREG = 2"), (std::vector<std::string>{"456", "<null>"}));
    EXPECT_EQ(count("produto"), 0);

    // The same state: 5102; no client row: CodFor null.
    inv.number = 1235;
    inv.recipient.uf = "MG";
    inv.recipient.cnpj = "98765432000198";
    // In the same state the CFOP is 5102, and with no matching client CODFOR is null.
    ASSERT_EQ(importOne(writeXml(inv)), FileOutcome::Completed);
    EXPECT_EQ(row("select CFPO, CODFOR from lancnf1 where NDOC = '000001235'"), (std::vector<std::string>{"5102", "<null>"}));
}

} // namespace
} // namespace quiral::purchase_import::test
