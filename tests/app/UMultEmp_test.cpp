// The company window, offscreen, on a real registry file; the connection through the loopback
// Firebird server when ./test started one.

#include "app/UMultEmp.h"

#include <gtest/gtest.h>

#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QToolButton>
#include <fstream>

#include "core/installation_settings.h"
#include "firebird_test_database.h"
#include "recording_interaction.h"
#include "app/company_list_model.h"
#include "app_test_support.h"
#include "registry/config_password.h"
#include "temp_dir.h"

namespace {

using namespace quiral;
using namespace quiral::app;
using namespace quiral::registry;

class PickingWindow : public TFrMultEmp {
public:
    using TFrMultEmp::TFrMultEmp;
    std::optional<QString> picked;
    std::vector<std::pair<QString, QString>> asked;  // title, start folder

protected:
    std::optional<QString> pickDatabaseFile(const QString& title, const QString& folder) override {
        asked.emplace_back(title, folder);
        return picked;
    }
};

class CompanyWindow : public testing::Test {
protected:
    apptest::TestInstallation installation;
    const InstallationPaths& paths = installation.paths;
    test::RecordingInteraction ui;
    db::Connection erp;

    // Rows written as another program may write them: an empty text stays an empty text.
    void makeRegistry(const std::vector<Company>& companies) {
        // CompanyRegistry::createFile lays down the empty file first. The rows then go in through
        // a plain SQL INSERT, not through CompanyRegistry, so the file holds exactly the bound
        // values.
        CompanyRegistry::createFile(paths.registryFile);
        db::SqliteConnection connection(paths.registryFile.string());
        db::SqliteStatement insert(connection,
                                   "INSERT INTO EMPRESAS (razao, nivo_ip, nivo_db, frente_ip, frente_db) "
                                   "VALUES (?, ?, ?, ?, ?)");
        for (const Company& c : companies) {
            int n = 1;
            // Binds the five fields in the column order of the INSERT above, with parameters
            // numbered from 1. n restarts at 1 for each company because the one prepared statement
            // is reused for every row.
            for (const std::string* v : {&c.razao, &c.nivo_ip, &c.nivo_db, &c.frente_ip, &c.frente_db})
                insert.bindText(n++, *v);
            insert.execute();
        }
    }
    // Opens the registry anew on each call, so the assertions read what reached the file and not
    // what the window's model holds.
    std::vector<Company> stored() {
        CompanyRegistry registry(paths.registryFile);
        return registry.list();
    }
    // The window is shown, activated and waited on because several tests drive it with key presses
    // that need keyboard focus. EXPECT is used rather than ASSERT because a gtest ASSERT can only
    // appear in a function returning void.
    std::unique_ptr<PickingWindow> open() {
        auto window = std::make_unique<PickingWindow>(erp, paths, ui);
        window->show();
        window->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(window.get()));
        return window;
    }
    // Only the hash goes into the installation file. The minimal cost keeps hashing fast in tests,
    // and the window has to check the typed text against this hash.
    void setPassword(const std::string& password) {
        writeConfigPasswordHash(paths.installationFile, hashConfigPassword(password, HashCost::Minimal));
    }
    // Clearing Edit3 first keeps one attempt from adding to the text of the previous one. Return
    // submits what was typed.
    static void enterPassword(TFrMultEmp& w, const QString& text) {
        apptest::control<QLineEdit>(w, "Edit3")->clear();
        QTest::keyClicks(apptest::control<QLineEdit>(w, "Edit3"), text);
        QTest::keyClick(apptest::control<QLineEdit>(w, "Edit3"), Qt::Key_Return);
    }
    // Button2 moves to the configuration page, and "segredo" matches what the calling tests pass
    // to setPassword. A failed ASSERT here only leaves this helper; the calling test carries on.
    void unlock(TFrMultEmp& w) {
        apptest::control<QPushButton>(w, "Button2")->click();
        enterPassword(w, "segredo");
        ASSERT_TRUE(apptest::control<QFrame>(w, "Panel1")->isEnabled());
    }
    // Moving the grid's current index moves the window's current company. The DBEdit fields then
    // show that row, as the first test checks with DBEdit4.
    static void select(TFrMultEmp& w, int row) {
        apptest::control<QTableView>(w, "DBGrid1")->setCurrentIndex(w.companies().index(row, CompanyListModel::Razao));
    }
    // A local file that exists (the checks only look for the file).
    std::string existing(const std::string& name) { return installation.folder.write(name, "x"); }
};

// Builds a Company with the five registry fields in the same order makeRegistry binds them. Every
// other member keeps its default.
Company company(const std::string& razao, const std::string& nivoIp, const std::string& nivoDb,
                const std::string& frenteIp, const std::string& frenteDb) {
    Company c;
    c.razao = razao;
    c.nivo_ip = nivoIp;
    c.nivo_db = nivoDb;
    c.frente_ip = frenteIp;
    c.frente_db = frenteDb;
    return c;
}

// With two rows, the window opens on TSConexao with row 0 current. Only the Id and Razao columns
// are visible, both labels are hidden, the fields are read-only, and no box is raised.
TEST_F(CompanyWindow, OpensOnTheConnectionPageWithTheListAndItsColumns) {
    makeRegistry({company("EMPRESA A", "127.0.0.1", "/a.fdb", "127.0.0.1", "/p.fdb"),
                  company("EMPRESA B", "servidor", "/b.fdb", "servidor", "/q.fdb")});
    auto w = open();
    EXPECT_EQ(w->windowTitle(), "Quiral XML NIVO NFC-e");
    EXPECT_EQ(apptest::control<QTabWidget>(w, "PageControl1")->currentWidget(), apptest::control<QWidget>(w, "TSConexao"));
    // The second tab stays hidden at start. Button2 is how the tests reach the other page.
    EXPECT_FALSE(apptest::control<QTabWidget>(w, "PageControl1")->isTabVisible(1));
    EXPECT_EQ(w->companies().rowCount(), 2);
    EXPECT_EQ(apptest::control<QTableView>(w, "DBGrid1")->currentIndex().row(), 0);
    EXPECT_FALSE(apptest::control<QTableView>(w, "DBGrid1")->isColumnHidden(CompanyListModel::Id));
    EXPECT_FALSE(apptest::control<QTableView>(w, "DBGrid1")->isColumnHidden(CompanyListModel::Razao));
    for (int hidden : {CompanyListModel::Cnpj, CompanyListModel::Fantasia, CompanyListModel::Nivo,
                       CompanyListModel::Frente})
        EXPECT_TRUE(apptest::control<QTableView>(w, "DBGrid1")->isColumnHidden(hidden)) << hidden;
    EXPECT_EQ(apptest::control<QTableView>(w, "DBGrid1")->columnWidth(CompanyListModel::Id), 41);
    EXPECT_EQ(apptest::control<QTableView>(w, "DBGrid1")->columnWidth(CompanyListModel::Razao), 370);
    EXPECT_FALSE(apptest::control<QLabel>(w, "Label3")->isVisible());
    EXPECT_FALSE(apptest::control<QLabel>(w, "Label4")->isVisible());
    EXPECT_EQ(apptest::control<QPushButton>(w, "Button2")->text(), "C&onfigurar");
    EXPECT_EQ(apptest::control<QPushButton>(w, "BTCancelarMEmp")->text(), "&Cancelar");
    EXPECT_EQ(apptest::control<QPushButton>(w, "BTConectar")->text(), "Co&nectar >>");
    EXPECT_EQ(apptest::control<QLineEdit>(w, "DBEdit1")->text(), "EMPRESA A");
    select(*w, 1);
    // Selecting row 1 refreshes the bound fields, so DBEdit4 now shows that row's nivo_ip.
    EXPECT_EQ(apptest::control<QLineEdit>(w, "DBEdit4")->text(), "servidor");
    EXPECT_TRUE(apptest::control<QLineEdit>(w, "DBEdit1")->isReadOnly());
    EXPECT_TRUE(ui.boxes.empty());
}

// The registry path holds plain text, so the file exists but cannot be read as a registry. The
// window still opens with an empty list, and it raises exactly one box of kind "application"
// naming the path.
TEST_F(CompanyWindow, UnreadableRegistryIsReportedAndTheListIsEmpty) {
    std::filesystem::create_directories(paths.registryFile.parent_path());
    std::ofstream(paths.registryFile) << "isto não é um cadastro de empresas, é um texto qualquer";
    auto w = open();
    ASSERT_EQ(ui.boxes.size(), 1u);
    EXPECT_EQ(ui.boxes[0].kind, "application");
    EXPECT_EQ(ui.boxes[0].text, "Não foi encontrado o arquivo: " + paths.registryFile.string());
    EXPECT_EQ(w->companies().rowCount(), 0);
    EXPECT_TRUE(w->isVisible());
}

// With no rows, both ways of running Conectar only show Label3. No box is raised and no connection
// is made.
TEST_F(CompanyWindow, EmptyTableConectarSaysInvalidPath) {
    makeRegistry({});
    auto w = open();
    // Enter on the "Conexão" page runs Conectar too.
    for (auto run : {+[](TFrMultEmp& x) { apptest::control<QPushButton>(x, "BTConectar")->click(); },
                     +[](TFrMultEmp& x) { QTest::keyClick(apptest::control<QTableView>(x, "DBGrid1"), Qt::Key_Return); }}) {
        // Label3 is hidden before each run so that its visibility afterwards proves this run
        // showed it and not the previous one.
        apptest::control<QLabel>(w, "Label3")->setVisible(false);
        run(*w);
        EXPECT_TRUE(apptest::control<QLabel>(w, "Label3")->isVisible());
        EXPECT_EQ(apptest::control<QLabel>(w, "Label3")->text(), "Caminho inválido");
        EXPECT_FALSE(apptest::control<QLabel>(w, "Label4")->isVisible());
        EXPECT_TRUE(w->isVisible());
    }
    EXPECT_TRUE(ui.boxes.empty());
    EXPECT_FALSE(erp.connected());
}

TEST_F(CompanyWindow, MissingAndLocallyAbsentPathsStopTheConnection) {
    // Real files for the fields that should pass, so in each case only the intended field can stop
    // the connection.
    const std::string here = existing("ERP.FDB");
    const std::string pos = existing("PDV.FDB");
    struct Case {
        const char* name;
        Company row;
        std::string message;  // "" : no check stops it (the connection is tried)
    };
    const Case cases[] = {
        {"frente_db empty", company("A", "127.0.0.1", here, "127.0.0.1", ""),
         "Banco de dados do NFC-e não informado! Verifique as configurações!"},
        {"nivo_db empty", company("A", "127.0.0.1", "", "127.0.0.1", pos),
         "Banco de dados do NIVO não informado! Verifique as configurações!"},
        {"frente_db absent on 127.0.0.1", company("A", "127.0.0.1", here, "127.0.0.1", "/nao/existe/PDV.FDB"),
         "Banco de dados do NFC-e não encontrado! Verifique o caminho do arquivo e se ele existe!"},
        {"nivo_db absent on 127.0.0.1", company("A", "127.0.0.1", "/nao/existe/ERP.FDB", "127.0.0.1", pos),
         "Banco de dados do NIVO não encontrado! Verifique o caminho do arquivo e se ele existe!"},
        {"host names are not checked", company("A", "localhost", "/nao/existe/ERP.FDB", "servidor", "/nao/existe/PDV.FDB"),
         ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The boxes are cleared and the file removed because every case shares the fixture.
        // makeRegistry then starts from a new file holding only this case's row.
        ui.boxes.clear();
        std::filesystem::remove(paths.registryFile);
        makeRegistry({c.row});
        auto w = open();
        apptest::control<QPushButton>(w, "BTConectar")->click();
        ASSERT_EQ(ui.boxes.size(), 1u);
        EXPECT_EQ(ui.boxes[0].kind, "error");
        EXPECT_EQ(ui.boxes[0].caption, "Erro");
        // An empty expected message marks the case where the checks let the connection be tried.
        if (c.message.empty()) {
            EXPECT_EQ(ui.boxes[0].text.rfind("Erro na conexão com NFC-e, VERIFIQUE!\n\n", 0), 0u) << ui.boxes[0].text;
            // The database name is nivo_ip, a colon, then nivo_db. Here that gives
            // "localhost:/nao/existe/ERP.FDB", set even though the connection fails.
            EXPECT_EQ(erp.databaseName(), c.row.nivo_ip + ":" + c.row.nivo_db);
        } else {
            EXPECT_EQ(ui.boxes[0].text, c.message);
            // When a check stops the connection, Label3 stays hidden. A failed connection, in the
            // next test, shows it.
            EXPECT_FALSE(apptest::control<QLabel>(w, "Label3")->isVisible());
        }
        EXPECT_TRUE(w->isVisible());
        EXPECT_FALSE(erp.connected());
    }
}

// The file exists, so it passes the checks. The server, or a missing server, then refuses it. The
// window stays open and unaccepted, shows both labels, and raises one box.
TEST_F(CompanyWindow, FailedConnectionKeepsTheWindowOpenWithBothLabels) {
    // A local file that is no database: the server (or the missing server) refuses it.
    const std::string notADatabase = existing("NAOBANCO.FDB");
    makeRegistry({company("A", "127.0.0.1", notADatabase, "127.0.0.1", notADatabase)});
    auto w = open();
    apptest::control<QPushButton>(w, "BTConectar")->click();
    EXPECT_TRUE(w->isVisible());
    EXPECT_NE(w->result(), QDialog::Accepted);
    EXPECT_TRUE(apptest::control<QLabel>(w, "Label3")->isVisible());
    EXPECT_TRUE(apptest::control<QLabel>(w, "Label4")->isVisible());
    EXPECT_EQ(apptest::control<QLabel>(w, "Label3")->text(), "Erro");
    EXPECT_EQ(apptest::control<QLabel>(w, "Label4")->text(), "Não foi possível conectar, VERIFIQUE!");
    ASSERT_EQ(ui.boxes.size(), 1u);
    const std::string prefix = "Erro na conexão com NFC-e, VERIFIQUE!\n\n";
    EXPECT_EQ(ui.boxes[0].text.rfind(prefix, 0), 0u);
    EXPECT_GT(ui.boxes[0].text.size(), prefix.size());  // the Firebird client's text follows
    EXPECT_FALSE(erp.connected());
    EXPECT_EQ(erp.databaseName(), "127.0.0.1:" + notADatabase);
}

// Runs only when a loopback Firebird server is available. Connecting to row 1 accepts the dialog,
// hides it, leaves requestedExit empty and raises no box.
TEST_F(CompanyWindow, ConnectionThroughTheLoopbackServerClosesTheWindow) {
    auto server = test::testServer();
    if (!server) GTEST_SKIP() << test::kNoTestServer;
    auto database = test::FirebirdTestDatabase::onServer(*server, "erp.sql");
    const std::string path = database.name().substr(std::string("127.0.0.1:").size());
    makeRegistry({company("OUTRA", "servidor", "/x.fdb", "servidor", "/y.fdb"),
                  company("EMPRESA LOCAL", "127.0.0.1", path, "127.0.0.1", path)});
    // The credentials go on the connection before the window opens, since the window only receives
    // the connection.
    erp.setCredentials(server->credentials());
    auto w = open();
    // Row 1 is chosen so that row 0, on the unreachable "servidor", is never tried.
    select(*w, 1);
    apptest::control<QPushButton>(w, "BTConectar")->click();
    EXPECT_TRUE(erp.connected());
    EXPECT_EQ(erp.databaseName(), database.name());
    EXPECT_EQ(w->result(), QDialog::Accepted);
    EXPECT_FALSE(w->isVisible());
    EXPECT_FALSE(w->requestedExit());
    EXPECT_TRUE(ui.boxes.empty());
    // The fixture's connection outlives the local test database, which is destroyed at the end of
    // this body, so it is closed here first.
    erp.disconnect();
}

// Esc is ignored on TSConfigurar. On TSConexao, Esc, BTCancelarMEmp and a programmatic close()
// each hide the window with requestedExit 0 and a result other than Accepted.
TEST_F(CompanyWindow, EscEndsWithCodeZeroOnConexaoAndDoesNothingOnConfigurar) {
    makeRegistry({});
    auto w = open();
    apptest::control<QPushButton>(w, "Button2")->click();
    ASSERT_EQ(apptest::control<QTabWidget>(w, "PageControl1")->currentWidget(), apptest::control<QWidget>(w, "TSConfigurar"));
    QTest::keyClick(apptest::control<QLineEdit>(w, "Edit3"), Qt::Key_Escape);
    // Esc on a button of the configuration page is covered as well as Esc in the password field.
    QTest::keyClick(apptest::control<QPushButton>(w, "Button6"), Qt::Key_Escape);
    EXPECT_TRUE(w->isVisible());
    EXPECT_FALSE(w->requestedExit());

    apptest::control<QPushButton>(w, "Button6")->click();
    ASSERT_EQ(apptest::control<QTabWidget>(w, "PageControl1")->currentWidget(), apptest::control<QWidget>(w, "TSConexao"));
    QTest::keyClick(apptest::control<QTableView>(w, "DBGrid1"), Qt::Key_Escape);
    EXPECT_FALSE(w->isVisible());
    EXPECT_EQ(w->requestedExit(), std::optional<int>(0));
    EXPECT_NE(w->result(), QDialog::Accepted);

    // Each new window has its own requestedExit. The earlier, hidden window is still alive while
    // this one runs.
    auto again = open();
    apptest::control<QPushButton>(again, "BTCancelarMEmp")->click();
    EXPECT_EQ(again->requestedExit(), std::optional<int>(0));
    EXPECT_FALSE(again->isVisible());

    // A close the program asks for (the application quitting) ends it the same way.
    auto quitting = open();
    quitting->close();
    EXPECT_EQ(quitting->requestedExit(), std::optional<int>(0));
    EXPECT_FALSE(quitting->isVisible());
}

// With a hash stored, Button2 hides tab 0 and focuses Edit3 in password mode. Wrong entries leave
// Panel1 and the edit buttons disabled while Button6 still leads back. "SEGREDO" and "segredo!"
// fail, but "  segredo  " unlocks, so the comparison is case-sensitive and exact apart from
// surrounding spaces.
TEST_F(CompanyWindow, WrongPasswordsLeaveThePageLockedAndTheRightOneUnlocksIt) {
    setPassword("segredo");
    makeRegistry({company("A", "127.0.0.1", "/a", "127.0.0.1", "/b")});
    auto w = open();
    apptest::control<QPushButton>(w, "Button2")->click();
    EXPECT_FALSE(apptest::control<QTabWidget>(w, "PageControl1")->isTabVisible(0));
    EXPECT_TRUE(apptest::control<QLineEdit>(w, "Edit3")->hasFocus());
    EXPECT_EQ(apptest::control<QLineEdit>(w, "Edit3")->echoMode(), QLineEdit::Password);
    EXPECT_FALSE(apptest::control<QLabel>(w, "noPasswordLabel")->isVisible());
    for (const char* wrong : {"errada", "SEGREDO", "segredo!"}) {
        SCOPED_TRACE(wrong);
        enterPassword(*w, wrong);
        EXPECT_FALSE(apptest::control<QFrame>(w, "Panel1")->isEnabled());
        EXPECT_TRUE(apptest::control<QLineEdit>(w, "Edit3")->isVisible());
        for (QPushButton* b : {apptest::control<QPushButton>(w, "Button3"), apptest::control<QPushButton>(w, "Button4"), apptest::control<QPushButton>(w, "Button5"), apptest::control<QPushButton>(w, "Button7"), apptest::control<QPushButton>(w, "Button8")}) EXPECT_FALSE(b->isEnabled());
        // Button6 stays enabled while the page is locked, so the user can always leave it.
        EXPECT_TRUE(apptest::control<QPushButton>(w, "Button6")->isEnabled());
    }
    enterPassword(*w, "  segredo  ");
    EXPECT_TRUE(apptest::control<QFrame>(w, "Panel1")->isEnabled());
    EXPECT_FALSE(apptest::control<QLineEdit>(w, "Edit3")->isVisible());
    EXPECT_FALSE(apptest::control<QLabel>(w, "Label5")->isVisible());
    for (QPushButton* b : {apptest::control<QPushButton>(w, "Button3"), apptest::control<QPushButton>(w, "Button4"), apptest::control<QPushButton>(w, "Button5"), apptest::control<QPushButton>(w, "Button6")}) EXPECT_TRUE(b->isEnabled());
    EXPECT_TRUE(apptest::control<QPushButton>(w, "Button4")->hasFocus());
    EXPECT_TRUE(apptest::control<QLineEdit>(w, "DBEdit1")->isReadOnly());
    EXPECT_TRUE(ui.boxes.empty());

    // Back and forth: the page stays unlocked and "Altera" takes the focus.
    apptest::control<QPushButton>(w, "Button6")->click();
    apptest::control<QPushButton>(w, "Button2")->click();
    EXPECT_TRUE(apptest::control<QPushButton>(w, "Button4")->isEnabled());
    EXPECT_TRUE(apptest::control<QPushButton>(w, "Button4")->hasFocus());
}

// With no stored hash, noPasswordLabel names the command-line call that sets one. Edit3 is
// disabled, and even submitting an empty entry unlocks nothing.
TEST_F(CompanyWindow, WithoutAConfiguredPasswordThePageStaysLockedAndSaysHowToSetOne) {
    makeRegistry({});
    auto w = open();
    apptest::control<QPushButton>(w, "Button2")->click();
    EXPECT_TRUE(apptest::control<QLabel>(w, "noPasswordLabel")->isVisible());
    EXPECT_TRUE(apptest::control<QLabel>(w, "noPasswordLabel")->text().contains("quiralxml-cli set-config-password"));
    EXPECT_FALSE(apptest::control<QLineEdit>(w, "Edit3")->isEnabled());
    enterPassword(*w, "");
    EXPECT_FALSE(apptest::control<QFrame>(w, "Panel1")->isEnabled());
    EXPECT_FALSE(apptest::control<QPushButton>(w, "Button3")->isEnabled());
}

// Incluir (Button3), Altera (Button4), Button7 to save, Button8 to cancel and Excluir (Button5).
// Every check on the outcome goes through stored(), so each saved change must already be in the
// file.
TEST_F(CompanyWindow, AddingChangingCancellingAndDeletingReachTheFileAtOnce) {
    setPassword("segredo");
    makeRegistry({company("PRIMEIRA", "127.0.0.1", "/a.fdb", "127.0.0.1", "/b.fdb")});
    auto w = open();
    unlock(*w);

    // Incluir: the company name is entered in upper case.
    apptest::control<QPushButton>(w, "Button3")->click();
    // Incluir empties and unlocks DBEdit1, focuses it, and disables Buttons 3 to 6 until Button7
    // or Button8 ends the edit.
    EXPECT_TRUE(apptest::control<QLineEdit>(w, "DBEdit1")->hasFocus());
    EXPECT_FALSE(apptest::control<QLineEdit>(w, "DBEdit1")->isReadOnly());
    for (QPushButton* b : {apptest::control<QPushButton>(w, "Button3"), apptest::control<QPushButton>(w, "Button4"), apptest::control<QPushButton>(w, "Button5"), apptest::control<QPushButton>(w, "Button6")}) EXPECT_FALSE(b->isEnabled());
    EXPECT_TRUE(apptest::control<QPushButton>(w, "Button7")->isEnabled());
    EXPECT_TRUE(apptest::control<QPushButton>(w, "Button8")->isEnabled());
    EXPECT_TRUE(apptest::control<QLineEdit>(w, "DBEdit1")->text().isEmpty());
    // Typed key by key rather than with setText, so the check covers upper-casing of what the user
    // types.
    QTest::keyClicks(apptest::control<QLineEdit>(w, "DBEdit1"), "nova loja");
    EXPECT_EQ(apptest::control<QLineEdit>(w, "DBEdit1")->text(), "NOVA LOJA");
    apptest::control<QLineEdit>(w, "DBEdit4")->setText("servidor");
    // DBEdit3 is never filled, and the saved row's frente_db comes back as an empty text.
    apptest::control<QLineEdit>(w, "DBEdit2")->setText("/dados/NOVA.FDB");
    apptest::control<QLineEdit>(w, "DBEdit5")->setText("127.0.0.1");
    apptest::control<QPushButton>(w, "Button7")->click();
    // The new row is appended as row 1 and becomes current. Panel1 goes disabled again after
    // saving, although unlock had enabled it.
    ASSERT_EQ(stored().size(), 2u);
    EXPECT_EQ(stored()[1].razao, "NOVA LOJA");
    EXPECT_EQ(stored()[1].frente_db, "");
    EXPECT_TRUE(apptest::control<QLineEdit>(w, "DBEdit1")->isReadOnly());
    EXPECT_FALSE(apptest::control<QFrame>(w, "Panel1")->isEnabled());
    EXPECT_FALSE(apptest::control<QPushButton>(w, "Button7")->isEnabled());
    EXPECT_TRUE(apptest::control<QPushButton>(w, "Button3")->isEnabled());
    EXPECT_EQ(w->companies().rowCount(), 2);
    EXPECT_EQ(apptest::control<QTableView>(w, "DBGrid1")->currentIndex().row(), 1);

    // Altera with an empty company name is refused and stays in editing.
    select(*w, 0);
    apptest::control<QPushButton>(w, "Button4")->click();
    EXPECT_EQ(apptest::control<QLineEdit>(w, "DBEdit1")->text(), "PRIMEIRA");
    apptest::control<QLineEdit>(w, "DBEdit1")->clear();
    // An empty DBEdit1 is refused with one box. Button7 stays enabled, focus returns to DBEdit1,
    // and the file keeps "PRIMEIRA".
    apptest::control<QPushButton>(w, "Button7")->click();
    ASSERT_EQ(ui.boxes.size(), 1u);
    EXPECT_EQ(ui.boxes[0].text, "O campo Razão Social e obrigatório!");
    EXPECT_TRUE(apptest::control<QPushButton>(w, "Button7")->isEnabled());
    EXPECT_TRUE(apptest::control<QLineEdit>(w, "DBEdit1")->hasFocus());
    EXPECT_EQ(stored()[0].razao, "PRIMEIRA");
    // A required column left empty: the table's own error, still editing.
    apptest::control<QLineEdit>(w, "DBEdit1")->setText("PRIMEIRA ALTERADA");
    apptest::control<QLineEdit>(w, "DBEdit4")->clear();
    // An empty DBEdit4 passes the window's own check but fails in the table. The box then carries
    // the table's message naming nivo_ip, and editing goes on.
    apptest::control<QPushButton>(w, "Button7")->click();
    ASSERT_EQ(ui.boxes.size(), 2u);
    EXPECT_NE(ui.boxes[1].text.find("nivo_ip"), std::string::npos) << ui.boxes[1].text;
    EXPECT_TRUE(apptest::control<QPushButton>(w, "Button7")->isEnabled());
    apptest::control<QLineEdit>(w, "DBEdit4")->setText("10.0.0.5");
    apptest::control<QPushButton>(w, "Button7")->click();
    // The box count stays at 2, so a successful save raises no box. frente_db, which was never
    // edited, keeps "/b.fdb".
    EXPECT_EQ(ui.boxes.size(), 2u);
    EXPECT_EQ(stored()[0].razao, "PRIMEIRA ALTERADA");
    EXPECT_EQ(stored()[0].nivo_ip, "10.0.0.5");
    EXPECT_EQ(stored()[0].frente_db, "/b.fdb");

    // Cancelar discards the changes.
    apptest::control<QPushButton>(w, "Button4")->click();
    apptest::control<QLineEdit>(w, "DBEdit1")->setText("DESCARTADA");
    // Cancelar refills DBEdit1 from the stored row and writes nothing.
    apptest::control<QPushButton>(w, "Button8")->click();
    EXPECT_EQ(apptest::control<QLineEdit>(w, "DBEdit1")->text(), "PRIMEIRA ALTERADA");
    EXPECT_EQ(stored()[0].razao, "PRIMEIRA ALTERADA");
    EXPECT_TRUE(apptest::control<QPushButton>(w, "Button3")->isEnabled());
    EXPECT_FALSE(apptest::control<QPushButton>(w, "Button8")->isEnabled());

    // Excluir asks first; No keeps the row, Yes deletes it from the file.
    ui.confirmAnswer = false;
    apptest::control<QPushButton>(w, "Button5")->click();
    ASSERT_EQ(ui.boxes.size(), 3u);
    EXPECT_EQ(ui.boxes[2].kind, "confirm");
    EXPECT_EQ(ui.boxes[2].text, "Confirma a exclusão?");
    EXPECT_EQ(stored().size(), 2u);
    ui.confirmAnswer = true;
    apptest::control<QPushButton>(w, "Button5")->click();
    ASSERT_EQ(stored().size(), 1u);
    EXPECT_EQ(stored()[0].razao, "NOVA LOJA");
    EXPECT_EQ(w->companies().rowCount(), 1);
    EXPECT_TRUE(apptest::control<QPushButton>(w, "Button3")->isEnabled());
}

TEST_F(CompanyWindow, BrowseButtonsFillTheIpOnlyWhenItIsEmpty) {
    setPassword("segredo");
    makeRegistry({});
    auto w = open();
    unlock(*w);
    apptest::control<QPushButton>(w, "Button3")->click();
    w->picked = QStringLiteral("/escolhido/ERP.FDB");
    apptest::control<QToolButton>(w, "sSpeedButton4")->click();
    EXPECT_EQ(apptest::control<QLineEdit>(w, "DBEdit2")->text(), "/escolhido/ERP.FDB");
    EXPECT_EQ(apptest::control<QLineEdit>(w, "DBEdit4")->text(), "127.0.0.1");

    apptest::control<QLineEdit>(w, "DBEdit5")->setText("servidor");
    w->picked = QStringLiteral("/escolhido/PDV.FDB");
    apptest::control<QToolButton>(w, "sSpeedButton1")->click();
    EXPECT_EQ(apptest::control<QLineEdit>(w, "DBEdit3")->text(), "/escolhido/PDV.FDB");
    EXPECT_EQ(apptest::control<QLineEdit>(w, "DBEdit5")->text(), "servidor");

    // Cancelling the dialog changes nothing.
    w->picked.reset();
    apptest::control<QToolButton>(w, "sSpeedButton4")->click();
    EXPECT_EQ(apptest::control<QLineEdit>(w, "DBEdit2")->text(), "/escolhido/ERP.FDB");

    // Three asks, because the cancelled pick is recorded too. Each browse button opens at its own
    // installation folder with its own title.
    ASSERT_EQ(w->asked.size(), 3u);
    EXPECT_EQ(w->asked[0].first, "Localize o banco de dados do NIVO");
    EXPECT_EQ(w->asked[0].second.toStdString(), paths.erpDatabaseFolder.string());
    EXPECT_EQ(w->asked[1].first, "Localize o banco de dados do NIVO NFC-e");
    EXPECT_EQ(w->asked[1].second.toStdString(), paths.posDatabaseFolder.string());
    EXPECT_EQ(apptest::control<QToolButton>(w, "sSpeedButton4")->toolTip(), "Localizar banco de dados do NIVO");
    EXPECT_EQ(apptest::control<QToolButton>(w, "sSpeedButton1")->toolTip(), "Localizar banco de dados do NIVO");
}

} // namespace
