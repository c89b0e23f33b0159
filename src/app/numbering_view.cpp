/*
 * Builds the Numeração tab's widgets once and refills them for each comparison. showGaps empties
 * the table, adds one coloured row per gap of each series, tallies missing and voided numbers per
 * series into a summary line, and appends any numbers voided but used. clearGaps empties the table
 * and shows the prompt; the constructor ends by calling it, so a new view starts in that state.
 * Numbers are formatted with the FormatSettings held by reference, so that settings object must
 * outlive the view.
 */
#include "app/numbering_view.h"

#include <QHeaderView>
#include <QLabel>
#include <QStringList>
#include <QTableWidget>
#include <QVBoxLayout>

#include "core/text_helpers.h"

namespace quiral::app {
namespace {

QString qs(const std::string& text) { return QString::fromStdString(text); }

// Every cell of a missing row is drawn in red and every cell of a voided row in grey.
const QColor kMissingColour(200, 0, 0);
const QColor kVoidedColour(90, 90, 90);

} // namespace

NumberingView::NumberingView(const FormatSettings& fs, QWidget* parent) : QWidget(parent), fs_(fs) {
    setObjectName(QStringLiteral("NumberingView"));
    summary_ = new QLabel(this);
    summary_->setObjectName(QStringLiteral("LBNumeracao"));
    summary_->setWordWrap(true);
    summary_->setTextFormat(Qt::PlainText);
    table_ = new QTableWidget(0, 6, this);
    table_->setObjectName(QStringLiteral("GradeNumeracao"));
    table_->setHorizontalHeaderLabels({QStringLiteral("Série"), QStringLiteral("Números no período"),
                                       QStringLiteral("De"), QStringLiteral("Até"), QStringLiteral("Qtde"),
                                       QStringLiteral("Situação")});
    table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table_->setSelectionBehavior(QAbstractItemView::SelectRows);
    table_->verticalHeader()->hide();
    table_->verticalHeader()->setDefaultSectionSize(20);
    table_->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    table_->horizontalHeader()->setStretchLastSection(true);
    // Only the first five columns get a fixed width; the sixth, Situação, stretches to fill the
    // rest because the last section stretches.
    const int widths[] = {60, 200, 110, 110, 70};
    for (int c = 0; c < 5; ++c) table_->setColumnWidth(c, widths[c]);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 6, 6, 6);
    layout->addWidget(summary_);
    layout->addWidget(table_, 1);
    clearGaps();
}

void NumberingView::clearGaps() {
    table_->setRowCount(0);
    summary_->setText(QStringLiteral("Compare para ver a numeração do período."));
}

void NumberingView::showGaps(std::span<const month_close::SeriesGaps> gaps) {
    table_->setRowCount(0);
    QStringList lines;
    // Every number shown, in the table and in the summary, goes through zeroPadded with the page's
    // settings, so both write it the same way.
    auto number = [this](std::int64_t n) { return qs(zeroPadded(9, 0, n, fs_)); };
    for (const month_close::SeriesGaps& series : gaps) {
        std::int64_t missing = 0, voided = 0;
        for (const month_close::NumberGap& gap : series.gaps) {
            const bool isMissing = gap.kind == month_close::GapKind::Missing;
            (isMissing ? missing : voided) += gap.count();
            const int row = table_->rowCount();
            table_->insertRow(row);
            // The second column repeats the series' whole lowest-to-highest range on every row of
            // that series.
            const QString cells[] = {QString::number(series.series),
                                     number(series.lowest) + QStringLiteral(" a ") + number(series.highest),
                                     number(gap.first),
                                     number(gap.last),
                                     qs(formatFloat("####0", gap.count(), fs_)),
                                     QString::fromUtf8(isMissing ? kMissing : kVoided)};
            for (int c = 0; c < 6; ++c) {
                auto* item = new QTableWidgetItem(cells[c]);
                item->setForeground(isMissing ? kMissingColour : kVoidedColour);
                if (c == 0 || c == 4) item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
                table_->setItem(row, c, item);
            }
        }
        // Each series gets a summary line even when it has no gaps; it then reads "0 faltando, 0
        // inutilizado(s)".
        QString line = QStringLiteral("Série %1 (%2 a %3): %4 faltando, %5 inutilizado(s)")
                           .arg(series.series)
                           .arg(number(series.lowest), number(series.highest))
                           .arg(missing)
                           .arg(voided);
        if (!series.voidedButUsed.empty()) {
            QStringList used;
            for (std::int64_t n : series.voidedButUsed) used << number(n);
            line += QStringLiteral("; inutilizados mas usados: ") + used.join(QStringLiteral(", "));
        }
        lines << line;
    }
    // An empty gaps list means no series at all. Series present but no table rows means none had a
    // gap of either kind, so the note follows their lines.
    if (lines.isEmpty()) lines << QStringLiteral("Nenhum número de NFC-e no período.");
    else if (table_->rowCount() == 0) lines << QStringLiteral("Nenhum número faltando.");
    summary_->setText(lines.join(QLatin1Char('\n')));
}

} // namespace quiral::app
