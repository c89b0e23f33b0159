// quiralxml-cli import and tree on generated supplier NF-e files, against a real ERP database.

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include <sys/wait.h>

#include "cli_runner.h"
#include "core/format_settings.h"
#include "datagen/document_signer.h"
#include "datagen/supplier_nfe.h"
#include "db/firebird.h"
#include "firebird_test_database.h"
#include "temp_dir.h"

namespace {

using namespace quiral;

// Formats Money with a point as the decimal separator, the form in which the queries below give
// numeric columns.
std::string dot(Money value, int decimals) {
    FormatSettings fs;
    fs.decimalSeparator = '.';
    return formatFixed(value, decimals, fs);
}

using test::CliResult;

// Runs quiralxml-cli with its settings in `home` (no settings of the machine running the tests).
CliResult runCli(const std::string& home, const std::string& arguments) {
    // Points the XDG config and data folders under home. The arguments pass through a shell, so
    // paths are single-quoted.
    return test::runCli(arguments, "XDG_CONFIG_HOME='" + home + "/config' XDG_DATA_HOME='" + home + "/data'");
}

class CliImport : public ::testing::Test {
protected:
    void SetUp() override {
        // The company's CNPJ is the one the generated invoices are addressed to. The tabcfop row
        // maps 5102 to 1102, the CFOP the imported rows are expected to carry.
        erp.exec("insert into empresa (nome, CPF_CGC, Estado) values ('SUPERMERCADO BOA COMPRA', '11222333000181', 'MG');"
                 "insert into tabcfop (codfiscal, cfop_conv) values ('5102', '1102')");
        datagen::SupplierInvoiceOptions o;
        o.invoices = 2;
        o.itemsPerInvoice = 4;
        o.suppliers = 1;
        // Numbers 70 and 71 appear as NDOC 000000070 and 000000071.
        o.firstNumber = 70;
        o.recipient.cnpj = "11222333000181";
        o.recipient.name = "SUPERMERCADO BOA COMPRA";
        invoices = datagen::makeSupplierInvoices(o);
    }
    // Returns each row of sql as its fields joined by '|', with NULL as <null>, on a fresh
    // connection for each call.
    std::vector<std::string> rows(const std::string& sql) {
        auto c = erp.connect();
        std::vector<std::string> out;
        {
            db::Transaction t(*c);
            t.start();
            db::Query q(t);
            q.setSql(sql);
            for (q.open(); !q.eof(); q.next()) {
                std::string line;
                for (int i = 0; i < q.fieldCount(); ++i) line += (i ? "|" : "") + (q.field(i).isNull() ? "<null>" : q.field(i).asString());
                out.push_back(line);
            }
        }
        c->disconnect();
        return out;
    }

    // An embedded database built from erp.sql, made afresh for each test.
    test::FirebirdTestDatabase erp = test::FirebirdTestDatabase::embedded("erp.sql");
    test::TempDir home;
    std::vector<datagen::SupplierInvoice> invoices;
};

TEST_F(CliImport, XmlAndTxtWriteTheLedgerRowsAndPrintTheTree) {
    const auto xml = home.write("nfe/a.xml", datagen::renderSupplierNfeXml(invoices[0]));
    const auto txt = home.write("nfe/b.txt", datagen::renderSupplierNfeTxt(invoices[1]));
    // One call imports both files, one XML and one TXT, each reported under its own "== name"
    // heading.
    const auto r = runCli(home.path().string(), "import --erp '" + erp.name() + "' --cad-barra --cad-relac '" + xml + "' '" + txt + "'");
    ASSERT_EQ(r.status, 0) << r.out;
    EXPECT_NE(r.out.find("== a.xml\n[Mensagem] Importação completada \n"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("== b.txt\n[Mensagem] Importação completada \n"), std::string::npos) << r.out;
    // Part of the printed tree: the fourth product and its item number.
    EXPECT_NE(r.out.find("\nProduto4\n  nItem=4\n"), std::string::npos) << r.out;

    const auto& s = invoices[0].supplier;
    // There is one header per invoice, numbered 1 and 2, both with supplier code 1 since a single
    // supplier issued them. The totals are rounded to two decimals.
    EXPECT_EQ(rows("select NLANC, NDOC, ENTRADA_SAIDA, PROPRIO_TERCEIRO, TIPO_CLI_FOR, CODFOR, CNPJ_DESTIN, CFPO, "
                   "cast(TOTALNOTA as numeric(15,2)) from lancnf1 order by NLANC"),
              (std::vector<std::string>{"1|000000070|E|T|F|1|" + s.cnpj + "|1102|" + dot(invoices[0].invoiceTotal(), 2),
                                        "2|000000071|E|T|F|1|" + s.cnpj + "|1102|" + dot(invoices[1].invoiceTotal(), 2)}));
    // 2 invoices of 4 items give 8 item rows, numbered 1 to 8 across both invoices.
    EXPECT_EQ(rows("select count(*), min(NREG), max(NREG) from lancnf2"), std::vector<std::string>{"8|1|8"});
    EXPECT_EQ(rows("select distinct CFOP from lancnf2"), std::vector<std::string>{"1102"});
    // No item row is left without CODP.
    EXPECT_EQ(rows("select count(*) from lancnf2 where CODP is null"), std::vector<std::string>{"0"});
    EXPECT_EQ(rows("select NOME from fornec"), std::vector<std::string>{s.name});
    const auto item = invoices[1].items[0];
    // NREG 5 is the first item of the second invoice; its quantity is rounded to 2 decimals and
    // shown with 4.
    EXPECT_EQ(rows("select COD_FORNEC, DESCRICAO, QTDE, VALORTOTAL from lancnf2 where NREG = 5"),
              std::vector<std::string>{item.code + "|" + item.description + "|" + dot(item.quantity.roundedTo(2), 4) + "|" +
                                       dot(item.value(), 2)});

    // Again: refused as already imported, exit status 1, nothing more written.
    const auto again = runCli(home.path().string(), "import --erp '" + erp.name() + "' '" + xml + "'");
    // Importing the same XML a second time is refused with exit status 1, and the header count
    // stays at 2.
    EXPECT_EQ(again.status, 1);
    EXPECT_NE(again.out.find("[Mensagem] Nota: 000000070 Já importada, VERIFIQUE!"), std::string::npos) << again.out;
    EXPECT_EQ(rows("select count(*) from lancnf1"), std::vector<std::string>{"2"});
}

TEST_F(CliImport, ADocumentAlteredAfterSigningIsRefusedUnlessTheOptionAcceptsIt) {
    std::string text = datagen::TestSigner::standard().signDocuments(
        datagen::TestSigner::withoutSignatures(datagen::renderSupplierNfeXml(invoices[0])));
    // A 9 is put in front of the total's digits after signing, so the content no longer matches
    // the signature.
    text.insert(text.find("<vNF>") + 5, "9");
    const auto xml = home.write("nfe/a.xml", text);
    // The access key is the first 44 characters of the generated file name.
    const std::string key = datagen::supplierNfeFileName(invoices[0]).substr(0, 44);

    const auto refused = runCli(home.path().string(), "import --erp '" + erp.name() + "' '" + xml + "'");
    EXPECT_EQ(refused.status, 1) << refused.out;
    EXPECT_NE(refused.out.find("[Erro] O documento " + key + " do arquivo a.xml não é autêntico: Alterado após a assinatura"),
              std::string::npos)
        << refused.out;
    EXPECT_NE(refused.out.find("use --aceitar-nao-autenticados"), std::string::npos) << refused.out;
    EXPECT_NE(refused.out.find("[Mensagem] Importação recusada: O documento " + key), std::string::npos) << refused.out;
    EXPECT_NE(refused.out.find("\nAutenticidade\n  Alterado após a assinatura\n"), std::string::npos) << refused.out;
    // A refused document writes nothing, not even its supplier.
    EXPECT_EQ(rows("select count(*) from lancnf1"), std::vector<std::string>{"0"});
    EXPECT_EQ(rows("select count(*) from fornec"), std::vector<std::string>{"0"});

    const auto accepted =
        runCli(home.path().string(), "import --erp '" + erp.name() + "' --aceitar-nao-autenticados '" + xml + "'");
    EXPECT_EQ(accepted.status, 0) << accepted.out;
    // Once accepted, the alteration is still reported under [Autenticidade] before the import
    // completes.
    EXPECT_NE(accepted.out.find("[Autenticidade] a.xml: Alterado após a assinatura"), std::string::npos) << accepted.out;
    EXPECT_NE(accepted.out.find("[Mensagem] Importação completada"), std::string::npos) << accepted.out;
    EXPECT_EQ(rows("select count(*) from lancnf1"), std::vector<std::string>{"1"});
}

TEST_F(CliImport, TreeOfAFileWithoutImporting) {
    const auto xml = home.write("nfe/a.xml", datagen::renderSupplierNfeXml(invoices[0]));
    const auto r = runCli(home.path().string(), "tree '" + xml + "'");
    ASSERT_EQ(r.status, 0) << r.out;
    // tree needs no --erp, and its output starts with the dhRecbto field.
    EXPECT_EQ(r.out.substr(0, 10), "dhRecbto= ");
    EXPECT_NE(r.out.find("\nEmit\n  CNPJCPF= " + invoices[0].supplier.cnpj + "\n"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("\n  EnderEmit\n"), std::string::npos);
    EXPECT_NE(r.out.find("\n    UFMG\n"), std::string::npos);
    EXPECT_NE(r.out.find("\nTotal\n  ICMSTot\n"), std::string::npos);

    // An infNFe with no content is not a valid NF-e, so the exit status is 1.
    const auto bad = runCli(home.path().string(), "tree '" + home.write("x.xml", "<NFe><infNFe versao=\"4.00\"></infNFe></NFe>") + "'");
    EXPECT_EQ(bad.status, 1);
    EXPECT_NE(bad.out.find("Arquivo NFe Inválido"), std::string::npos) << bad.out;
    // tree or import without a file exits with status 2.
    EXPECT_EQ(runCli(home.path().string(), "tree").status, 2);
    EXPECT_EQ(runCli(home.path().string(), "import").status, 2);
}

TEST_F(CliImport, FileWithoutAnyDocumentSaysSoAndFails) {
    const auto txt = home.write("nfe/leia-me.txt", "nenhuma nota aqui\n");
    const auto r = runCli(home.path().string(), "import --erp '" + erp.name() + "' '" + txt + "'");
    // A file with no NF-e fails with status 1 and writes no header.
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.out.find("nenhuma NF-e no arquivo"), std::string::npos) << r.out;
    EXPECT_EQ(r.out.find("Importação completada"), std::string::npos) << r.out;
    EXPECT_EQ(rows("select count(*) from lancnf1"), std::vector<std::string>{"0"});
}

TEST_F(CliImport, ADatabaseThatDoesNotExistIsNamedInPortuguese) {
    const auto txt = home.write("nfe/leia-me.txt", "nenhuma nota aqui\n");
    // The path holds a space and non-ASCII letters; the message names it as given and says the
    // file does not exist.
    const std::string missing = home.path().string() + "/Área de Trabalho/ERP.FDB";
    const auto r = runCli(home.path().string(), "import --erp '" + missing + "' '" + txt + "'");
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.out.find("Não foi possível conectar ao banco de dados " + missing +
                         ": o arquivo do banco de dados não existe ("),
              std::string::npos)
        << r.out;
}

// With a company registry the command takes the ERP of the company named (or the only one),
// as the window does, and never the settings file's; --erp still overrides.
TEST(CliImportRegistry, ErpComesFromTheRegistryLikeTheWindow) {
    const auto server = test::testServer();
    if (!server) GTEST_SKIP() << test::kNoTestServer;
    // Two databases from the same schema on the test server, one for each company registered
    // below.
    auto one = test::FirebirdTestDatabase::onServer(*server, "erp.sql");
    auto two = test::FirebirdTestDatabase::onServer(*server, "erp.sql");
    for (auto* db : {&one, &two})
        db->exec("insert into empresa (nome, CPF_CGC, Estado) values ('SUPERMERCADO BOA COMPRA', '11222333000181', 'MG')");
    test::TempDir home;
    const std::string h = home.path().string();
    home.write("config/nivo/instalacao.ini",
               "[FIREBIRD]\nUsuario=" + server->user + "\nSenha=" + server->password + "\nCharset=WIN1252\n");
    // instalacao.ini holds the server user and password, and its permissions are narrowed to the
    // owner's read and write.
    std::filesystem::permissions(home.path() / "config/nivo/instalacao.ini", std::filesystem::perms::owner_read |
                                                                               std::filesystem::perms::owner_write);
    // A stale settings path that must not be used.
    home.write("config/nivo/Conf.ini", "[DADOS]\nCaminho_Dados=/nao/existe/ERP.FDB\n");
    // The registry takes the database path without the host: everything after the first ':' of the
    // name.
    const auto pathOf = [](const test::FirebirdTestDatabase& db) { return db.name().substr(db.name().find(':') + 1); };
    ASSERT_EQ(runCli(h, "registry init").status, 0);
    ASSERT_EQ(runCli(h, "registry add --razao 'MERCADO UM' --nivo-ip " + server->host + " --nivo-db '" + pathOf(one) +
                            "' --frente-ip " + server->host).status, 0);

    datagen::SupplierInvoiceOptions o;
    o.invoices = 3;
    o.itemsPerInvoice = 2;
    o.recipient.cnpj = "11222333000181";
    o.recipient.name = "SUPERMERCADO BOA COMPRA";
    const auto invs = datagen::makeSupplierInvoices(o);
    std::vector<std::string> files;
    for (const auto& inv : invs) files.push_back(home.write("nfe/" + datagen::supplierNfeFileName(inv), datagen::renderSupplierNfeXml(inv)));
    // Counts the headers in lancnf1 of one database, to see which company each import went to.
    auto headers = [](const test::FirebirdTestDatabase& db) {
        auto c = db.connect();
        db::Transaction t(*c);
        db::Query q(t);
        q.setSql("select count(*) from lancnf1");
        q.open();
        return q.field(0).asInt();
    };

    // The only company.
    auto r = runCli(h, "import '" + files[0] + "'");
    EXPECT_EQ(r.status, 0) << r.out;
    // With one company registered, the import goes to its database and not to the path in
    // Conf.ini.
    EXPECT_EQ(headers(one), 1);

    ASSERT_EQ(runCli(h, "registry add --razao 'MERCADO DOIS' --fantasia DOIS --nivo-ip " + server->host + " --nivo-db '" +
                            pathOf(two) + "' --frente-ip " + server->host).status, 0);
    // Two companies: one must be named.
    r = runCli(h, "import '" + files[1] + "'");
    EXPECT_EQ(r.status, 2);
    // The message lists each company by number and name.
    EXPECT_NE(r.out.find("escolha uma com --empresa (1 - MERCADO UM, 2 - MERCADO DOIS)"), std::string::npos) << r.out;
    EXPECT_EQ(runCli(h, "import --empresa 2 '" + files[1] + "'").status, 0);
    // --empresa accepts the number or the trade name, here given in lower case for DOIS.
    EXPECT_EQ(runCli(h, "import --empresa dois '" + files[2] + "'").status, 0);
    EXPECT_EQ(headers(two), 2);
    // A name that matches no company exits with status 2.
    EXPECT_EQ(runCli(h, "import --empresa 'MERCADO TRES' '" + files[2] + "'").status, 2);
    // --erp overrides the registry.
    EXPECT_EQ(runCli(h, "import --erp '" + one.name() + "' '" + files[2] + "'").status, 0);
    // The third file went to the first company through --erp, so that company now has 2 headers.
    EXPECT_EQ(headers(one), 2);
}

} // namespace
