/*
 * Tests the application's start-up and its handling of uncaught errors. A start with an empty or
 * missing database path must end with a non-zero status after exactly one critical box, leaving no
 * main window. A start against a working ERP database must open the main window; a timer closes
 * it, and the run must then return 0. An exception thrown while an event is handled must show in a
 * critical box under the application title, and later events must still be processed. BoxWatcher
 * accepts each modal box so that no run blocks.
 */
#include "app/app_shell.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QMessageBox>
#include <QTimer>
#include <stdexcept>

#include "app/UPrincipal.h"
#include "app_test_support.h"
#include "core/version_text.h"

namespace {

using namespace quiral;
using namespace quiral::app;

using apptest::BoxWatcher;

TEST(Shell, StartupErrorShowsOneBoxAndEndsWithoutWindow) {
    // Two data paths are tried, one empty and one naming a file that does not exist, and both must
    // give the same error box.
    const char* settingsCases[] = {"[DADOS]\nCaminho_Dados=\n", "[DADOS]\nCaminho_Dados=/nao/existe/erp.fdb\n"};
    for (const char* settings : settingsCases) {
        apptest::TestInstallation inst;
        inst.writeSettings(settings);
        BoxWatcher watcher;
        const int status = runQuiralXml(inst.paths, FormatSettings::brazilian());
        EXPECT_NE(status, 0);
        // The settings text is streamed into the failure message to show which case failed.
        ASSERT_EQ(watcher.seen.size(), 1u) << settings;
        EXPECT_EQ(watcher.seen[0].title, "::: ERRO 001 :::");
        EXPECT_EQ(watcher.seen[0].text, "Não foi possível conectar no Banco!");
        EXPECT_EQ(watcher.seen[0].icon, QMessageBox::Critical);
        for (QWidget* w : QApplication::topLevelWidgets())
            EXPECT_EQ(qobject_cast<TfrmPrincipal*>(w), nullptr);
    }
}

TEST(Shell, ConnectedStartOpensTheMainWindowUntilItCloses) {
    auto erp = apptest::makeErp();
    apptest::TestInstallation inst;
    inst.writeSettings("[DADOS]\nCaminho_Dados=" + erp.name() + "\n");
    QString title;
    QTimer closer;
    // Every 100 ms, looks for a visible main window, keeps its title and closes it, so that the
    // run can return its status.
    QObject::connect(&closer, &QTimer::timeout, [&] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* main = qobject_cast<TfrmPrincipal*>(w); main && main->isVisible()) {
                title = main->windowTitle();
                main->close();
            }
    });
    closer.start(100);
    const int status = runQuiralXml(inst.paths, FormatSettings::brazilian(), [] { return Date{2025, 1, 15}; });
    EXPECT_EQ(status, 0);
    EXPECT_EQ(title.toStdString(), mainWindowTitle(fileVersionText()));
}

} // namespace

namespace {

class ThrowingObject : public QObject {
public:
    bool event(QEvent* e) override {
        // Only User events throw; every other event goes to the base class.
        if (e->type() == QEvent::User) throw std::runtime_error("Falha de teste");
        return QObject::event(e);
    }
};

TEST(Shell, UncaughtErrorIsShownWithTheApplicationTitleAndTheProgramGoesOn) {
    BoxWatcher watcher;
    ThrowingObject object;
    // Two events are posted so that a second box proves event processing goes on after the first
    // exception.
    QCoreApplication::postEvent(&object, new QEvent(QEvent::User));
    QCoreApplication::postEvent(&object, new QEvent(QEvent::User));
    // Processes events for at most 20 ms per pass and 50 passes, stopping early once both boxes
    // are seen.
    for (int i = 0; i < 50 && watcher.seen.size() < 2; ++i) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    ASSERT_EQ(watcher.seen.size(), 2u);
    EXPECT_EQ(watcher.seen[0].title, "Quiral XML NIVO NFC-e");
    EXPECT_EQ(watcher.seen[0].text, "Falha de teste");
    EXPECT_EQ(watcher.seen[0].icon, QMessageBox::Critical);
}

} // namespace
