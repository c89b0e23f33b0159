/*
 * Checks how the import finds or registers the document's supplier in fornec and the items'
 * products in produto. The supplier tests cover reusing an existing row with its own code, name,
 * address and registration digits, the ISENTO case, and a new code one above the highest on file.
 * The product tests form a parameterized table. Each ProductCase gives the three ImportOptions
 * flags, the item's bar code and the rows set up first. ResolvesOrRegisters then compares CODP in
 * lancnf2, the product count, and the chosen product's bar code and tax columns.
 */
#include "import_fixture.h"

namespace quiral::purchase_import::test {
namespace {

// The header takes the name, address and registration from the existing fornec row rather than
// from the XML. The registration is reduced to its digits, so "123.456.789" becomes "123456789".
TEST_F(ImportTest, SupplierAlreadyOnFileIsNotRegisteredAgain) {
    auto inv = sampleInvoice(1);
    erp.exec("insert into fornec (CODIGO, NOME, ENDERECO, CPF_CGC, INSCEST) values (77, 'FORNECEDOR ANTIGO', 'RUA A', '" +
             inv.supplier.cnpj + "', '123.456.789')");
    inv.supplier.stateRegistration = "";
    EXPECT_EQ(importOne(writeXml(inv)), FileOutcome::Completed);
    EXPECT_EQ(count("fornec"), 1);
    EXPECT_EQ(import->state.documentSupplierCode, 77);
    EXPECT_EQ(row("select CODFOR, NOME_DESTIN, ENDERECO_DESTIN, INSCEST_DESTIN from lancnf1"),
              (std::vector<std::string>{"77", "FORNECEDOR ANTIGO", "RUA A", "123456789"}));
}

TEST_F(ImportTest, SupplierExemptFromStateRegistrationGetsAnEmptyOne) {
    auto inv = sampleInvoice(1);
    erp.exec("insert into fornec (CODIGO, NOME, CPF_CGC, INSCEST) values (5, 'X', '" + inv.supplier.cnpj + "', 'ISENTO')");
    EXPECT_EQ(importOne(writeXml(inv)), FileOutcome::Completed);
    // A registration of ISENTO is stored in the header as empty.
    EXPECT_EQ(value("select INSCEST_DESTIN from lancnf1"), "");
}

TEST_F(ImportTest, NewSupplierTakesTheNextCodeInUpperCase) {
    erp.exec("insert into fornec (CODIGO, NOME, CPF_CGC) values (41, 'OUTRO', '99999999000199')");
    auto inv = sampleInvoice(1);
    inv.supplier.name = "Distribuidora de alimentos e bebidas do sul de minas ltda";  // 57 characters: the first 40 end in a blank
    inv.supplier.number = "S/N";
    inv.supplier.cep = "01310100";
    inv.supplier.district = "Jardim das acacias e palmeiras";
    // The highest code on file is 41, so the new supplier becomes 42.
    EXPECT_EQ(importOne(writeXml(inv)), FileOutcome::Completed);
    EXPECT_EQ(import->state.documentSupplierCode, 42);
    // The name is upper-cased and cut to 40 characters, keeping the trailing blank. The district
    // is cut to 20 characters, CEP 01310100 is stored as 1310100, and "S/N" leaves fornec.NUM_END
    // null.
    EXPECT_EQ(row("select CODIGO, NOME, NOMEFANTASIA, BAIRRO, CEP, NUM_END, CPF_CGC from fornec where CODIGO = 42"),
              (std::vector<std::string>{"42", "DISTRIBUIDORA DE ALIMENTOS E BEBIDAS DO ", "DISTRIBUIDORA DE ALIMENTOS E BEBIDAS DO ",
                                        "JARDIM DAS ACACIAS E", "1310100", "<null>", inv.supplier.cnpj}));
    // The header takes the new supplier, its street number "1" for S/N and the CEP's digits.
    EXPECT_EQ(row("select CODFOR, NUM_END, CEP_DESTIN from lancnf1"), (std::vector<std::string>{"42", "1", "1310100"}));
}

TEST_F(ImportTest, FirstSupplierOfAnEmptyTableIsCodeOneWithItsStreetNumberDigits) {
    auto inv = sampleInvoice(1);
    inv.supplier.number = "123-A";
    EXPECT_EQ(importOne(writeXml(inv)), FileOutcome::Completed);
    // In an empty table the first code is 1, and "123-A" keeps only its digits, 123.
    EXPECT_EQ(row("select CODIGO, NUM_END from fornec"), (std::vector<std::string>{"1", "123"}));
    EXPECT_EQ(value("select NUM_END from lancnf1"), "123");
}

// Product registration, one case per row: the options, the item's bar code, what is on file,
// and what the item row and the product table hold afterwards.
struct ProductCase {
    const char* name;
    // These three flags are passed in this order to ImportOptions.
    bool byBarcode, unrelated, taxed;
    std::string ean;
    std::string setup;            // statements run before the import
    std::string expectedCodp;     // lancnf2.CODP
    // Number of produto rows after the import, including any rows the setup inserted.
    std::int64_t expectedProducts;
    std::string expectedBarcode;  // CODIGOBARRA of the product CODP names ("" when none)
    std::string expectedTax;      // SITTRIBUTARIA|CST|CSOSN|SEQUENCIA|ALIQ|ALIQ_ECF of that product
};

class ProductRegistration : public ImportTest, public ::testing::WithParamInterface<ProductCase> {};

TEST_P(ProductRegistration, ResolvesOrRegisters) {
    const ProductCase& pc = GetParam();
    if (!pc.setup.empty()) erp.exec(pc.setup);
    // Both rate rows are present in every case, so the tax columns can pick a sequence.
    erp.exec("insert into ALIQ (SEQUENCIA, ALIQ) values ('T03', 18);insert into ALIQ (SEQUENCIA, ALIQ) values ('T07', 17)");
    auto inv = sampleInvoice(1);
    inv.items[0].ean = pc.ean;
    inv.items[0].description = "Arroz tipo 1 pacote de cinco quilos, grãos longos e finos selecionados";  // 70 characters
    import->options = ImportOptions{pc.byBarcode, pc.unrelated, pc.taxed};
    ASSERT_EQ(importOne(writeXml(inv)), FileOutcome::Completed) << ::testing::PrintToString(ui.messages);
    EXPECT_EQ(value("select CODP from lancnf2"), pc.expectedCodp);
    EXPECT_EQ(count("produto"), pc.expectedProducts);
    // The bar code and tax columns are checked only when the case names a product.
    if (!pc.expectedBarcode.empty()) {
        const std::string where = " from produto where CODIGO = " + pc.expectedCodp;
        EXPECT_EQ(value("select CODIGOBARRA" + where), pc.expectedBarcode);
        EXPECT_EQ(value("select coalesce(SITTRIBUTARIA,'') || '|' || coalesce(CST,'') || '|' || coalesce(CSOSN,'') || '|' || "
                        "coalesce(SEQUENCIA,'') || '|' || coalesce(ALIQ,'') || '|' || coalesce(ALIQ_ECF,'')" + where),
                  pc.expectedTax);
    }
}

// Product 120 already holds the item's bar code.
const std::string kFound120 = "insert into produto (NUMERO, CODIGO, CODIGOBARRA) values (1, 120, '7891000100103')";
// The highest product code is 56, so a new product becomes 57. Its bar code '1' matches no item.
const std::string kHighest56 = "insert into produto (NUMERO, CODIGO, CODIGOBARRA) values (9, 56, '1')";

// Examples: an empty bar code generates 57 padded to 13 digits, "0000000000057". "SEM GTIN"
// without the unrelated option leaves CODP null. The taxed option fills ICMS, CST 000, CSOSN 102
// and sequence T03 for the 18% rate. A found product with code 0 is treated as not found, so the
// new code is 1.
INSTANTIATE_TEST_SUITE_P(
    Cases, ProductRegistration,
    ::testing::Values(
        ProductCase{"FoundByBarcode", true, true, false, "7891000100103", kFound120, "120", 1, "7891000100103", "|||||"},
        ProductCase{"BarcodeNotOnFileShortInsert", true, false, false, "7891000100103", kHighest56, "57", 2, "7891000100103", "|||||"},
        ProductCase{"EmptyBarcodeGeneratesThirteenDigits", true, false, false, "", kHighest56, "57", 2, "0000000000057", "|||||"},
        ProductCase{"SemGtinWithoutUnrelatedRegistersNothing", true, false, false, "SEM GTIN", kHighest56, "<null>", 1, "", ""},
        ProductCase{"SemGtinUnrelatedShortInsert", true, true, false, "SEM GTIN", kHighest56, "57", 2, "0000000000057", "|||||"},
        ProductCase{"SemGtinUnrelatedTaxInsert", true, true, true, "SEM GTIN", kHighest56, "57", 2, "0000000000057",
                    "ICMS|000|102|T03|18|18"},
        ProductCase{"UnrelatedKeepsTheItemsBarcode", false, true, true, "7891000100103", kHighest56, "57", 2, "7891000100103",
                    "ICMS|000|102|T03|18|18"},
        ProductCase{"FoundWithCodeZeroFallsToUnrelated", true, true, false, "7891000100103",
                    "insert into produto (NUMERO, CODIGO, CODIGOBARRA) values (1, 0, '7891000100103')", "1", 2, "7891000100103",
                    "|||||"},
        ProductCase{"BothOptionsOff", false, false, true, "7891000100103", kFound120, "<null>", 1, "", ""}),
    [](const auto& info) { return std::string(info.param.name); });

// A new product takes description, ABREVIACAO, unit, NCM and the supplier's item code from the
// item, and CODFOR from the supplier. The description is cut to 60 characters, the unit CAIXA
// becomes REF "CAI", and DESATIVA is "NAO".
TEST_F(ImportTest, NewProductCarriesTheItemsDescriptionUnitAndSupplier) {
    auto inv = sampleInvoice(1);
    inv.items[0].ean = "SEM GTIN";
    inv.items[0].unit = "CAIXA";
    inv.items[0].description = "Arroz tipo 1 pacote de cinco quilos, grãos longos e finos selecionados";
    import->options = ImportOptions{false, true, false};
    ASSERT_EQ(importOne(writeXml(inv)), FileOutcome::Completed);
    EXPECT_EQ(row("select NUMERO, CODIGO, CODFOR, DESCRICAO, ABREVIACAO, REF, NBM, MODEL_EXTERNO, DESATIVA from produto"),
              (std::vector<std::string>{"1", "1", "1", "ARROZ TIPO 1 PACOTE DE CINCO QUILOS, GRÃOS LONGOS E FINOS SE",
                                        "ARROZ TIPO 1 PACOTE DE CINCO", "CAI", inv.items[0].ncm, inv.items[0].code, "NAO"}));
}

TEST_F(ImportTest, AliqSequenceFollowsTheRecipientsState) {
    erp.exec("insert into ALIQ (SEQUENCIA, ALIQ) values ('T03', 18);insert into ALIQ (SEQUENCIA, ALIQ) values ('T07', 17)");
    import->options = ImportOptions{false, true, true};
    // A recipient in ES gets sequence T07 and one in SP gets none, while ALIQ stays 18 in both
    // cases.
    for (const auto& [uf, expected] : {std::pair{"ES", "T07"}, {"SP", ""}}) {
        SCOPED_TRACE(uf);
        auto inv = sampleInvoice(1);
        inv.recipient.uf = uf;
        // Different numbers keep the second import from being refused as a duplicate, and the
        // different item codes let each product be found through MODEL_EXTERNO.
        inv.number = uf[0] == 'E' ? 10 : 11;
        inv.items[0].ean = "SEM GTIN";
        inv.items[0].code = std::string("X-") + uf;
        ASSERT_EQ(importOne(writeXml(inv)), FileOutcome::Completed);
        EXPECT_EQ(value(std::string("select coalesce(SEQUENCIA, '') || '|' || ALIQ from produto where MODEL_EXTERNO = 'X-") + uf + "'"),
                  std::string(expected) + "|18");
    }
}

} // namespace
} // namespace quiral::purchase_import::test
