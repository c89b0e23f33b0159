/*
 * Draws the daily comparison as a Qt bar chart and keeps the one-day filter that the comparison
 * grid follows. showTotals and clearTotals replace the totals, drop the filter without a signal
 * and call rebuild. rebuild recreates the series, sets and axes from scratch and connects the new
 * series' click and hover signals. Clicks go through clickDay to setFilter, which alone changes
 * filteredDay_ on behalf of the operator, refreshes the label and button, and emits filterChanged
 * only on a real change.
 */
#include "app/daily_chart.h"

#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QCursor>
#include <QHBoxLayout>
#include <QLabel>
#include <QLegend>
#include <QLocale>
#include <QPushButton>
#include <QToolTip>
#include <QValueAxis>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

#include "report/daily_chart_look.h"

namespace quiral::app {
namespace {

// Opaque colour from the report's red, green and blue values.
QColor colour(const report::ChartColour& c) { return QColor(c.red, c.green, c.blue); }
QString qs(const std::string& text) { return QString::fromStdString(text); }

constexpr const char* kHint = "Clique num dia para ver só as vendas dele na grade de comparação.";

} // namespace

// fs_ is a reference member, so the FormatSettings passed in must outlive the widget.
DailyChart::DailyChart(const FormatSettings& fs, QWidget* parent) : QWidget(parent), fs_(fs) {
    setObjectName(QStringLiteral("DailyChart"));
    chart_ = new QChart;
    chart_->setAnimationOptions(QChart::NoAnimation);
    chart_->legend()->setAlignment(Qt::AlignTop);
    chart_->setLocalizeNumbers(true);
    // With a comma decimal separator the axis numbers use the Brazilian locale; otherwise the
    // chart keeps its default locale.
    if (fs_.decimalSeparator == ',') chart_->setLocale(QLocale(QLocale::Portuguese, QLocale::Brazil));
    view_ = new QChartView(chart_, this);
    view_->setObjectName(QStringLiteral("ChartView"));
    view_->setRenderHint(QPainter::Antialiasing);

    filterLabel_ = new QLabel(this);
    filterLabel_->setObjectName(QStringLiteral("LBFiltroDia"));
    showAll_ = new QPushButton(QStringLiteral("Mostrar todos os dias"), this);
    showAll_->setObjectName(QStringLiteral("btnMostrarTodos"));
    connect(showAll_, &QPushButton::clicked, this, [this] { showAllDays(); });

    auto* bar = new QHBoxLayout;
    bar->addWidget(filterLabel_, 1);
    bar->addWidget(showAll_);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 6, 6, 6);
    layout->addWidget(view_, 1);
    layout->addLayout(bar);
    // Runs rebuild once, so the chart has its axes and its empty-state title before the first
    // comparison.
    clearTotals();
}

void DailyChart::showTotals(reconcile::DailyTotals totals) {
    totals_ = std::move(totals);
    filteredDay_.reset();
    rebuild();
}

void DailyChart::clearTotals() {
    totals_ = {};
    filteredDay_.reset();
    rebuild();
}

void DailyChart::rebuild() {
    // removeAllSeries deletes the old series and its sets, and the axes are deleted by hand, so
    // each rebuild starts from an empty chart and the earlier series_ and set pointers are
    // replaced below.
    chart_->removeAllSeries();
    for (QAbstractAxis* axis : chart_->axes()) {
        chart_->removeAxis(axis);
        delete axis;
    }
    series_ = new QBarSeries;
    xmlSet_ = new QBarSet(QString::fromUtf8(report::kXmlSeriesName));
    ledgerSet_ = new QBarSet(QString::fromUtf8(report::kLedgerSeriesName));
    xmlSet_->setColor(colour(report::kXmlBar));
    xmlSet_->setBorderColor(colour(report::kXmlBar));
    // Selected bars take the "differs" colours; selectBars below is what turns the differing days
    // red.
    xmlSet_->setSelectedColor(colour(report::kXmlBarDiffers));
    ledgerSet_->setColor(colour(report::kLedgerBar));
    ledgerSet_->setBorderColor(colour(report::kLedgerBar));
    ledgerSet_->setSelectedColor(colour(report::kLedgerBarDiffers));

    const std::size_t n = totals_.days.size();
    const bool oneMonth = totals_.from.year == totals_.to.year && totals_.from.month == totals_.to.month;
    // Label thinning: up to 40 days every day is labelled, 41 to 62 every second day, above 62
    // every seventh; for example 90 days label indexes 0, 7, 14 and so on.
    const std::size_t labelEvery = n > 62 ? 7 : n > 40 ? 2 : 1;
    QStringList categories;
    QList<int> differing;
    double top = 0;
    for (std::size_t i = 0; i < n; ++i) {
        const reconcile::DayTotals& d = totals_.days[i];
        // The XML bar leaves out cancelled documents, the same amount the tooltip and the filter
        // label show.
        const double xml = d.xmlWithoutCancelled().toDouble();
        const double ledger = d.ledger.toDouble();
        xmlSet_->append(xml);
        ledgerSet_->append(ledger);
        // top is the tallest bar of either set and sizes the amount axis.
        top = std::max({top, xml, ledger});
        if (d.differs) differing << static_cast<int>(i);
        // Within one month only the padded day is shown (for example 05); across months the day
        // and month are joined by the date separator (for example 05/11).
        QString label = oneMonth ? QStringLiteral("%1").arg(d.day.day, 2, 10, QLatin1Char('0'))
                                 : QStringLiteral("%1%2%3")
                                       .arg(d.day.day, 2, 10, QLatin1Char('0'))
                                       .arg(QLatin1Char(fs_.dateSeparator))
                                       .arg(d.day.month, 2, 10, QLatin1Char('0'));
        // The axis wants distinct names: a day without its label gets blanks of its own length.
        if (i % labelEvery != 0) label = QString(static_cast<qsizetype>(i + 1), QLatin1Char(' '));
        categories << label;
    }
    // The same indexes select the matching bar in both sets, so both bars of a differing day are
    // red.
    xmlSet_->selectBars(differing);
    ledgerSet_->selectBars(differing);
    series_->append(xmlSet_);
    series_->append(ledgerSet_);
    series_->setBarWidth(0.8);
    chart_->addSeries(series_);

    auto* days = new QBarCategoryAxis;
    days->append(categories);
    // The axis title names the month only when the whole period lies in one month, because the
    // labels then carry only the day.
    if (n > 0 && oneMonth)
        days->setTitleText(QStringLiteral("Dia de %1%2%3")
                               .arg(totals_.from.month, 2, 10, QLatin1Char('0'))
                               .arg(QLatin1Char(fs_.dateSeparator))
                               .arg(totals_.from.year));
    chart_->addAxis(days, Qt::AlignBottom);
    series_->attachAxis(days);
    auto* amounts = new QValueAxis;
    // Leaves 8% headroom above the tallest bar, so 1000 gives 1080 before applyNiceNumbers rounds
    // the range; with no bars or all zeros the range is 0 to 1.
    amounts->setRange(0, top > 0 ? top * 1.08 : 1);
    amounts->setLabelFormat(QStringLiteral("%.0f"));
    amounts->applyNiceNumbers();
    chart_->addAxis(amounts, Qt::AlignLeft);
    series_->attachAxis(amounts);

    // Connected on the fresh series_ at each rebuild; the previous series was deleted with its
    // connections, so each click is handled once.
    connect(series_, &QBarSeries::clicked, this, [this](int index, QBarSet*) { clickDay(index); });
    connect(series_, &QBarSeries::hovered, this, [this](bool shown, int index, QBarSet*) { showDayTip(shown, index); });

    if (n == 0) chart_->setTitle(QStringLiteral("Totais por dia: compare para ver o período"));
    else
        chart_->setTitle(QStringLiteral("Totais por dia de %1 a %2: XML x Livro Saída (%3 dia(s) com diferença, em vermelho)")
                             .arg(qs(formatShortDate(totals_.from, fs_)), qs(formatShortDate(totals_.to, fs_)))
                             .arg(totals_.differingDays()));
    // Refreshes the label and button for the new totals and the filter state.
    showFilterText();
}

void DailyChart::clickDay(int index) {
    // Out-of-range indexes are ignored. A click on the day already filtered clears the filter; any
    // other day replaces it.
    if (index < 0 || static_cast<std::size_t>(index) >= totals_.days.size()) return;
    const Date day = totals_.days[static_cast<std::size_t>(index)].day;
    setFilter(filteredDay_ == day ? std::nullopt : std::optional<Date>(day));
}

void DailyChart::showAllDays() { setFilter(std::nullopt); }

void DailyChart::setFilter(std::optional<Date> day) {
    // The same value is a no-op, so showAllDays with no filter emits nothing.
    if (day == filteredDay_) return;
    filteredDay_ = day;
    showFilterText();
    Q_EMIT filterChanged();
}

void DailyChart::showFilterText() {
    // The button is enabled only while a day is filtered; with no filter the hint shows only when
    // there are days to click.
    showAll_->setEnabled(filteredDay_.has_value());
    if (!filteredDay_) {
        filterLabel_->setText(totals_.days.empty() ? QString() : QString::fromUtf8(kHint));
        return;
    }
    const auto index = totals_.indexOf(*filteredDay_);
    const reconcile::DayTotals& d = totals_.days[*index];
    filterLabel_->setText(QStringLiteral("Grade de comparação filtrada: %1  (%2 venda(s))   XML: %3   Livro: %4   Dif: %5")
                              .arg(qs(formatShortDate(d.day, fs_)))
                              .arg(d.sales)
                              .arg(qs(formatFloat("#,##0.00", d.xmlWithoutCancelled(), fs_)),
                                   qs(formatFloat("#,##0.00", d.ledger, fs_)),
                                   qs(formatFloat("#,##0.00", d.difference(), fs_))));
}

void DailyChart::showDayTip(bool shown, int index) {
    // Hover-out and indexes outside the days hide the tooltip.
    if (!shown || index < 0 || static_cast<std::size_t>(index) >= totals_.days.size()) {
        QToolTip::hideText();
        return;
    }
    const reconcile::DayTotals& d = totals_.days[static_cast<std::size_t>(index)];
    QString text = QStringLiteral("%1\nXML: %2 (%3 doc.)\nLivro: %4 (%5 venda(s))")
                       .arg(qs(formatShortDate(d.day, fs_)), qs(formatFloat("#,##0.00", d.xmlWithoutCancelled(), fs_)))
                       .arg(d.documents - d.cancelled)
                       .arg(qs(formatFloat("#,##0.00", d.ledger, fs_)))
                       .arg(d.sales);
    // The cancelled and difference lines are added only when they apply.
    if (d.cancelled > 0)
        text += QStringLiteral("\nCanceladas: %1 (%2)").arg(d.cancelled).arg(qs(formatFloat("#,##0.00", d.xmlCancelled, fs_)));
    if (d.differs) text += QStringLiteral("\nDiferença: %1").arg(qs(formatFloat("#,##0.00", d.difference(), fs_)));
    QToolTip::showText(QCursor::pos(), text, view_);
}

} // namespace quiral::app
