#include "import_fixture.h"

namespace quiral::purchase_import::test {
namespace {

TEST_F(ImportTest, SupplierDocumentWritesHeaderAndItems) {
    auto inv = sampleInvoice(2);
    const auto path = writeXml(inv);
    EXPECT_EQ(importOne(path), FileOutcome::Completed);
    EXPECT_EQ(ui.messages, std::vector<std::string>{"I:Importação completada "});
    EXPECT_EQ(count("lancnf1"), 1);
    EXPECT_EQ(count("lancnf2"), 2);
    EXPECT_EQ(count("fornec"), 1);
    EXPECT_EQ(value("select NDOC from lancnf1"), "000001234");
    EXPECT_EQ(value("select ENTRADA_SAIDA || PROPRIO_TERCEIRO || TIPO_CLI_FOR || CFPO from lancnf1"), "ETF1102");
}

} // namespace
} // namespace quiral::purchase_import::test
