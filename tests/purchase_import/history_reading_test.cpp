// What a run reads of a large ledger: the highest item key without reading the items, and a
// supplier's product history at its first document (with the suppliers the run expects, in
// one pass), kept up to date with what other stations write meanwhile.
#include "import_fixture.h"

#include <functional>

#include "core/text_helpers.h"
#include "purchase_import/emitter_hint.h"
#include "purchase_import/import_command.h"
#include "purchase_import/run_cache.h"

namespace quiral::purchase_import::test {
namespace {

// The next item key follows the highest on file, wherever the keys lie in the integer range.
TEST_F(ImportTest, NewItemKeysFollowTheHighestOnFile) {
    struct Case {
        const char* name;
        std::vector<std::int64_t> keys;
        std::int64_t next;
    };
    const std::vector<Case> cases = {
        {"empty ledger", {}, 1},
        {"consecutive", {1, 2, 3}, 4},
        {"far apart", {7, 1000, 65537, 65538}, 65539},
        {"near the top of the integer range", {3, 2147483646}, 2147483647},
        {"only negative", {-5, -1}, 1},
    };
    auto inv = sampleInvoice(1);
    const std::string path = writeXml(inv);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        erp.exec("delete from lancnf2; delete from lancnf1");
        erp.exec("insert into lancnf1 (NLANC, NDOC, CNPJ_DESTIN, PROPRIO_TERCEIRO) values (1, '000000001', '1', 'T')");
        for (auto k : c.keys) erp.exec("insert into lancnf2 (NREG, NLANC, CODP) values (" + std::to_string(k) + ", 1, 1)");
        ASSERT_EQ(importOne(path), FileOutcome::Completed) << ::testing::PrintToString(ui.messages);
        import->endRun();
        EXPECT_EQ(value("select NREG from lancnf2 where NLANC = 2"), std::to_string(c.next));
    }
}

// Two suppliers with earlier items on file; between the first two documents another station
// imports a document of the second supplier with a product code that the batch meets later.
// However the history is read (at each supplier's first document, for both at the first one,
// or for every supplier at once), each item takes the code of the supplier's earlier item.
TEST_F(ImportTest, SupplierHistoryIsReadOnceAndKeptUpToDate) {
    datagen::SupplierInvoiceOptions o;
    o.invoices = 4;  // suppliers 0, 1, 0, 1
    o.itemsPerInvoice = 1;
    o.suppliers = 2;
    o.recipient = company();
    o.firstNumber = 500;
    auto invs = datagen::makeSupplierInvoices(o);
    invs[3].items[0].code = "CODIGO-NOVO";
    std::vector<std::string> paths;
    for (const auto& inv : invs) paths.push_back(writeXml(inv));
    const std::string first = invs[0].supplier.cnpj, second = invs[1].supplier.cnpj;
    ASSERT_NE(first, second);

    enum class Reading { AtEachFirstDocument, ExpectedTogether, EverySupplier, ByTheCommand };
    const std::vector<std::pair<const char*, Reading>> cases = {
        {"at each supplier's first document", Reading::AtEachFirstDocument},
        {"both at the first document", Reading::ExpectedTogether},
        {"every supplier's, when more are expected than one pass takes", Reading::EverySupplier},
        {"as the import command reads", Reading::ByTheCommand},
    };
    for (const auto& [name, reading] : cases) {
        SCOPED_TRACE(name);
        erp.exec("delete from lancnf2; delete from lancnf1");
        erp.exec("insert into lancnf1 (NLANC, NDOC, CNPJ_DESTIN, PROPRIO_TERCEIRO) values (10, '000000001', '" + first +
                 "', 'T')");
        erp.exec("insert into lancnf1 (NLANC, NDOC, CNPJ_DESTIN, PROPRIO_TERCEIRO) values (20, '000000002', '" + second +
                 "', 'T')");
        erp.exec("insert into lancnf2 (NREG, NLANC, CODP, COD_FORNEC) values (1, 10, 345, '" + invs[0].items[0].code +
                 "'); insert into lancnf2 (NREG, NLANC, CODP, COD_FORNEC) values (2, 20, 346, '" + invs[1].items[0].code +
                 "')");
        std::vector<std::string> expected;
        if (reading == Reading::ExpectedTogether) expected = {first, second};
        if (reading == Reading::EverySupplier) {
            expected = {first, second};
            for (std::size_t i = 0; i < RunCache::kHistorySuppliers; ++i) {
                expected.push_back("9900000000" + std::to_string(1000 + i));
                erp.exec("insert into lancnf1 (NLANC, NDOC, CNPJ_DESTIN, PROPRIO_TERCEIRO) values (" +
                         std::to_string(100 + i) + ", '000000003', '" + expected.back() + "', 'T')");
            }
        }
        // No product is registered: an item takes only a code from the history.
        import->options = ImportOptions{false, false, false};
        auto otherStation = [&] {
            erp.exec("insert into lancnf1 (NLANC, NDOC, CNPJ_DESTIN, PROPRIO_TERCEIRO) "
                     "select max(NLANC) + 1, '000009999', '" + second + "', 'T' from lancnf1");
            erp.exec("insert into lancnf2 (NREG, NLANC, CODP, COD_FORNEC) select (select max(NREG) + 1 from lancnf2), "
                     "max(NLANC), 777, 'CODIGO-NOVO' from lancnf1");
        };
        if (reading == Reading::ByTheCommand) {
            int started = 0;
            ASSERT_TRUE(importFiles(*import, paths, [&](const std::string&) {
                if (++started == 2) otherStation();
            })) << ::testing::PrintToString(ui.messages);
        } else {
            import->beginRun();
            import->expectSuppliers(expected);
            for (std::size_t i = 0; i < paths.size(); ++i) {
                if (i == 1) otherStation();
                ASSERT_EQ(import->importFile(paths[i]), FileOutcome::Completed) << ::testing::PrintToString(ui.messages);
            }
            ASSERT_TRUE(import->endRun());
        }
        auto codeOf = [&](const datagen::SupplierInvoice& inv) {
            return value("select i.CODP from lancnf2 i join lancnf1 h on h.NLANC = i.NLANC where h.NDOC = '" +
                         zeroPadded(9, 0, inv.number) + "' and h.CNPJ_DESTIN = '" + inv.supplier.cnpj + "'");
        };
        EXPECT_EQ(codeOf(invs[0]), "345");
        EXPECT_EQ(codeOf(invs[1]), "346");
        EXPECT_EQ(codeOf(invs[2]), invs[2].items[0].code == invs[0].items[0].code ? "345" : "<null>");
        EXPECT_EQ(codeOf(invs[3]), "777");
    }
}

TEST(EmittersInFile, FromTheTagsOrRecordsOfEachDocument) {
    auto inv = sampleInvoice(1);
    const std::string xml = datagen::renderSupplierNfeXml(inv);
    struct Case {
        const char* name;
        std::string bytes;
        std::vector<std::string> emitters;
    };
    const std::vector<Case> cases = {
        {"generated XML", xml, {inv.supplier.cnpj}},
        {"generated TXT layout", datagen::renderSupplierNfeTxt(inv), {inv.supplier.cnpj}},
        {"two documents, a CNPJ and a CPF",
         "<nfeProc><NFe><infNFe><emit><CNPJ>11.222.333/0001-81</CNPJ></emit><dest><CNPJ>1</CNPJ></dest></infNFe></NFe>"
         "<NFe><infNFe><emit ><CPF>123.456.789-09</CPF><xNome>A</xNome></emit></infNFe></NFe></nfeProc>",
         {"11222333000181", "12345678909"}},
        {"TXT records in any letter case", "NOTAFISCAL|1\nC|X|\nc02|11222333000181|\nC02A|12345678909|\n",
         {"11222333000181", "12345678909"}},
        {"no emitter", "<NFe><infNFe><emitente><CNPJ>1</CNPJ></emitente></infNFe></NFe>", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(emittersInFile(c.bytes), c.emitters);
    }
}

} // namespace
} // namespace quiral::purchase_import::test
