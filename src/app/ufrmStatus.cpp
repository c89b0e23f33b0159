#include "app/ufrmStatus.h"

#include <QLabel>
#include <QProgressBar>
#include <QVBoxLayout>

namespace quiral::app {

TfrmStatus::TfrmStatus(QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint) {
    setObjectName(QStringLiteral("frmStatus"));
    setFixedSize(439, 55);
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::white);
    setPalette(pal);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    titleLine_ = new QLabel(QStringLiteral("Aguarde..."), this);
    titleLine_->setFixedHeight(17);
    titleLine_->setStyleSheet(QStringLiteral("background-color: #C0C0C0; color: #0000FF; padding-left: 4px;"));
    layout->addWidget(titleLine_);

    lblStatus = new QLabel(this);
    lblStatus->setObjectName(QStringLiteral("lblStatus"));
    QFont font = lblStatus->font();
    font.setBold(true);
    font.setPointSize(11);
    lblStatus->setFont(font);
    lblStatus->setStyleSheet(QStringLiteral("color: #0000FF;"));
    lblStatus->setAlignment(Qt::AlignCenter);
    layout->addWidget(lblStatus, 1);

    progressBar = new QProgressBar(this);
    progressBar->setObjectName(QStringLiteral("progressBar"));
    progressBar->setFixedHeight(5);
    progressBar->setTextVisible(false);
    progressBar->hide();
    layout->addWidget(progressBar);
}

void TfrmStatus::setText(const QString& text) { lblStatus->setText(text); }

void TfrmStatus::setProgress(int done, int total) {
    if (total <= 0) {
        progressBar->hide();
        return;
    }
    progressBar->setRange(0, total);
    progressBar->setValue(std::min(done, total));
    progressBar->show();
}

void TfrmStatus::centreOver(const QWidget* owner) {
    if (!owner) return;
    const QRect frame = owner->frameGeometry();
    move(frame.center() - QPoint(width() / 2, height() / 2));
}

} // namespace quiral::app
