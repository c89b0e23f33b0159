/*
 * Draws a MonthReport onto A4 landscape PDF pages with QPdfWriter and QPainter. PageFlow holds the
 * vertical position and page number, and every drawing helper follows the same pattern: ask it
 * with ensure or fits whether a block fits, draw at its y, then advance. writeMonthReportPdf first
 * makes sure a QGuiApplication exists through GuiForPdf, paints into the temporary path of an
 * AtomicFile, and commits that file only after painting has ended without error. The page order
 * is: title, header fields, totals, summary strip, notes, daily chart, and then each table.
 */
#include "report/pdf_report.h"

#include <QFont>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <memory>
#include <stdexcept>
#include <system_error>

#include "core/atomic_file.h"
#include "core/operation_error.h"
#include "core/path_text.h"
#include "report/daily_chart_look.h"

namespace quiral::report {
namespace {

QString qs(const std::string& text) { return QString::fromStdString(text); }
QColor colour(const ChartColour& c) { return QColor(c.red, c.green, c.blue); }

const QColor kText(0, 0, 0);
const QColor kAlert(200, 0, 0);
const QColor kTitleRow(192, 192, 192);
const QColor kGroupRow(224, 224, 224);
const QColor kStrip(0xDD, 0xEE, 0xFF);
const QColor kStripeRow(246, 246, 246);
const QColor kGrid(160, 160, 160);

// The style hint lets Qt substitute another sans-serif font when DejaVu Sans is not installed.
QFont font(double points, bool bold = false, bool italic = false) {
    QFont f(QStringLiteral("DejaVu Sans"));
    f.setStyleHint(QFont::SansSerif);
    f.setPointSizeF(points);
    f.setBold(bold);
    f.setItalic(italic);
    return f;
}

// A step of 1, 2 or 5 times a power of ten that splits `top` in about five parts.
double niceStep(double top) {
    // Worked example: a top of 1230 gives raw 246 and power 100; 100 and 200 fall short, so the
    // step is 500. A top of 37 gives raw 7.4 and power 1, so the step is 10. `top` must be
    // positive, because log10 of zero or less is not finite; paintDailyChart guarantees this.
    const double raw = top / 5.0;
    const double power = std::pow(10.0, std::floor(std::log10(raw)));
    for (double m : {1.0, 2.0, 5.0, 10.0})
        if (m * power >= raw) return m * power;
    return 10.0 * power;
}

// Fills pages top to bottom; a block that does not fit starts a new page.
class PageFlow {
public:
    // page_ is the painter viewport moved to the origin. It is in device pixels and already lies
    // inside the page margins. The footer text is the title plus the values of the header fields
    // whose captions are exactly "Terminal:" and "Período:". If those captions are renamed, the
    // values silently drop out of the footer.
    PageFlow(QPdfWriter& writer, QPainter& painter, const MonthReport& report)
        : writer_(writer), painter_(painter) {
        const QRect full = painter.viewport();
        page_ = QRectF(0, 0, full.width(), full.height());
        footerText_ = qs(report.title);
        for (const ReportField& f : report.header)
            if (f.caption == "Terminal:" || f.caption == "Período:") footerText_ += QStringLiteral("  ·  ") + qs(f.value);
        y_ = page_.top();
    }

    QPainter& painter() { return painter_; }
    double left() const { return page_.left(); }
    double width() const { return page_.width(); }
    double y() const { return y_; }
    void advance(double h) { y_ += h; }
    // Pixels per millimetre of the page.
    double mm(double millimetres) const { return millimetres * writer_.resolution() / 25.4; }

    // Measured against bottom(), which keeps the footer band free.
    bool fits(double h) const { return y_ + h <= bottom(); }
    void ensure(double h) {
        // No break happens while y is still at the top of a page. A block taller than a page is
        // therefore drawn once on a fresh page instead of producing endless empty pages.
        if (!fits(h) && y_ > page_.top()) newPage();
    }
    // The current page's footer is drawn before the page is left, so each page gets its own
    // number. The last page relies on finish() being called once at the end.
    void newPage() {
        footer();
        writer_.newPage();
        ++pageNumber_;
        y_ = page_.top();
    }
    void finish() { footer(); }

private:
    // Leaves 8 mm at the bottom: the footer uses the lowest 5 mm, and 3 mm stay as a gap.
    double bottom() const { return page_.bottom() - mm(8); }
    void footer() {
        // save/restore keeps the caller's font and pen, since the footer may be drawn in the
        // middle of a table.
        painter_.save();
        painter_.setFont(font(7));
        painter_.setPen(QColor(90, 90, 90));
        const QRectF line(page_.left(), page_.bottom() - mm(5), page_.width(), mm(5));
        painter_.drawLine(QPointF(line.left(), line.top()), QPointF(line.right(), line.top()));
        painter_.drawText(line, Qt::AlignLeft | Qt::AlignVCenter, footerText_);
        painter_.drawText(line, Qt::AlignRight | Qt::AlignVCenter, QStringLiteral("Página %1").arg(pageNumber_));
        painter_.restore();
    }

    QPdfWriter& writer_;
    QPainter& painter_;
    QRectF page_;
    QString footerText_;
    double y_ = 0;
    int pageNumber_ = 1;
};

void drawHeading(PageFlow& flow, const std::string& text, double points) {
    QPainter& p = flow.painter();
    p.setFont(font(points, true));
    // The line height is 1.5 times the font height, and the text is aligned to the bottom of that
    // box.
    const double h = QFontMetricsF(p.font(), p.device()).height() * 1.5;
    // Room for twice the heading's height is required, so a heading is not left alone at the foot
    // of a page.
    flow.ensure(h * 2);
    p.setPen(kText);
    p.drawText(QRectF(flow.left(), flow.y(), flow.width(), h), Qt::AlignLeft | Qt::AlignBottom, qs(text));
    flow.advance(h + flow.mm(1));
}

// Caption and value pairs in `columns` columns.
void drawFields(PageFlow& flow, const std::vector<ReportField>& fields, int columns, double captionShare,
                const QColor* background = nullptr) {
    if (fields.empty()) return;
    QPainter& p = flow.painter();
    const QFont plain = font(8.5), bold = font(8.5, true);
    const double line = QFontMetricsF(plain, p.device()).height() * 1.4;
    // Ceiling division: for example, 5 fields in 4 columns take 2 rows. `columns` must be at least
    // 1.
    const int rows = static_cast<int>((fields.size() + static_cast<std::size_t>(columns) - 1) / static_cast<std::size_t>(columns));
    const double pad = flow.mm(2);
    // The padding is added only when a background box is drawn around the fields.
    const double height = rows * line + (background ? 2 * pad : 0);
    flow.ensure(height);
    const double top = flow.y();
    const double colWidth = (flow.width() - (background ? 2 * pad : 0)) / columns;
    if (background) {
        p.save();
        p.setPen(QPen(kGrid, flow.mm(0.2)));
        p.setBrush(*background);
        p.drawRoundedRect(QRectF(flow.left(), top, flow.width(), height), pad, pad);
        p.restore();
    }
    for (std::size_t i = 0; i < fields.size(); ++i) {
        const int col = static_cast<int>(i) % columns;
        const int row = static_cast<int>(i) / columns;
        const double x = flow.left() + (background ? pad : 0) + col * colWidth;
        const double yy = top + (background ? pad : 0) + row * line;
        // captionShare splits each column between caption and value. The header uses 0.18, the
        // totals 0.62.
        const double captionWidth = colWidth * captionShare;
        p.setPen(fields[i].alert ? kAlert : kText);
        p.setFont(plain);
        p.drawText(QRectF(x, yy, captionWidth, line), Qt::AlignLeft | Qt::AlignVCenter, qs(fields[i].caption));
        p.setFont(bold);
        // The value box stops 4 mm short of the next column, and a value too long for it is cut
        // with an ellipsis.
        const QRectF valueBox(x + captionWidth, yy, colWidth - captionWidth - flow.mm(4), line);
        const QString value =
            QFontMetricsF(bold, p.device()).elidedText(qs(fields[i].value), Qt::ElideRight, valueBox.width());
        p.drawText(valueBox, Qt::AlignLeft | Qt::AlignVCenter, value);
    }
    flow.advance(height + flow.mm(3));
}

void drawNotes(PageFlow& flow, const std::vector<std::string>& notes, bool bold) {
    QPainter& p = flow.painter();
    const QFont f = font(8.5, bold);
    const double line = QFontMetricsF(f, p.device()).height() * 1.35;
    // Each note is one unwrapped line, and the page-break check runs per line, so a list of notes
    // can continue on the next page.
    for (const std::string& note : notes) {
        flow.ensure(line);
        p.setFont(f);
        p.setPen(kText);
        p.drawText(QRectF(flow.left(), flow.y(), flow.width(), line), Qt::AlignLeft | Qt::AlignVCenter, qs(note));
        flow.advance(line);
    }
    if (!notes.empty()) flow.advance(flow.mm(2));
}

void drawTable(PageFlow& flow, const ReportTable& table, const reconcile::CancelToken* cancel) {
    QPainter& p = flow.painter();
    const QFont body = font(7.5), head = font(7.5, true), empty = font(8, false, true);
    const QFontMetricsF metrics(body, p.device());
    const double line = metrics.height() * 1.35;
    const double pad = flow.mm(1);

    std::vector<double> x(table.columns.size() + 1, flow.left());
    double units = 0;
    // Columns without a given width count as 10 units.
    for (std::size_t c = 0; c < table.columns.size(); ++c) units += c < table.widths.size() ? table.widths[c] : 10;
    // A width unit is about a character; a narrow table does not stretch over the page.
    const double width = std::min(flow.width(), units * flow.mm(2.6));
    for (std::size_t c = 0; c < table.columns.size(); ++c)
        x[c + 1] = x[c] + width * (c < table.widths.size() ? table.widths[c] : 10) / units;
    // Lines between the column groups, so that the two halves of a row read apart.
    auto groupLines = [&](double top, double bottom) {
        p.save();
        p.setPen(QPen(kGrid, flow.mm(0.25)));
        for (const ReportTable::Group& g : table.groups)
            if (g.firstColumn > 0) {
                const double at = x[static_cast<std::size_t>(g.firstColumn)];
                p.drawLine(QPointF(at, top), QPointF(at, bottom));
            }
        p.restore();
    };

    drawHeading(flow, table.title, 10);
    // The header is redrawn after every page break inside the table, so column titles repeat on
    // each page.
    auto header = [&] {
        if (!table.groups.empty()) {
            for (const ReportTable::Group& g : table.groups) {
                const QRectF box(x[static_cast<std::size_t>(g.firstColumn)], flow.y(),
                                 x[static_cast<std::size_t>(g.lastColumn) + 1] - x[static_cast<std::size_t>(g.firstColumn)],
                                 line);
                p.fillRect(box, kGroupRow);
                p.setPen(kText);
                p.setFont(head);
                p.drawText(box.adjusted(pad, 0, -pad, 0), Qt::AlignCenter, qs(g.caption));
            }
            flow.advance(line);
        }
        const QRectF row(flow.left(), flow.y(), width, line);
        p.fillRect(row, kTitleRow);
        p.setFont(head);
        p.setPen(kText);
        for (std::size_t c = 0; c < table.columns.size(); ++c) {
            const bool right = c < table.rightAligned.size() && table.rightAligned[c];
            p.drawText(QRectF(x[c] + pad, row.top(), x[c + 1] - x[c] - 2 * pad, line),
                       (right ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter, qs(table.columns[c]));
        }
        // When there is a group row, the separator lines start one line higher so they run through
        // it too.
        groupLines(flow.y() - (table.groups.empty() ? 0 : line), flow.y() + line);
        flow.advance(line);
    };

    // A table with no rows shows only its heading and emptyText in italics, without the column
    // titles.
    if (table.rows.empty()) {
        flow.ensure(line);
        p.setFont(empty);
        p.setPen(kText);
        p.drawText(QRectF(flow.left(), flow.y(), flow.width(), line), Qt::AlignLeft | Qt::AlignVCenter,
                   qs(table.emptyText));
        flow.advance(line);
    } else {
        // The header lines plus the first data row must fit together: 2 lines without groups, 3
        // with them.
        flow.ensure(line * (table.groups.empty() ? 2 : 3));
        header();
        for (std::size_t r = 0; r < table.rows.size(); ++r) {
            // A page break is checked before each row. Within a long table, cancellation is polled
            // only at these page breaks.
            if (!flow.fits(line)) {
                if (cancel) cancel->throwIfStopped();
                flow.newPage();
                header();
            }
            const QRectF rowBox(flow.left(), flow.y(), width, line);
            // Striping counts rows from the table's first row, not per page.
            if (r % 2 == 1) p.fillRect(rowBox, kStripeRow);
            p.setFont(body);
            // A row beyond the end of alertRows is drawn in normal colour.
            p.setPen(r < table.alertRows.size() && table.alertRows[r] ? kAlert : kText);
            const auto& cells = table.rows[r];
            // Cells beyond the column count are ignored; missing cells leave the column blank.
            for (std::size_t c = 0; c < table.columns.size() && c < cells.size(); ++c) {
                const bool right = c < table.rightAligned.size() && table.rightAligned[c];
                const QRectF cell(x[c] + pad, rowBox.top(), x[c + 1] - x[c] - 2 * pad, line);
                p.drawText(cell, (right ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter,
                           metrics.elidedText(qs(cells[c]), Qt::ElideRight, cell.width()));
            }
            groupLines(rowBox.top(), rowBox.bottom());
            flow.advance(line);
        }
        // A closing rule under the last row.
        p.setPen(QPen(kGrid, flow.mm(0.2)));
        p.drawLine(QPointF(flow.left(), flow.y()), QPointF(flow.left() + width, flow.y()));
    }
    flow.advance(flow.mm(1));
    drawNotes(flow, table.notes, false);
    flow.advance(flow.mm(3));
}

// A window-less Qt application for a program that has none: QPainter needs one for its fonts.
class GuiForPdf {
public:
    GuiForPdf() {
        // An application that already exists is used as it is, but it must be a QGuiApplication. A
        // plain QCoreApplication cannot supply fonts, so it is refused.
        if (QCoreApplication::instance()) {
            if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
                throw std::runtime_error("O relatório PDF precisa de uma aplicação gráfica");
            return;
        }
        // Qt's start-up notes (the runtime folder ...) are not the program's output.
        previousHandler_ = qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& text) {
            if (type == QtCriticalMsg || type == QtFatalMsg) std::fprintf(stderr, "%s\n", qPrintable(text));
        });
        // The arguments select the offscreen platform, so no display is needed. The argument
        // arrays are declared before app_, so they are destroyed after it and outlive the
        // application as Qt requires.
        app_ = std::make_unique<QGuiApplication>(argc_, argv_);
    }
    ~GuiForPdf() {
        // Only an instance that created the application tears it down and restores the previous
        // message handler, in that order.
        if (!app_) return;
        app_.reset();
        qInstallMessageHandler(previousHandler_);
    }
    GuiForPdf(const GuiForPdf&) = delete;
    GuiForPdf& operator=(const GuiForPdf&) = delete;

private:
    // Writable arrays, because QGuiApplication takes char** arguments.
    char name_[16] = "quiralxml";
    char platformOption_[16] = "-platform";
    char platform_[16] = "offscreen";
    char* argv_[4] = {name_, platformOption_, platform_, nullptr};
    int argc_ = 3;
    std::unique_ptr<QGuiApplication> app_;
    QtMessageHandler previousHandler_ = nullptr;
};

} // namespace

void paintDailyChart(QPainter& p, const QRectF& area, const reconcile::DailyTotals& daily, const FormatSettings& fs) {
    p.save();
    // Paddings and line widths scale with the chart's height: one unit is 1% of the area.
    const double unit = area.height() / 100.0;  // scale of paddings and lines
    const QFont small = font(7);
    p.setFont(small);
    const QFontMetricsF metrics(small, p.device());
    const double textHeight = metrics.height();

    // Legend.
    double legendX = area.left();
    const double box = textHeight * 0.8;
    const std::pair<ChartColour, const char*> legend[] = {
        {kXmlBar, kXmlSeriesName}, {kLedgerBar, kLedgerSeriesName}, {kXmlBarDiffers, kDiffersLegend}};
    // Each legend entry is a colour square, then its name, then a gap of 1.5 text heights before
    // the next entry.
    for (const auto& [c, name] : legend) {
        p.fillRect(QRectF(legendX, area.top() + (textHeight - box) / 2, box, box), colour(c));
        legendX += box + textHeight * 0.4;
        p.setPen(kText);
        p.drawText(QRectF(legendX, area.top(), metrics.horizontalAdvance(QString::fromUtf8(name)) + 2, textHeight),
                   Qt::AlignLeft | Qt::AlignVCenter, QString::fromUtf8(name));
        legendX += metrics.horizontalAdvance(QString::fromUtf8(name)) + textHeight * 1.5;
    }

    // The scale top is the largest daily XML (cancelled excluded) or ledger amount. It starts at
    // 0, so negative amounts never lower it.
    double top = 0;
    for (const reconcile::DayTotals& d : daily.days)
        top = std::max({top, d.xmlWithoutCancelled().toDouble(), d.ledger.toDouble()});
    // With no days or only non-positive amounts, the top is 1. This avoids log10(0) in niceStep
    // and division by zero below.
    if (top <= 0) top = 1;
    const double step = niceStep(top);
    // Rounded up to a whole number of steps, for example 1230 with step 500 becomes 1500.
    top = std::ceil(top / step) * step;

    double labelWidth = 0;
    // Adding half a step to the bound keeps the top label despite floating-point drift.
    for (double v = 0; v <= top + step / 2; v += step)
        labelWidth = std::max(labelWidth, metrics.horizontalAdvance(qs(formatFloat("#,##0", Money::fromDouble(v), fs))));
    // The plot leaves room on the left for the widest amount label, 1.8 text heights on top for
    // the legend, and the rest at the bottom for the day labels.
    const QRectF plot(area.left() + labelWidth + unit * 2, area.top() + textHeight * 1.8,
                      area.width() - labelWidth - unit * 3, area.height() - textHeight * 3.2);

    // Grid lines and amounts.
    p.setPen(QPen(QColor(220, 220, 220), unit * 0.15));
    for (double v = 0; v <= top + step / 2; v += step) {
        const double yy = plot.bottom() - plot.height() * v / top;
        p.setPen(QPen(QColor(220, 220, 220), unit * 0.15));
        p.drawLine(QPointF(plot.left(), yy), QPointF(plot.right(), yy));
        p.setPen(kText);
        p.drawText(QRectF(area.left(), yy - textHeight / 2, labelWidth, textHeight), Qt::AlignRight | Qt::AlignVCenter,
                   qs(formatFloat("#,##0", Money::fromDouble(v), fs)));
    }

    const std::size_t n = daily.days.size();
    if (n > 0) {
        const bool oneMonth = daily.from.year == daily.to.year && daily.from.month == daily.to.month;
        // Each day gets an equal slot. The two bars take 38% each, side by side from 12% into the
        // slot, leaving 24% between days.
        const double slot = plot.width() / static_cast<double>(n);
        const double barWidth = slot * 0.38;
        // Example: if "00/00 " is 40 px wide and a slot is 15 px, ceil(2.67) = 3, so every third
        // day is labelled.
        const std::size_t labelEvery = std::max<std::size_t>(
            1, static_cast<std::size_t>(std::ceil(metrics.horizontalAdvance(QStringLiteral("00/00 ")) / slot)));
        for (std::size_t i = 0; i < n; ++i) {
            const reconcile::DayTotals& d = daily.days[i];
            const double x = plot.left() + slot * static_cast<double>(i) + slot * 0.12;
            // Negative totals are drawn as zero-height bars.
            const double xmlHeight = plot.height() * std::max(0.0, d.xmlWithoutCancelled().toDouble()) / top;
            const double ledgerHeight = plot.height() * std::max(0.0, d.ledger.toDouble()) / top;
            p.fillRect(QRectF(x, plot.bottom() - xmlHeight, barWidth, xmlHeight),
                       colour(d.differs ? kXmlBarDiffers : kXmlBar));
            p.fillRect(QRectF(x + barWidth, plot.bottom() - ledgerHeight, barWidth, ledgerHeight),
                       colour(d.differs ? kLedgerBarDiffers : kLedgerBar));
            if (i % labelEvery == 0) {
                char text[8];
                // Within a single month only the day is shown; otherwise day, date separator and
                // month. The 8-byte buffer holds "dd/mm" and its terminator.
                if (oneMonth) std::snprintf(text, sizeof text, "%02d", d.day.day);
                else std::snprintf(text, sizeof text, "%02d%c%02d", d.day.day, fs.dateSeparator, d.day.month);
                p.setPen(d.differs ? kAlert : kText);
                // The label box spans three slots, centred on the middle of slot i, so a wide
                // label is not clipped.
                p.drawText(QRectF(plot.left() + slot * static_cast<double>(i) - slot, plot.bottom() + unit,
                                  slot * 3, textHeight),
                           Qt::AlignHCenter | Qt::AlignTop, QString::fromLatin1(text));
            }
        }
    }
    // The axes are drawn last so they lie over the bars.
    p.setPen(QPen(kText, unit * 0.2));
    p.drawLine(plot.bottomLeft(), plot.bottomRight());
    p.drawLine(plot.bottomLeft(), plot.topLeft());
    p.restore();
}

void writeMonthReportPdf(const MonthReport& report, const std::filesystem::path& file, const FormatSettings& fs,
                         const reconcile::CancelToken* cancel) {
    // Declared first so the application outlives the writer and painter of the inner block.
    const GuiForPdf gui;
    AtomicFile out(file);
    // The writer gives no reason of its own: a first write of the file tells it.
    out.write({});
    // Used both when the painter cannot begin and when it cannot end. In either case commit is
    // never reached.
    const auto unwritten = [&] {
        return OperationError(writingFileHeadline(file), {"o gerador de PDF não conseguiu escrever o arquivo", {}});
    };
    {
        QPdfWriter writer(QString::fromStdString(utf8FromPath(out.temporaryPath())));
        writer.setTitle(qs(report.title));
        writer.setCreator(QStringLiteral("Quiral XML NIVO NFC-e"));
        writer.setResolution(300);
        // Margins are 10 mm on left, top and right, and 8 mm at the bottom.
        writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Landscape,
                                         QMarginsF(10, 10, 10, 8), QPageLayout::Millimeter));
        QPainter painter;
        if (!painter.begin(&writer)) throw unwritten();
        PageFlow flow(writer, painter, report);

        drawHeading(flow, report.title, 15);
        drawFields(flow, report.header, 2, 0.18);
        drawHeading(flow, "Totais", 10);
        drawFields(flow, report.totals, 4, 0.62);
        // One column per strip field puts the whole strip on a single row. The max keeps the
        // column count at least 1.
        drawFields(flow, report.strip, static_cast<int>(std::max<std::size_t>(report.strip.size(), 1)), 0.5, &kStrip);
        drawNotes(flow, report.notes, true);

        drawHeading(flow, "Totais por dia: XML x Livro Saída", 10);
        // The chart takes a fixed 70 mm of height and moves to a new page as one block if it does
        // not fit.
        const double chartHeight = flow.mm(70);
        flow.ensure(chartHeight);
        paintDailyChart(painter, QRectF(flow.left(), flow.y(), flow.width(), chartHeight), report.daily, fs);
        flow.advance(chartHeight + flow.mm(4));

        for (const ReportTable& table : report.tables) {
            // Cancellation is checked before each table. The thrown exception skips commit, so no
            // file is produced.
            if (cancel) cancel->throwIfStopped();
            drawTable(flow, table, cancel);
        }
        // Draws the last page's footer. It must come before painter.end().
        flow.finish();
        if (!painter.end()) throw unwritten();
    }
    out.commit();
}

} // namespace quiral::report
