#pragma once

#include <QWidget>

class QLabel;
class QProgressBar;

namespace quiral::app {

// The status pop-up that long commands show while they work: a borderless white window with
// the title line "Aguarde..." above the text, and a thin progress bar while a count is known.
class TfrmStatus : public QWidget {
    Q_OBJECT
public:
    explicit TfrmStatus(QWidget* parent = nullptr);

    QLabel* lblStatus;
    QProgressBar* progressBar;

    void setText(const QString& text);
    // total 0 hides the bar.
    void setProgress(int done, int total);
    void centreOver(const QWidget* owner);

private:
    QLabel* titleLine_;
};

} // namespace quiral::app
