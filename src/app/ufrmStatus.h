#pragma once

#include <QWidget>

class QLabel;
class QProgressBar;
class QPushButton;

namespace quiral::app {

// The status pop-up that long commands show while they work: a borderless white window with
// the title line "Aguarde..." above the text, a thin progress bar while a count is known, and
// "Cancelar" while the command can be stopped (Esc does the same).
class TfrmStatus : public QWidget {
    Q_OBJECT
public:
    explicit TfrmStatus(QWidget* parent = nullptr);

    QLabel* lblStatus;
    QProgressBar* progressBar;
    QPushButton* btnCancelar;

    void setText(const QString& text);
    // total 0 hides the bar.
    void setProgress(int done, int total);
    void centreOver(const QWidget* owner);
    void setCancellable(bool cancellable);

Q_SIGNALS:
    void cancelRequested();

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    QLabel* titleLine_;
};

} // namespace quiral::app
