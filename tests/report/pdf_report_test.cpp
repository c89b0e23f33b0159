// The PDF report: a complete file or none, pages as the rows need, a Portuguese reason when
// the file cannot be written, and the chart's red days.

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <fstream>
#include <iterator>
#include <memory>

#include "month_close_sample.h"
#include "report/pdf_report.h"
#include "temp_dir.h"

namespace quiral::report {
namespace {

// Amounts and dates in the PDF are formatted with the same settings as the report texts.
const FormatSettings fs = FormatSettings::brazilian();

// The file is read in binary, so the PDF bytes reach the page count and marker checks unchanged.
std::string readAll(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Page objects of the file (Qt writes the page dictionaries uncompressed).
int pageCount(const std::string& pdf) {
    // Counts each "/Type /Page" except "/Type /Pages", the page tree node that starts with the
    // same 11 characters. Comparing 12 characters tells them apart. Each search starts one past
    // the last hit.
    int pages = 0;
    for (std::size_t at = pdf.find("/Type /Page"); at != std::string::npos; at = pdf.find("/Type /Page", at + 1))
        if (pdf.compare(at, 12, "/Type /Pages") != 0) ++pages;
    return pages;
}

// Extra rows copy the first table's first row, and alertRows grows with them, so both lists keep
// the same length. The function relies on the first table having at least one row.
MonthReport sampleReport(int extraDifferenceRows = 0) {
    static const test::MonthCloseSample sample = test::makeMonthCloseSample();
    MonthReportInput input;
    input.result = &sample.result;
    input.findings = sample.findings();
    input.companyName = "MERCADO EXEMPLO";
    input.issuedAt = "16/12/2026 14:00";
    MonthReport r = buildMonthReport(input, fs);
    for (int i = 0; i < extraDifferenceRows; ++i) {
        r.tables.front().rows.push_back(r.tables.front().rows.front());
        r.tables.front().alertRows.push_back(true);
    }
    return r;
}

// Runs first: the writer makes its own window-less application when the program has none.
TEST(PdfReport, WritesACompletePdfWithoutAnApplicationOfItsOwn) {
    // The fixture suite below creates a QGuiApplication, so this test only proves something if no
    // application exists yet. The final check shows that the writer removes any application it
    // made.
    ASSERT_EQ(QCoreApplication::instance(), nullptr);
    test::TempDir dir;
    // An operator's folder: accents and blanks.
    const auto folder = dir.path() / std::filesystem::path(u8"Área de Trabalho/São João");
    std::filesystem::create_directories(folder);
    const auto file = folder / "relatório.pdf";
    writeMonthReportPdf(sampleReport(), file, fs);
    const std::string pdf = readAll(file);
    EXPECT_EQ(pdf.substr(0, 5), "%PDF-");
    EXPECT_NE(pdf.find("%%EOF"), std::string::npos);
    EXPECT_GE(pageCount(pdf), 1);
    // Exactly one entry in the folder means no temporary file was left beside the report.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder), {}), 1) << "no temporary file beside it";
    EXPECT_EQ(QCoreApplication::instance(), nullptr);
}

class PdfReportWithApp : public ::testing::Test {
protected:
    // argc and argv are static because Qt requires both to stay valid for as long as the
    // application object exists.
    static void SetUpTestSuite() {
        static int argc = 1;
        static char name[] = "pdf_report_tests";
        static char* argv[] = {name, nullptr};
        app_ = new QGuiApplication(argc, argv);
    }
    // The application is deleted at the end of the suite, so none outlives these tests.
    static void TearDownTestSuite() {
        delete app_;
        app_ = nullptr;
    }
    static QGuiApplication* app_;
};
QGuiApplication* PdfReportWithApp::app_ = nullptr;

TEST_F(PdfReportWithApp, ManyDifferenceRowsTakeMorePages) {
    test::TempDir dir;
    writeMonthReportPdf(sampleReport(), dir.path() / "short.pdf", fs);
    writeMonthReportPdf(sampleReport(300), dir.path() / "long.pdf", fs);
    const int shortPages = pageCount(readAll(dir.path() / "short.pdf"));
    const int longPages = pageCount(readAll(dir.path() / "long.pdf"));
    // 300 extra difference rows must add at least three pages to the short report.
    EXPECT_GE(longPages, shortPages + 3) << shortPages << " " << longPages;
}

TEST_F(PdfReportWithApp, AFileThatCannotBeWrittenSaysWhyAndLeavesNothing) {
    test::TempDir dir;
    // The "sem-pasta" folder is never created, so the file cannot be opened. The error must name
    // the file and include the system's own text.
    const auto file = dir.path() / "sem-pasta" / "r.pdf";
    try {
        writeMonthReportPdf(sampleReport(), file, fs);
        FAIL() << "no error";
    } catch (const std::runtime_error& e) {
        // The wording every writer of files shares: what, which file, why, and the system's text.
        EXPECT_EQ(std::string(e.what()), "Não foi possível gravar o arquivo " + file.string() +
                                             ": arquivo ou pasta não encontrado (No such file or directory)");
    }
    // A failed write must leave the test folder empty.
    EXPECT_TRUE(std::filesystem::is_empty(dir.path()));
}

TEST_F(PdfReportWithApp, ACancelledReportLeavesTheOldFile) {
    test::TempDir dir;
    const auto file = dir.path() / "r.pdf";
    // The old file exists first, and the stop is asked for before the call, so the writer must
    // throw Cancelled. It must leave the old content as it was and no temporary file behind.
    std::ofstream(file) << "anterior";
    reconcile::CancelToken cancel;
    cancel.requestStop();
    EXPECT_THROW(writeMonthReportPdf(sampleReport(50), file, fs, &cancel), reconcile::Cancelled);
    EXPECT_EQ(readAll(file), "anterior");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1) << "no temporary file left";
}

// A pixel counts as red only when red is above 200 and green and blue are both below 80.
int redPixels(const QImage& image) {
    int red = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            if (c.red() > 200 && c.green() < 80 && c.blue() < 80) ++red;
        }
    return red;
}

TEST_F(PdfReportWithApp, TheChartPaintsTheDaysThatDifferInRed) {
    const MonthReport r = sampleReport();
    ASSERT_EQ(r.daily.differingDays(), 2);
    auto paint = [](const reconcile::DailyTotals& daily) {
        QImage image(900, 300, QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter p(&image);
        paintDailyChart(p, QRectF(0, 0, 900, 300), daily, fs);
        return image;
    };
    // A copy with every day's differs flag cleared still draws the legend's red square. The real
    // chart must add more than 200 red pixels on top of that count.
    reconcile::DailyTotals agreeing = r.daily;
    for (auto& d : agreeing.days) d.differs = false;
    const int legendOnly = redPixels(paint(agreeing));  // the legend's red square
    EXPECT_GT(redPixels(paint(r.daily)), legendOnly + 200);
}

} // namespace
} // namespace quiral::report
