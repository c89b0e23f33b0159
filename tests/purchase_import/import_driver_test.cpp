/*
 * Runs the purchase import end to end against the fixture's embedded ERP database. Each test
 * writes generated supplier invoices as XML or text files and imports them through importOne,
 * which calls beginRun and then importFile, or through importFiles for a list. It then checks the
 * FileOutcome, the messages RecordingUi recorded, the rows left in lancnf1, lancnf2, fornec and
 * produto, and the fields of import->state. The beforeItem hook throws partway through a document
 * to show that none of that document is kept and that a later attempt still completes. The folder
 * helpers are checked against an IniFile of settings.
 */
#include "import_fixture.h"

#include <stdexcept>

#include "core/ini_file.h"
#include "purchase_import/import_command.h"

namespace quiral::purchase_import::test {
namespace {

// Replaces only the first occurrence of from. A missing pattern is a non-fatal test failure and
// the text comes back unchanged, so a generator change that drops the pattern is reported instead
// of quietly testing the unedited document.
std::string replaced(std::string text, const std::string& from, const std::string& to) {
    const auto pos = text.find(from);
    EXPECT_NE(pos, std::string::npos) << from;
    if (pos != std::string::npos) text.replace(pos, from.size(), to);
    return text;
}

// Checks that two items give one header row, two item rows and one newly registered supplier.
TEST_F(ImportTest, SupplierDocumentWritesHeaderAndItems) {
    auto inv = sampleInvoice(2);
    const auto settingsFile = files.file("Conf.ini");
    import->documentAccepted = [&](const std::string& ndoc) { IniFile(settingsFile).writeString("NFE", "NDOC_XML", ndoc); };
    // The documentAccepted hook set above stores the accepted document number in the settings
    // file.
    EXPECT_EQ(importOne(writeXml(inv)), FileOutcome::Completed);
    EXPECT_EQ(ui.messages, std::vector<std::string>{"I:Importação completada "});
    EXPECT_EQ(count("lancnf1"), 1);
    EXPECT_EQ(count("lancnf2"), 2);
    EXPECT_EQ(count("fornec"), 1);
    // The number is zero-padded to nine digits, so the sample's 1234 becomes "000001234".
    EXPECT_EQ(IniFile(settingsFile).readString("NFE", "NDOC_XML"), "000001234");
    // For this third-party entry, CNPJ_DESTIN and UF_DESTIN hold the supplier's data. CFPO 1102
    // follows from supplier and company both being in MG (the SetUp company row); the SP case
    // gives 2102. DATAENTREGA is the fixture's fixed today, 2026-12-16. The total is formatted
    // with '.' so that it compares with the database's text.
    EXPECT_EQ(row("select NLANC, ENTRADA_SAIDA, PROPRIO_TERCEIRO, NDOC, SERIE, MODELO, TIPO_CLI_FOR, CODFOR, CFPO, "
                  "CONDPGTO, OBS, CNPJ_DESTIN, UF_DESTIN, DATAENTREGA, DATAEMISSAO, DATASAIDA, TOTALNOTA, "
                  "DIG_VRICMS_SUB_NF, LOTE_NFE, FRETE_BCI, DIG_FRETE_NF, SITUACAO_NFE, PROTOCOLO, CHAVE_NFE from lancnf1"),
              (std::vector<std::string>{"1", "E", "T", "000001234", "1", "55", "F", "1", "1102", "<null>", "XML",
                                        inv.supplier.cnpj, "MG", "2026-12-16", "2026-11-10", "2026-11-10",
                                        formatFixed(inv.invoiceTotal(), 2, [] { FormatSettings f; f.decimalSeparator = '.'; return f; }()),
                                        "<null>", "0", "N", "S", "Autorizado o uso da NF-e", inv.protocol,
                                        datagen::accessKeyOf(inv)}));
    // gen_id with an increment of 0 reads the generator without advancing it. The value 1 matches
    // the single NLANC used.
    EXPECT_EQ(value("select gen_id(lancnf1_nlanc_gen, 0) from rdb$database"), "1");
    // The state keeps the last document's values after it completes.
    EXPECT_EQ(import->state.ledgerNumber, "1");
    EXPECT_EQ(import->state.documentNumber, "000001234");
    EXPECT_EQ(import->state.issuer, "T");
    EXPECT_EQ(import->state.recipientState, "MG");
}

// An 80-character natOp is stored cut to 60 characters and a 60-character xMotivo is cut to 40. A
// nonzero vST sets DIG_VRICMS_SUB_NF to "S" and fills ICMSSUBSTITUICAO with 10.5. A supplier in SP
// turns CFPO into 2102.
TEST_F(ImportTest, HeaderTextsAreCutAndTaxSubstitutionIsFlagged) {
    auto inv = sampleInvoice(1);
    inv.natOp = std::string(80, 'N');
    inv.supplier.uf = "SP";
    std::string xml = datagen::renderSupplierNfeXml(inv);
    xml = replaced(xml, "<vST>0.00</vST>", "<vST>10.50</vST>");
    xml = replaced(xml, "<xMotivo>Autorizado o uso da NF-e</xMotivo>", "<xMotivo>" + std::string(60, 'M') + "</xMotivo>");
    // ASSERT with the recorded messages printed, so that a refusal shows its reason.
    ASSERT_EQ(importOne(files.write("a.xml", xml)), FileOutcome::Completed) << ::testing::PrintToString(ui.messages);
    EXPECT_EQ(row("select NATUREZAOPERACAO, SITUACAO_NFE, DIG_VRICMS_SUB_NF, ICMSSUBSTITUICAO, CFPO from lancnf1"),
              (std::vector<std::string>{std::string(60, 'N'), std::string(40, 'M'), "S", "10.5", "2102"}));
}

// A repeated document is refused, with the informational message as the only one recorded.
TEST_F(ImportTest, SameDocumentTwiceIsRefusedAndWritesNothing) {
    auto inv = sampleInvoice(2);
    const auto path = writeXml(inv);
    ASSERT_EQ(importOne(path), FileOutcome::Completed);
    ui.messages.clear();
    EXPECT_EQ(importOne(path), FileOutcome::Refused);
    EXPECT_EQ(ui.messages, std::vector<std::string>{"I:Nota: 000001234 Já importada, VERIFIQUE!"});
    // Neither table grew, so a refusal writes nothing.
    EXPECT_EQ(count("lancnf1"), 1);
    EXPECT_EQ(count("lancnf2"), 2);
    // Another supplier's document with the same number is not a duplicate.
    inv.supplier = datagen::supplierEmitter(1, 1);
    ui.messages.clear();
    // The same number from a different supplier completes and adds a second header.
    EXPECT_EQ(importOne(writeXml(inv)), FileOutcome::Completed);
    EXPECT_EQ(count("lancnf1"), 2);
}

// The XML and TXT renderings of one invoice are imported in a single importFiles call. The second
// file is refused because the first already committed the same document during that run.
TEST_F(ImportTest, DuplicateFoundInTheSameRunAndAcrossRuns) {
    auto inv = sampleInvoice(1);
    const auto xml = writeXml(inv);
    const auto txt = writeTxt(inv);
    std::vector<FileOutcome> outcomes;
    // nullptr is passed as the file-name listing callback. The last callback receives each file's
    // outcome together with the tree.
    importFiles(*import, {xml, txt}, nullptr, [&](FileOutcome o, const DocumentTree&) { outcomes.push_back(o); });
    EXPECT_EQ(outcomes, (std::vector<FileOutcome>{FileOutcome::Completed, FileOutcome::Refused}));
    EXPECT_EQ(count("lancnf1"), 1);
}

// Two invoices numbered 500 and 501 from two suppliers, with three items each, are placed in one
// file. They are imported as two ledgers, in file order.
TEST_F(ImportTest, FileWithTwoDocumentsImportsBothInOrder) {
    datagen::SupplierInvoiceOptions o;
    o.invoices = 2;
    o.itemsPerInvoice = 3;
    o.suppliers = 2;
    o.recipient = company();
    o.firstNumber = 500;
    auto invs = datagen::makeSupplierInvoices(o);
    std::string a = datagen::renderSupplierNfeXml(invs[0]);
    std::string b = datagen::renderSupplierNfeXml(invs[1]);
    // Dropping everything up to and including each "?>" removes the XML declarations, so that both
    // documents fit under the single <lote> root.
    b = b.substr(b.find("?>") + 2);
    const auto path = files.write("duas.xml", "<lote>" + a.substr(a.find("?>") + 2) + b + "</lote>");
    ASSERT_EQ(importOne(path), FileOutcome::Completed);
    EXPECT_EQ(ui.messages, std::vector<std::string>{"I:Importação completada "});
    EXPECT_EQ(row("select NDOC, CNPJ_DESTIN from lancnf1 where NLANC = 1"),
              (std::vector<std::string>{"000000500", invs[0].supplier.cnpj}));
    EXPECT_EQ(row("select NDOC, CNPJ_DESTIN from lancnf1 where NLANC = 2"),
              (std::vector<std::string>{"000000501", invs[1].supplier.cnpj}));
    EXPECT_EQ(value("select count(*) from lancnf2 where NLANC = 2"), "3");
    // The second ledger's items start at NREG 4 because the first ledger used 1 to 3, so NREG runs
    // across ledgers.
    EXPECT_EQ(value("select min(NREG) from lancnf2 where NLANC = 2"), "4");
    EXPECT_EQ(count("fornec"), 2);
    // The second document's protocol and identification fields hang under the first's last
    // group node (the billing's "Fat"), not at the top level.
    EXPECT_EQ(import->tree.childTexts(DocumentTree::kNone).front().substr(0, 9), "dhRecbto=");
    const int fat = import->tree.find({"Cobr", "Fat"});
    ASSERT_NE(fat, DocumentTree::kNone);
    const auto underFat = import->tree.childTexts(fat);
    // Fat has 4 children of its own plus 27 entries from the second document. Index 4 is therefore
    // the first of those entries, and index 14 is its nNF, which keeps a leading blank.
    ASSERT_EQ(underFat.size(), 4u + 27u);
    EXPECT_EQ(underFat[4].substr(0, 9), "dhRecbto=");
    EXPECT_EQ(underFat[14], "nNF= 501");
}

// A file rejected as Invalid leaves the previous import's tree untouched. A text file holding no
// document returns NoDocument, records no message, empties the tree and writes no rows.
TEST_F(ImportTest, UnreadableFileKeepsTheTreeAndTextWithoutDocumentClearsIt) {
    ASSERT_EQ(importOne(writeXml(sampleInvoice(1))), FileOutcome::Completed);
    const auto before = import->tree.lines();
    ASSERT_FALSE(before.empty());
    ui.messages.clear();
    std::string bad = datagen::renderSupplierNfeXml(sampleInvoice(1));
    // Without the Id attribute on infNFe, the file is rejected as an invalid NF-e.
    bad = replaced(bad, "<infNFe Id=", "<infNFe Xd=");
    EXPECT_EQ(importOne(files.write("sem_id.xml", bad)), FileOutcome::Invalid);
    EXPECT_EQ(ui.messages, std::vector<std::string>{"I:Arquivo NFe Inválido"});
    EXPECT_EQ(import->tree.lines(), before);

    // No document at all: the caller words it (the window as a completed import).
    ui.messages.clear();
    EXPECT_EQ(importOne(files.write("leia-me.txt", "nenhuma nota aqui\n")), FileOutcome::NoDocument);
    EXPECT_TRUE(ui.messages.empty());
    EXPECT_TRUE(import->tree.empty());
    EXPECT_EQ(count("lancnf1"), 1);
}

// The same invoice imported from XML and then from TXT must produce identical lancnf2 columns. One
// item has CST 60 and another has 5% IPI, so those columns differ from the defaults.
TEST_F(ImportTest, TxtAndXmlOfOneDocumentWriteTheSameRows) {
    auto inv = sampleInvoice(3);
    inv.items[1].icmsCst = "60";
    inv.items[2].ipiRate = Money::fromUnits(5);
    const std::string cols =
        "select NREG, CODP, COD_FORNEC, DESCRICAO, REFCX, QTDE, VALOR, VALORTOTAL, CFOP, CST, CSOSN, NBM, ICMS, BCI_IT, "
        "VRICMS_IT, BCR, IPI, IPI_IT from lancnf2 order by NREG";
    auto all = [&](const std::string& sql) {
        db::Transaction t(*connection);
        t.start();
        db::Query q(t);
        q.setSql(sql);
        std::vector<std::string> out;
        for (q.open(); !q.eof(); q.next())
            for (int i = 1; i < q.fieldCount(); ++i) out.push_back(q.field(i).isNull() ? "<null>" : q.field(i).asString());
        return out;
    };
    import->options = ImportOptions{true, true, false};
    ASSERT_EQ(importOne(writeXml(inv)), FileOutcome::Completed);
    const auto fromXml = all(cols);
    // The supplier and product tables are cleared as well, so that the TXT import registers them
    // again instead of finding the XML import's rows.
    erp.exec("delete from lancnf2;delete from lancnf1;delete from produto;delete from fornec");
    ASSERT_EQ(importOne(writeTxt(inv)), FileOutcome::Completed) << ::testing::PrintToString(ui.messages);
    EXPECT_EQ(all(cols), fromXml);
}

// The hook's index is zero-based: 2 is the third item, which is why the message says "item 3". The
// whole document is rolled back, with one failure message naming the file and the number.
TEST_F(ImportTest, FailureInTheMiddleOfTheItemsLeavesNothingAndARetryWorks) {
    auto inv = sampleInvoice(4);
    import->options = ImportOptions{false, true, false};
    const auto path = writeXml(inv);
    import->beforeItem = [](int item) {
        if (item == 2) throw std::runtime_error("falha simulada no item 3");
    };
    EXPECT_EQ(importOne(path), FileOutcome::Failed);
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0], "F:Erro ao importar (arquivo " + datagen::supplierNfeFileName(inv) +
                                  ", nota 000001234): falha simulada no item 3. Nada desta nota foi gravado.");
    for (const char* table : {"lancnf1", "lancnf2", "fornec", "produto"}) EXPECT_EQ(count(table), 0) << table;
    // The generator still reads 0, so the failed attempt left no trace in NLANC either.
    EXPECT_EQ(value("select gen_id(lancnf1_nlanc_gen, 0) from rdb$database"), "0");

    import->beforeItem = nullptr;
    ui.messages.clear();
    EXPECT_EQ(import->importFile(path), FileOutcome::Completed);  // same run: the counters were read again
    EXPECT_EQ(ui.messages, std::vector<std::string>{"I:Importação completada "});
    EXPECT_EQ(count("lancnf2"), 4);
    // The retry numbers its items from 1 again, and all four products are registered this time.
    EXPECT_EQ(value("select min(NREG) from lancnf2"), "1");
    EXPECT_EQ(count("produto"), 4);
}

// Another connection commits NREG 2 and holds NREG 3 in an open transaction. The second document's
// two items then take 4 and 5, skipping both taken numbers.
TEST_F(ImportTest, KeyTakenByAnotherProgramIsPassedOverForTheNextFreeOne) {
    const auto first = writeXml(sampleInvoice(1));
    auto second = sampleInvoice(2);
    second.number = 99;
    const auto secondPath = writeXml(second);
    import->beginRun();
    ASSERT_EQ(import->importFile(first), FileOutcome::Completed);
    // Another program writes the ledger's next item number meanwhile, committed...
    erp.exec("insert into lancnf2 (NREG, NLANC) values (2, 1)");
    // ...and holds the one after it, not yet committed.
    auto other = erp.connect();
    db::Transaction holder(*other);
    holder.start();
    {
        db::Query q(holder);
        q.setSql("insert into lancnf2 (NREG, NLANC) values (3, 1)");
        q.execute();
    }
    // The import completes while the holder's transaction is still open, so the uncommitted row
    // does not stop it.
    EXPECT_EQ(import->importFile(secondPath), FileOutcome::Completed) << ::testing::PrintToString(ui.messages);
    holder.rollback();
    // The ordered subquery makes list() return "4,5" in a fixed order.
    EXPECT_EQ(value("select list(NREG) from (select NREG from lancnf2 where NLANC = 2 order by NREG)"), "4,5");
}

// Checks the folder helpers, and then checks that importFiles stops at the first failed file.
TEST_F(ImportTest, CommandStopsAtAFailureAndKeepsTheFolder) {
    const auto settingsFile = files.file("Conf.ini");
    const IniFile settings(settingsFile);
    std::string current = "/pasta/nfce/";
    // CAMINHOIMP_XML is not set yet, so the current folder is returned unchanged.
    EXPECT_EQ(importStartFolder(settings, current), "/pasta/nfce/");
    settings.writeString("NFE", "CAMINHOIMP_XML", "/pasta/compras/");
    EXPECT_EQ(importStartFolder(settings, current), "/pasta/compras/");
    EXPECT_EQ(current, "/pasta/compras/");

    // An empty selection clears both the current folder and the stored setting.
    rememberImportFolder(settings, current, {});
    EXPECT_EQ(current, "");
    EXPECT_EQ(settings.readString("NFE", "CAMINHOIMP_XML"), "");
    rememberImportFolder(settings, current, {"/outra/pasta/a.xml", "/outra/pasta/b.xml"});
    // The stored value is the directory of the chosen files, with its trailing slash.
    EXPECT_EQ(settings.readString("NFE", "CAMINHOIMP_XML"), "/outra/pasta/");

    auto a = sampleInvoice(1);
    auto b = a;
    b.number = 2;
    auto c = a;
    c.number = 3;
    const auto pathA = writeXml(a), pathB = writeXml(b), pathC = writeXml(c);
    import->beforeItem = [&](int) {
        // Only document 2 fails: a is completed, b fails, and c is never attempted.
        if (import->state.documentNumber == "000000002") throw std::runtime_error("sem conexão");
    };
    std::vector<std::string> listed;
    ui.messages.clear();
    // The listing callback receives each file's name as its import starts, so it lists a and b but
    // not c.
    EXPECT_FALSE(importFiles(*import, {pathA, pathB, pathC}, [&](const std::string& n) { listed.push_back(n); }));
    EXPECT_EQ(listed, (std::vector<std::string>{datagen::supplierNfeFileName(a), datagen::supplierNfeFileName(b)}));
    ASSERT_EQ(ui.messages.size(), 2u);
    EXPECT_EQ(ui.messages[0], "I:Importação completada ");
    // The stopping message names the chosen files that were not imported.
    EXPECT_NE(ui.messages[1].find("\n2 dos 3 arquivos escolhidos não foram importados: " + datagen::supplierNfeFileName(b) +
                                  ", " + datagen::supplierNfeFileName(c)),
              std::string::npos)
        << ui.messages[1];
    EXPECT_EQ(count("lancnf1"), 1);
}

} // namespace
} // namespace quiral::purchase_import::test
