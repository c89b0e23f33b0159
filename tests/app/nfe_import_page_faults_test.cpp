// The NF-e page when the ERP's server goes away during an import: the client's error is
// shown, the page is usable again, the document being imported leaves nothing behind, and
// once the server is back the same file imports.
#include <gtest/gtest.h>

#include <QListWidget>
#include <QPushButton>
#include <QSignalSpy>

#include "app/UPrincipal.h"
#include "app/nfe_import_page.h"
#include "app_test_support.h"
#include "core/version_text.h"
#include "datagen/supplier_nfe.h"
#include "tcp_relay.h"

namespace {

using namespace quiral;
using namespace quiral::app;

std::string countOf(db::Connection& c, const std::string& table) {
    db::Transaction t(c);
    db::Query q(t);
    q.setSql("select count(*) from " + table);
    q.open();
    return q.field(0).asString();
}

TEST(NfeImportPageFaults, ServerGoneBetweenTwoFilesShowsTheErrorAndTheNextRunWorks) {
    const auto server = test::testServer();
    if (!server) GTEST_SKIP() << test::kNoTestServer;
    auto erp = test::FirebirdTestDatabase::onServer(*server, "erp.sql");
    erp.exec("insert into empresa (nome, cpf_cgc, estado) values ('MERCADO EXEMPLO LTDA', '12345678000195', 'MG')");
    auto direct = erp.connect();
    // The window reaches the server through a relay; stopping it is the server going away.
    test::TcpRelay relay(server->host, 3050);
    apptest::TestInstallation inst;
    apptest::TestInstallation::write(inst.paths.installationFile, "[FIREBIRD]\nUsuario=" + server->user + "\nSenha=" +
                                                                      server->password + "\n[NFE]\nImportarCompras=SIM\n");
    std::filesystem::permissions(inst.paths.installationFile,
                                 std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    db::ErpSession dm(erp.credentials());
    dm.connection().setDatabaseName(relay.databaseName(erp.name()));
    dm.connection().connect();

    test::TempDir files;
    std::vector<std::string> paths;
    for (std::int64_t number : {10, 11}) {
        datagen::SupplierInvoiceOptions o;
        o.invoices = 1;
        o.itemsPerInvoice = 2;
        o.firstNumber = number;
        o.recipient.cnpj = "12345678000195";
        o.recipient.name = "MERCADO EXEMPLO LTDA";
        const auto inv = datagen::makeSupplierInvoices(o).front();
        paths.push_back(files.write(datagen::supplierNfeFileName(inv), datagen::renderSupplierNfeXml(inv)));
    }

    TfrmPrincipal w(dm, inst.paths, FormatSettings::brazilian(), fileVersionText(), [] { return Date{2026, 12, 16}; });
    w.FormShow();
    NfeImportPage* page = w.nfeImportPage();
    std::vector<std::pair<NfeImportPage::MessageKind, QString>> messages;
    page->showMessage = [&](NfeImportPage::MessageKind kind, const QString& text) { messages.emplace_back(kind, text); };
    QStringList chosen{QString::fromStdString(paths[0]), QString::fromStdString(paths[1])};
    page->pickFiles = [&](const QString&, const QString&) { return chosen; };
    // The second file's name goes into the list while the worker waits: the server goes then.
    // (Under each file's name comes its document's verdict: the generated files are not signed.)
    const QString secondName = QString::fromStdString(std::filesystem::path(paths[1]).filename().string());
    bool serverStopped = false;
    QObject::connect(apptest::control<QListWidget>(w, "ListBox1")->model(), &QAbstractItemModel::rowsInserted, [&] {
        const QListWidget* list = apptest::control<QListWidget>(w, "ListBox1");
        if (!serverStopped && list->item(list->count() - 1)->text() == secondName) {
            serverStopped = true;
            relay.stop();
        }
    });
    QSignalSpy finished(page, &NfeImportPage::runFinished);
    apptest::control<QPushButton>(w, "btnImportarXML")->click();
    ASSERT_TRUE(finished.wait(30000));
    EXPECT_FALSE(finished.back().front().toBool());
    EXPECT_TRUE(apptest::control<QPushButton>(w, "btnImportarXML")->isEnabled());
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_EQ(messages[0].second, QStringLiteral("Importação completada "));
    EXPECT_EQ(messages[1].first, NfeImportPage::MessageKind::Failure);
    EXPECT_FALSE(messages[1].second.isEmpty());
    EXPECT_EQ(countOf(*direct, "lancnf1 where NDOC = '000000011'"), "0");
    EXPECT_EQ(countOf(*direct, "lancnf2 where NLANC <> 1"), "0");

    // The server is back: the second file imports in the next run.
    relay.restart();
    messages.clear();
    chosen = QStringList{QString::fromStdString(paths[1])};
    apptest::control<QPushButton>(w, "btnImportarXML")->click();
    ASSERT_TRUE(finished.wait(30000));
    EXPECT_TRUE(finished.back().front().toBool());
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].second, QStringLiteral("Importação completada ")) << messages[0].second.toStdString();
    EXPECT_EQ(countOf(*direct, "lancnf1 where NDOC = '000000011'"), "1");
    // Three files' names, each with its verdict's line.
    EXPECT_EQ(apptest::control<QListWidget>(w, "ListBox1")->count(), 6);
}

} // namespace
