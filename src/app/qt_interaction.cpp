/*
 * Shows each Interaction request as a modal QMessageBox run with exec(), so every call blocks
 * until the box is closed. Application errors are passed on to the shared showApplicationError
 * display.
 */
#include "app/qt_interaction.h"

#include <QMessageBox>

#include "app/core_startup.h"
#include "app/error_display.h"

namespace quiral::app {

void QtInteraction::showError(const std::string& caption, const std::string& text) {
    QMessageBox box(QMessageBox::Critical, QString::fromStdString(caption), QString::fromStdString(text),
                    QMessageBox::Ok);
    box.exec();
}

void QtInteraction::showApplicationError(const std::string& text) {
    app::showApplicationError(QString::fromStdString(text));
}

bool QtInteraction::confirm(const std::string& text) {
    QMessageBox box(QMessageBox::Information, QString::fromUtf8(kApplicationTitle), QString::fromStdString(text),
                    QMessageBox::Yes | QMessageBox::No);
    // Any answer but Yes, including closing the box, gives false.
    return box.exec() == QMessageBox::Yes;
}

} // namespace quiral::app
