// Start-up with a company registry: the company window runs first, modally, and the settings
// file's DADOS section is not read.

#include <gtest/gtest.h>

#include <QApplication>
#include <QPushButton>
#include <QTableView>
#include <QTimer>

#include "app/UPrincipal.h"
#include "app/app_shell.h"
#include "app_test_support.h"
#include "core/installation_settings.h"
#include "db/sqlite.h"
#include "app/UMultEmp.h"
#include "app/company_list_model.h"
#include "registry/company_registry.h"

namespace {

using namespace quiral;
using namespace quiral::app;

// Creates the registry file and inserts one company whose nivo and frente addresses and databases
// take the same two values; n walks the bind positions 1 to 5 in column order.
void writeRegistry(const InstallationPaths& paths, const std::string& nivoIp, const std::string& nivoDb) {
    registry::CompanyRegistry::createFile(paths.registryFile);
    db::SqliteConnection connection(paths.registryFile.string());
    db::SqliteStatement insert(connection,
                               "INSERT INTO EMPRESAS (razao, nivo_ip, nivo_db, frente_ip, frente_db) VALUES (?, ?, ?, ?, ?)");
    int n = 1;
    for (const std::string& v : {std::string("MERCADO EXEMPLO"), nivoIp, nivoDb, nivoIp, nivoDb}) insert.bindText(n++, v);
    insert.execute();
}

// Returns the first visible company window, or nullptr. The timers poll it because the window runs
// modally inside runQuiralXml.
TFrMultEmp* visibleCompanyWindow() {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* window = qobject_cast<TFrMultEmp*>(w); window && window->isVisible()) return window;
    return nullptr;
}

// Every 50 ms the driver notes whether a main window is visible and presses cancel on the company
// window. The run must then end with status 0 after listing one company, with no main window and
// no message box.
TEST(RegistryStartup, CancelOnTheCompanyWindowEndsWithCodeZeroAndNoMainWindow) {
    apptest::TestInstallation inst;
    // A DADOS section that would fail: it is never read.
    inst.writeSettings("[DADOS]\nCaminho_Dados=/nao/existe/erp.fdb\n");
    writeRegistry(inst.paths, "servidor", "/dados/ERP.FDB");
    bool sawMain = false;
    int companies = -1;
    QTimer driver;
    QObject::connect(&driver, &QTimer::timeout, [&] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (qobject_cast<TfrmPrincipal*>(w) && w->isVisible()) sawMain = true;
        if (auto* window = visibleCompanyWindow()) {
            companies = window->companies().rowCount();
            apptest::control<QPushButton>(window, "BTCancelarMEmp")->click();
        }
    });
    driver.start(50);
    apptest::BoxWatcher boxes;
    // Blocks until the application ends; the driver's timer callbacks do the clicking meanwhile.
    const int status = runQuiralXml(inst.paths, FormatSettings::brazilian());
    EXPECT_EQ(status, 0);
    EXPECT_EQ(companies, 1);
    EXPECT_FALSE(sawMain);
    EXPECT_TRUE(boxes.seen.empty());
}

TEST(RegistryStartup, ChosenCompanyOpensTheMainWindowThroughTheLoopbackServer) {
    auto server = test::testServer();
    if (!server) GTEST_SKIP() << test::kNoTestServer;
    auto erp = test::FirebirdTestDatabase::onServer(*server, "erp.sql");
    erp.exec("insert into empresa (nome, cpf_cgc, estado) values ('MERCADO DO SERVIDOR', '12345678000195', 'MG')");
    // Strips the "host:" prefix from the database name: with host "srv" and name "srv:/d/erp.fdb"
    // the result is "/d/erp.fdb".
    const std::string path = erp.name().substr(server->host.size() + 1);

    apptest::TestInstallation inst;
    inst.writeSettings("[DADOS]\nCaminho_Dados=/nao/existe/erp.fdb\n");
    apptest::TestInstallation::write(inst.paths.installationFile,
                                     "[FIREBIRD]\nUsuario=" + server->user + "\nSenha=" + server->password + "\n");
    std::filesystem::permissions(inst.paths.installationFile,
                                 std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    writeRegistry(inst.paths, "127.0.0.1", path);

    QString title;
    bool companyWindowFirst = false;
    QTimer driver;
    // While the company window is up, each tick presses BTConectar and returns. On a later tick
    // the main window's title is taken and the window is closed, which ends the run.
    QObject::connect(&driver, &QTimer::timeout, [&] {
        if (auto* window = visibleCompanyWindow()) {
            companyWindowFirst = true;
            apptest::control<QPushButton>(window, "BTConectar")->click();
            return;
        }
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* main = qobject_cast<TfrmPrincipal*>(w); main && main->isVisible()) {
                title = main->windowTitle();
                main->close();
            }
    });
    driver.start(50);
    apptest::BoxWatcher boxes;
    const int status = runQuiralXml(inst.paths, FormatSettings::brazilian(), [] { return Date{2025, 1, 15}; });
    EXPECT_EQ(status, 0);
    EXPECT_TRUE(companyWindowFirst);
    EXPECT_TRUE(title.startsWith("NIVO QUIRAL XML v ")) << title.toStdString();
    // Any message box seen during start-up fails the test with its text.
    for (const auto& box : boxes.seen) ADD_FAILURE() << box.text.toStdString();
}

} // namespace
