// The window closed in the middle of an import, with the import's message box up: the import
// ends at once, what it committed stays whole, and the ERP database is left free.
#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include "app/UPrincipal.h"
#include "app/nfe_import_page.h"
#include "app_test_support.h"
#include "core/version_text.h"
#include "datagen/supplier_nfe.h"

namespace {

using namespace quiral;
using namespace quiral::app;

TEST(NfeImportPageClose, WindowClosedWithABoxUpEndsTheImportWithinTwoSecondsAndFreesTheDatabase) {
    test::FirebirdTestDatabase erp = apptest::makeErp();
    apptest::TestInstallation inst;
    apptest::TestInstallation::write(inst.paths.installationFile, "[NFE]\nImportarCompras=SIM\n");
    test::TempDir files;
    db::ErpSession dm;
    erp.configure(dm.connection());
    dm.connection().connect();

    datagen::SupplierInvoiceOptions o;
    o.invoices = 3;
    o.itemsPerInvoice = 5;
    o.firstNumber = 40;
    o.recipient.cnpj = "12345678000195";
    o.recipient.name = "MERCADO EXEMPLO LTDA";
    QStringList chosen;
    for (const auto& inv : datagen::makeSupplierInvoices(o))
        chosen << QString::fromStdString(files.write(datagen::supplierNfeFileName(inv), datagen::renderSupplierNfeXml(inv)));

    auto scalar = [&](const std::string& sql) {
        auto c = erp.connect();
        std::int64_t v = 0;
        {
            db::Transaction t(*c);
            db::Query q(t);
            q.setSql(sql);
            q.open();
            v = q.field(0).asInt();
        }
        c->disconnect();
        return v;
    };
    const char* const kOthers = "select count(*) from mon$attachments where mon$attachment_id <> current_connection";
    const std::int64_t attachedBefore = scalar(kOthers);

    auto w = std::make_unique<TfrmPrincipal>(dm, inst.paths, FormatSettings::brazilian(), fileVersionText(),
                                             [] { return Date{2026, 12, 16}; });
    w->FormShow();
    w->show();
    NfeImportPage* page = w->nfeImportPage();
    page->pickFiles = [&](const QString&, const QString&) { return chosen; };

    // The first file's "Importação completada " box comes up: the window is closed under it.
    bool closed = false;
    qint64 closeMs = -1;
    QTimer poll;
    poll.setInterval(5);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (closed || !box) return;
        EXPECT_EQ(box->text(), QStringLiteral("Importação completada "));
        closed = true;
        QElapsedTimer clock;
        clock.start();
        w->close();
        closeMs = clock.elapsed();
    });
    poll.start();
    apptest::control<QPushButton>(w, "btnImportarXML")->click();
    QTRY_VERIFY_WITH_TIMEOUT(closed, 20000);
    poll.stop();
    EXPECT_FALSE(page->running());
    EXPECT_LT(closeMs, 2000);
    QTRY_COMPARE_WITH_TIMEOUT(QApplication::activeModalWidget(), static_cast<QWidget*>(nullptr), 2000);

    // The first file is whole; nothing of the others; the import's attachment is gone.
    EXPECT_EQ(scalar("select count(*) from lancnf1"), 1);
    EXPECT_EQ(scalar("select count(*) from lancnf2"), 5);
    EXPECT_EQ(scalar(kOthers), attachedBefore);
    w.reset();
    dm.connection().disconnect();
}

} // namespace
