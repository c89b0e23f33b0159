/*
 * Shows errors in a modal critical box and sends exceptions thrown by event handlers there through
 * notify.
 */
#include "app/error_display.h"

#include <QMessageBox>
#include <exception>

#include "app/core_startup.h"

namespace quiral::app {

void showApplicationError(const QString& text) {
    QMessageBox box(QMessageBox::Critical, QString::fromUtf8(kApplicationTitle), text,
                    QMessageBox::Ok);
    box.exec();
}

QuiralApplication::QuiralApplication(int& argc, char** argv) : QApplication(argc, argv) {}

// A handler's exception is shown in the box, then false reports the event as unhandled and the
// loop goes on.
bool QuiralApplication::notify(QObject* receiver, QEvent* event) {
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception& e) {
        showApplicationError(QString::fromStdString(e.what()));
    } catch (...) {
        showApplicationError(QStringLiteral("Erro inesperado."));
    }
    return false;
}

} // namespace quiral::app
