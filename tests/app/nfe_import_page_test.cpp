/*
 * Tests for the NF-e import page of the main window. They drive it through the page's replaceable
 * hooks (pickFiles, showMessage, askUnauthentic) in place of real dialogs. Because the run ends
 * after the click returns, they wait on the runFinished signal. Before each test the fixture
 * connects an ERP session to a test database and writes an installation file with
 * ImportarCompras=SIM. Generated invoice XML goes into a temporary folder. The tests check the
 * tab's visibility, the message for each file, the list and tree contents, the folder remembered
 * in the settings file, refusals of re-imports and of altered signed documents, and that a tree is
 * applied in one row insertion.
 */
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTest>
#include <QTreeWidget>

#include "app/UPrincipal.h"
#include "app/nfe_import_page.h"
#include "app_test_support.h"
#include "core/ini_file.h"
#include "core/version_text.h"
#include "datagen/document_signer.h"
#include "datagen/supplier_nfe.h"

namespace {

using namespace quiral;
using namespace quiral::app;

// Counts a node together with all its descendants, recursively: a leaf gives 1, and a node with
// two leaf children gives 3.
int countItems(QTreeWidgetItem* item) {
    int n = 1;
    for (int i = 0; i < item->childCount(); ++i) n += countItems(item->child(i));
    return n;
}

// SetUp runs before each test body, so every window built in a test finds the session already
// connected and the import enabled; a test that needs other installation settings rewrites the
// file before building its window.
class NfeImportPageTest : public ::testing::Test {
protected:
    void SetUp() override {
        erp_.configure(dm_.connection());
        dm_.connection().connect();
        apptest::TestInstallation::write(inst_.paths.installationFile, "[NFE]\nImportarCompras=SIM\n");
    }
    // Generates one invoice with the given number and item count, addressed to the recipient CNPJ
    // used throughout, writes it under its generated file name in the temporary folder and returns
    // the full path.
    std::string invoiceFile(std::int64_t number, int items) {
        datagen::SupplierInvoiceOptions o;
        o.invoices = 1;
        o.itemsPerInvoice = items;
        o.firstNumber = number;
        o.recipient.cnpj = "12345678000195";
        o.recipient.name = "MERCADO EXEMPLO LTDA";
        const auto inv = datagen::makeSupplierInvoices(o).front();
        return files_.write(datagen::supplierNfeFileName(inv), datagen::renderSupplierNfeXml(inv));
    }

    // Members are initialised in declaration order, so the test database exists before SetUp
    // configures dm_ from it.
    test::FirebirdTestDatabase erp_ = apptest::makeErp();
    apptest::TestInstallation inst_;
    test::TempDir files_;
    db::ErpSession dm_;
};

TEST_F(NfeImportPageTest, TabShowsWhenTheInstallationEnablesTheImportAndCarregarXmlImports) {
    TfrmPrincipal w(dm_, inst_.paths, FormatSettings::brazilian(), fileVersionText(), [] { return Date{2026, 12, 16}; });
    w.FormShow();
    auto* const pages = apptest::control<QTabWidget>(w, "PageControl1");
    EXPECT_TRUE(pages->isTabVisible(pages->indexOf(apptest::control<QWidget>(w, "TabSheet1"))));
    EXPECT_TRUE(apptest::control<QCheckBox>(w, "CBCad_CodBarra")->isChecked());
    EXPECT_FALSE(apptest::control<QCheckBox>(w, "CBCadProd_RELAC")->isChecked());

    NfeImportPage* page = w.nfeImportPage();
    std::vector<QString> messages;
    std::vector<int> shownNodes;  // top-level nodes on screen when each message shows
    page->showMessage = [&](NfeImportPage::MessageKind, const QString& text) {
        messages.push_back(text);
        shownNodes.push_back(apptest::control<QTreeWidget>(w, "trvwNFe")->topLevelItemCount());
    };
    const std::string first = invoiceFile(10, 3);
    const std::string second = invoiceFile(11, 2);
    QString startFolder;
    page->pickFiles = [&](const QString& title, const QString& start) {
        EXPECT_EQ(title, QStringLiteral("Selecione a NFE"));
        startFolder = start;
        return QStringList{QString::fromStdString(first), QString::fromStdString(second)};
    };
    apptest::control<QLineEdit>(w, "Edit1")->setText(QStringLiteral("/pasta/das/nfce/"));
    QSignalSpy finished(page, &NfeImportPage::runFinished);
    QSignalSpy inserted(apptest::control<QTreeWidget>(w, "trvwNFe")->model(), &QAbstractItemModel::rowsInserted);
    apptest::control<QPushButton>(w, "btnImportarXML")->click();
    // Checked straight after the click, while the run is still going: the button stays disabled
    // until runFinished.
    EXPECT_FALSE(apptest::control<QPushButton>(w, "btnImportarXML")->isEnabled());
    // Waits up to 20 seconds; the signal's first argument is the run's success flag.
    ASSERT_TRUE(finished.wait(20000));
    EXPECT_TRUE(finished.front().front().toBool());
    EXPECT_TRUE(apptest::control<QPushButton>(w, "btnImportarXML")->isEnabled());

    EXPECT_EQ(startFolder, QStringLiteral("/pasta/das/nfce/"));
    // The message text ends with a space and is compared exactly, one message per file.
    EXPECT_EQ(messages, (std::vector<QString>{QStringLiteral("Importação completada "), QStringLiteral("Importação completada ")}));
    ASSERT_EQ(shownNodes.size(), 2u);
    // Identification fields, Emit and Dest, three items, closing groups, the authenticity verdicts.
    EXPECT_EQ(shownNodes[0], 27 + 2 + 3 + 4 + 1);
    // Each file's name, and under it its document's verdict: the generated files are not signed.
    const QListWidget* const list = apptest::control<QListWidget>(w, "ListBox1");
    // Two lines per file: its name, then an indented line with the name and its verdict, so two
    // files give 4.
    ASSERT_EQ(list->count(), 4);
    EXPECT_EQ(list->item(0)->text().toStdString(), std::filesystem::path(first).filename().string());
    EXPECT_TRUE(list->item(1)->text().startsWith(QStringLiteral("    ") +
                                                 QString::fromStdString(std::filesystem::path(first).filename().string()) +
                                                 QStringLiteral(": Sem assinatura")))
        << list->item(1)->text().toStdString();
    // The tree shows the last file's document, put in with one insertion per file.
    EXPECT_EQ(inserted.count(), 2);
    // Group nodes are the top-level ones whose text has no '='; field nodes read as name=value.
    int nodes = 0;
    QStringList groups;
    const QTreeWidget* const tree = apptest::control<QTreeWidget>(w, "trvwNFe");
    for (int i = 0; i < tree->topLevelItemCount(); ++i) {
        nodes += countItems(tree->topLevelItem(i));
        if (!tree->topLevelItem(i)->text(0).contains('=')) groups << tree->topLevelItem(i)->text(0);
    }
    EXPECT_EQ(groups, (QStringList{"Emit", "Dest", "Produto1", "Produto2", "Total", "Transp", "Cobr", "InfAdic",
                                   "Autenticidade"}));
    // nodes counts every item at every depth through countItems, not only the top level.
    EXPECT_GT(nodes, 150);
    // The folder of the files is remembered, and becomes the current XML folder.
    const std::string folder = files_.path().string() + "/";
    // The folder is stored with a trailing slash, and NDOC_XML holds the last imported document's
    // number padded to nine digits: 11 becomes 000000011.
    EXPECT_EQ(IniFile(inst_.paths.settingsFile).readString("NFE", "CAMINHOIMP_XML"), folder);
    EXPECT_EQ(IniFile(inst_.paths.settingsFile).readString("NFE", "NDOC_XML"), "000000011");
    EXPECT_EQ(apptest::control<QLineEdit>(w, "Edit1")->text().toStdString(), folder);

    // Once more: both are refused as already imported; the list keeps growing.
    messages.clear();
    // Second run over the same two files, which the first run has already committed.
    apptest::control<QPushButton>(w, "btnImportarXML")->click();
    ASSERT_TRUE(finished.wait(20000));
    EXPECT_EQ(messages, (std::vector<QString>{QStringLiteral("Nota: 000000010 Já importada, VERIFIQUE!"),
                                              QStringLiteral("Nota: 000000011 Já importada, VERIFIQUE!")}));
    // The list is not cleared between runs: 4 earlier lines plus 2 files times 2 lines gives 8.
    EXPECT_EQ(apptest::control<QListWidget>(w, "ListBox1")->count(), 8);
}

TEST_F(NfeImportPageTest, ADocumentAlteredAfterSigningIsImportedOnlyWhenTheOperatorSaysSo) {
    TfrmPrincipal w(dm_, inst_.paths, FormatSettings::brazilian(), fileVersionText(), [] { return Date{2026, 12, 16}; });
    w.FormShow();
    NfeImportPage* page = w.nfeImportPage();
    std::vector<QString> messages;
    page->showMessage = [&](NfeImportPage::MessageKind, const QString& text) { messages.push_back(text); };
    // Signed, then its total raised.
    datagen::SupplierInvoiceOptions o;
    o.invoices = 1;
    o.itemsPerInvoice = 1;
    o.firstNumber = 20;
    o.recipient.cnpj = "12345678000195";
    o.recipient.name = "MERCADO EXEMPLO LTDA";
    const auto inv = datagen::makeSupplierInvoices(o).front();
    std::string xml = datagen::TestSigner::standard().signDocuments(
        datagen::TestSigner::withoutSignatures(datagen::renderSupplierNfeXml(inv)));
    // Puts a '9' just after the 5-character "<vNF>" tag, so the signed content no longer matches
    // its signature.
    xml.insert(xml.find("<vNF>") + 5, "9");
    const std::string name = datagen::supplierNfeFileName(inv);
    const std::string path = files_.write(name, xml);
    page->pickFiles = [&](const QString&, const QString&) { return QStringList{QString::fromStdString(path)}; };
    QSignalSpy finished(page, &NfeImportPage::runFinished);

    // The operator first declines and then accepts. The same file can import on the second pass
    // because the refused pass wrote nothing.
    for (const bool yes : {false, true}) {
        SCOPED_TRACE(yes ? "yes" : "no");
        messages.clear();
        std::vector<QString> questions;
        // The page calls this hook to ask the operator; its return value is taken as the answer.
        page->askUnauthentic = [&](const QString& question) {
            questions.push_back(question);
            return yes;
        };
        apptest::control<QPushButton>(w, "btnImportarXML")->click();
        ASSERT_TRUE(finished.wait(20000));
        // Exactly one question per run, for the single altered document.
        ASSERT_EQ(questions.size(), 1u);
        EXPECT_TRUE(questions[0].contains(QString::fromStdString(" do arquivo " + name + " não é autêntico: Alterado após a assinatura")))
            << questions[0].toStdString();
        EXPECT_TRUE(questions[0].contains(QStringLiteral("assinatura conferida com o certificado do próprio documento")));
        EXPECT_TRUE(questions[0].endsWith(QStringLiteral("Importar este documento mesmo assim?")));
        ASSERT_EQ(messages.size(), 1u);
        if (yes) {
            EXPECT_EQ(messages[0], QStringLiteral("Importação completada "));
        } else {
            EXPECT_TRUE(messages[0].startsWith(QStringLiteral("Importação recusada: "))) << messages[0].toStdString();
            EXPECT_TRUE(messages[0].endsWith(QStringLiteral("Nada deste arquivo foi gravado.")));
        }
        // The tree shows the verdict either way.
        const QTreeWidget* const tree = apptest::control<QTreeWidget>(w, "trvwNFe");
        // The authenticity group is the last top-level node, and its first child carries the
        // verdict text.
        ASSERT_GT(tree->topLevelItemCount(), 0);
        const QTreeWidgetItem* last = tree->topLevelItem(tree->topLevelItemCount() - 1);
        EXPECT_EQ(last->text(0), QStringLiteral("Autenticidade"));
        ASSERT_GT(last->childCount(), 0);
        EXPECT_EQ(last->child(0)->text(0), QStringLiteral("Alterado após a assinatura"));
    }
}

// Without an NFE section the tab is hidden. Choosing no files clears the stored folder and adds
// nothing to the list. The checks follow the click with no wait, so the cancel is handled before
// click() returns.
TEST_F(NfeImportPageTest, TabStaysHiddenWithoutTheSettingAndCancelClearsTheFolder) {
    apptest::TestInstallation::write(inst_.paths.installationFile, "[FIREBIRD]\nUsuario=SYSDBA\n");
    TfrmPrincipal w(dm_, inst_.paths, FormatSettings::brazilian(), fileVersionText(), [] { return Date{2026, 12, 16}; });
    w.FormShow();
    auto* const pages = apptest::control<QTabWidget>(w, "PageControl1");
    EXPECT_FALSE(pages->isTabVisible(pages->indexOf(apptest::control<QWidget>(w, "TabSheet1"))));

    IniFile(inst_.paths.settingsFile).writeString("NFE", "CAMINHOIMP_XML", "/compras/");
    w.nfeImportPage()->pickFiles = [](const QString&, const QString&) { return QStringList{}; };
    apptest::control<QPushButton>(w, "btnImportarXML")->click();
    EXPECT_EQ(IniFile(inst_.paths.settingsFile).readString("NFE", "CAMINHOIMP_XML"), "");
    EXPECT_EQ(apptest::control<QListWidget>(w, "ListBox1")->count(), 0);
}

// 50 top-level product nodes with 20 fields each, 1050 nodes in all. Passing kNone as the parent
// makes a node top-level.
TEST(NfeImportPageTree, AppliedInOneInsertion) {
    purchase_import::DocumentTree tree;
    for (int i = 0; i < 50; ++i) {
        const int p = tree.add(purchase_import::DocumentTree::kNone, "Produto" + std::to_string(i + 1));
        for (int k = 0; k < 20; ++k) tree.add(p, "campo=" + std::to_string(k));
    }
    QTreeWidget view;
    view.addTopLevelItem(new QTreeWidgetItem(QStringList{"antigo"}));
    QSignalSpy inserted(view.model(), &QAbstractItemModel::rowsInserted);
    // The old "antigo" item is replaced, not kept: the count below is 50, not 51, and the whole
    // tree arrives in a single rowsInserted.
    NfeImportPage::applyTree(&view, tree);
    EXPECT_EQ(inserted.count(), 1);
    ASSERT_EQ(view.topLevelItemCount(), 50);
    EXPECT_EQ(view.topLevelItem(49)->text(0), QStringLiteral("Produto50"));
    EXPECT_EQ(view.topLevelItem(49)->childCount(), 20);
}

} // namespace
