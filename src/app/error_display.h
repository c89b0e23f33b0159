#pragma once

#include <QApplication>
#include <QString>

namespace quiral::app {

// The application's error display: the error's text in a message box titled with the
// application title. Used for any failure no command handled.
void showApplicationError(const QString& text);

// The application object; an exception escaping an event handler goes to the error display
// and the program goes on with the next event.
class QuiralApplication : public QApplication {
public:
    QuiralApplication(int& argc, char** argv);
    bool notify(QObject* receiver, QEvent* event) override;
};

} // namespace quiral::app
