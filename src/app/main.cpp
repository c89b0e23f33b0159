// quiralxml: the desktop program. Connects the ERP database named by the settings file and
// opens the main window on the NFC-e reconciliation page.

#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

#include "app/app_shell.h"
#include "app/core_startup.h"
#include "app/error_display.h"
#include "app/locale_settings.h"
#include "app/termination_signals.h"
#include "core/paths.h"

int main(int argc, char** argv) {
    quiral::app::blockTerminationSignals();
    quiral::app::QuiralApplication app(argc, argv);
    quiral::app::quitEventLoopOnTerminationSignals();
    QCoreApplication::setApplicationName(QString::fromUtf8(quiral::app::kApplicationTitle));

    QTranslator qtTranslator;
    if (qtTranslator.load(QStringLiteral("qtbase_pt_BR"),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QCoreApplication::installTranslator(&qtTranslator);

    return quiral::app::runQuiralXml(quiral::InstallationPaths::forThisSystem(),
                                     quiral::app::formatSettingsFor(QLocale::system()));
}
