#include "app/ufrmStatus.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace quiral::app {

// Builds a frameless, always-on-top tool window of fixed size: a grey title line, a bold status
// label with an optional Cancelar button beside it, and a thin progress bar below. Callers set the
// text, the progress and whether cancelling is offered. A cancel from the button or from Escape
// reaches them only through cancelRequested, and the window does not hide itself. The button and
// the progress bar start hidden.
TfrmStatus::TfrmStatus(QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint) {
    setObjectName(QStringLiteral("frmStatus"));
    // With zero margins and spacing, 17 of the 55 pixels go to the title line and 5 to the
    // progress bar, leaving 33 for the status line.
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
    auto* line = new QHBoxLayout;
    line->setContentsMargins(0, 0, 4, 0);
    line->addWidget(lblStatus, 1);
    btnCancelar = new QPushButton(QStringLiteral("Cancelar"), this);
    btnCancelar->setObjectName(QStringLiteral("btnCancelar"));
    btnCancelar->setFixedHeight(24);
    btnCancelar->hide();
    connect(btnCancelar, &QPushButton::clicked, this, &TfrmStatus::cancelRequested);
    line->addWidget(btnCancelar, 0, Qt::AlignVCenter);
    layout->addLayout(line, 1);

    progressBar = new QProgressBar(this);
    progressBar->setObjectName(QStringLiteral("progressBar"));
    progressBar->setFixedHeight(5);
    progressBar->setTextVisible(false);
    progressBar->hide();
    layout->addWidget(progressBar);
}

void TfrmStatus::setText(const QString& text) { lblStatus->setText(text); }

void TfrmStatus::setProgress(int done, int total) {
    // A total of zero or less means no count is known: the title returns to plain "Aguarde..." and
    // the bar is hidden.
    if (total <= 0) {
        titleLine_->setText(QStringLiteral("Aguarde..."));
        progressBar->hide();
        return;
    }
    // done is capped at total, so 12 done of 10 reads "10 de 10" with a full bar.
    titleLine_->setText(QStringLiteral("Aguarde...   %1 de %2").arg(std::min(done, total)).arg(total));
    progressBar->setRange(0, total);
    progressBar->setValue(std::min(done, total));
    progressBar->show();
}

void TfrmStatus::setCancellable(bool cancellable) { btnCancelar->setVisible(cancellable); }

void TfrmStatus::keyPressEvent(QKeyEvent* event) {
    // Escape cancels only while the button is shown; otherwise the key goes to QWidget's default
    // handling.
    if (event->key() == Qt::Key_Escape && btnCancelar->isVisible()) {
        Q_EMIT cancelRequested();
        return;
    }
    QWidget::keyPressEvent(event);
}

void TfrmStatus::centreOver(const QWidget* owner) {
    if (!owner) return;
    const QRect frame = owner->frameGeometry();
    // Centres on the owner's frame, title bar included; a null owner leaves the window where it
    // is.
    move(frame.center() - QPoint(width() / 2, height() / 2));
}

} // namespace quiral::app
