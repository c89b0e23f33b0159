// The main window when the loopback server goes away in the middle of "Comparar BD x XML":
// the client's error is shown, the status pop-up closes, the buttons come back, and once the
// server is back the next comparison works.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFileDialog>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include "app/UPrincipal.h"
#include "app/ufrmStatus.h"
#include "app_test_support.h"
#include "core/ini_file.h"
#include "core/version_text.h"
#include "datagen/generator.h"
#include "datagen/pos_database_writer.h"
#include "tcp_relay.h"

namespace {

using namespace quiral;
using namespace quiral::app;

// Closes the file dialog of "Localizar": the page then lists the folder it remembers.
class DialogCanceller {
public:
    // Fires every 20 ms while the object lives and rejects the active modal widget when it is a
    // file dialog. qobject_cast gives null for any other box or when none is open, so those are
    // left alone. The timer stops when the object leaves its scope.
    DialogCanceller() {
        QObject::connect(&timer_, &QTimer::timeout, [] {
            if (auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget())) dialog->reject();
        });
        timer_.start(20);
    }

private:
    QTimer timer_;
};

TEST(ComparisonWindowFaults, ServerGoneWhileTheTerminalIsAttachedShowsTheErrorAndTheNextRunWorks) {
    const auto server = test::testServer();
    if (!server) GTEST_SKIP() << test::kNoTestServer;
    const datagen::Emitter emitter = datagen::emitterForSeed(7);
    auto pos = test::FirebirdTestDatabase::onServer(*server, "pos.sql");
    pos.exec("insert into cliente (COD_cli, nome_cli) values (1, 'CONSUMIDOR FINAL');"
             "insert into usuario (cod_usu, nome_usu) values (1, 'CAIXA 01')");
    // The terminal's database is reached through a relay; stopping it is the server going away.
    test::TcpRelay relay(server->host, 3050);
    auto erp = test::FirebirdTestDatabase::onServer(*server, "erp.sql");
    erp.exec("insert into empresa (nome, cpf_cgc, estado) values ('EMPRESA DE TESTE LTDA', '" + emitter.cnpj +
             "', 'MG');insert into terminal (nreg, terminal, endereco, desativar) values (1, 'CAIXA01', '" +
             relay.databaseName(pos.name()) + "', 'NAO')");

    apptest::TestInstallation inst;
    test::TempDir files;
    const auto folder = files.path() / "xml";
    std::filesystem::create_directories(folder);
    {
        // One sale gets its access key once and is then written both to the point-of-sale database
        // and as a document in the folder, so both sides hold the same sale. codVen 1 is the
        // usuario row inserted above.
        datagen::Sale sale = datagen::catalogueSale(7, 1001, DateTime::encode({2024, 3, 15}, {10, 0, 0, 0}), 2, emitter);
        sale.codVen = 1;
        datagen::assignAccessKey(sale, emitter);
        datagen::PosDatabaseWriter writer(pos.name(), pos.credentials());
        writer.addSale(sale);
        writer.commit();
        datagen::writeDocument(folder, datagen::documentOf(sale), emitter);
    }
    inst.writeSettings("[NFE]\nCAMINHOIMP_NFCe=" + folder.string() + "/\nDATA_INI=01/03/2024\nDATA_FIN=31/03/2024\n");

    db::ErpSession dm(erp.credentials());
    erp.configure(dm.connection());
    dm.connection().connect();
    TfrmPrincipal w(dm, inst.paths, FormatSettings::brazilian(), fileVersionText(), [] { return Date{2024, 4, 2}; });
    w.show();
    QApplication::processEvents();
    {
        DialogCanceller canceller;
        // Loads the folder: the canceller dismisses the dialog, and the wait of up to 30 s lets
        // that job end before the comparison starts.
        apptest::control<QPushButton>(w, "SpeedButton1")->click();
        ASSERT_TRUE(QTest::qWaitFor([&] { return !w.jobRunning(); }, 30000));
    }

    // The run holds at the terminal's attachment until the server goes away.
    relay.hold(true);
    apptest::BoxWatcher boxes;
    apptest::control<QPushButton>(w, "Button3")->click();
    ASSERT_TRUE(w.jobRunning());
    ASSERT_TRUE(relay.waitForHeldBytes(30000));
    relay.stop();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !w.jobRunning() && !boxes.seen.empty(); }, 30000));
    ASSERT_EQ(boxes.seen.size(), 1u);
    EXPECT_FALSE(boxes.seen[0].text.isEmpty());
    const TfrmStatus* const popUp = apptest::madeControl<TfrmStatus>(w, "frmStatus");
    // The pop-up may never have been made, so a null pointer passes just as a hidden pop-up does.
    EXPECT_TRUE(popUp == nullptr || !popUp->isVisible());
    for (QPushButton* b : {apptest::control<QPushButton>(w, "Button2"), apptest::control<QPushButton>(w, "Button3"),
                           apptest::control<QPushButton>(w, "SpeedButton1"),
                           apptest::control<QPushButton>(w, "SpeedButton2"), apptest::control<QPushButton>(w, "BitBtn2")})
        EXPECT_TRUE(b->isEnabled()) << b->objectName().toStdString();
    EXPECT_FALSE(w.workspace().compared.has_value());

    // Hold is lifted before the restart so the next run's bytes flow. The processEvents call below
    // lets a box queued at the job's end reach the watcher before seen is checked.
    relay.hold(false);
    relay.restart();
    boxes.seen.clear();
    apptest::control<QPushButton>(w, "Button3")->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !w.jobRunning(); }, 30000));
    QApplication::processEvents();
    EXPECT_TRUE(boxes.seen.empty()) << boxes.seen.front().text.toStdString();
    EXPECT_TRUE(w.workspace().compared.has_value());
    w.close();
}

} // namespace
