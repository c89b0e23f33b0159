/*
 * Exercises TfrmPrincipal on a test ERP database and a temporary installation, with a fixed clock
 * passed in so the default period can be predicted. Tests either call FormShow directly or show
 * the window and process events to run its opening steps. Several then fill workspace() by hand
 * and call showWorkspace to push the data into the grids. connectErp must run before the opening
 * for the terminal list, flags and status bar to load; one test skips it on purpose to see the
 * opening stop. The checks cover period defaults, the grids' added columns, painting, on-demand
 * formatting, the status pop-up, CSV export, layout, Tab order and shortcuts.
 */
#include "app/UPrincipal.h"

#include <gtest/gtest.h>

#include <QAbstractItemModelTester>
#include <QApplication>
#include <QPushButton>
#include <QCheckBox>
#include <QDateEdit>
#include <QFrame>
#include <QGroupBox>
#include <QHeaderView>
#include <QIdentityProxyModel>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QTabWidget>
#include <QTableView>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>

#include "app/annotated_grid_model.h"
#include "app/authenticity_notes.h"
#include "app/nfce_models.h"
#include "app/terminal_model.h"
#include "app/ufrmStatus.h"
#include "app/window_geometry.h"
#include "app_test_support.h"
#include "core/money.h"
#include "core/version_text.h"
#include "reconcile/result_text.h"
#include "reconcile/total_fields.h"

namespace {

using namespace quiral;
using namespace quiral::app;

QDate qdate(int y, int m, int d) { return QDate(y, m, d); }

// The members are built in declaration order: the test database, then the installation, then the
// session. connectErp points the database at the session's connection before connecting, and that
// order is required.
class MainWindowTest : public ::testing::Test {
protected:
    void connectErp() {
        erp_.configure(dm_.connection());
        dm_.connection().connect();
    }
    // The clock lambda captures today by value, so the window sees the same date for its whole
    // life. The default, 2025-01-15, gives a period of December 2024.
    std::unique_ptr<TfrmPrincipal> makeWindow(Date today = {2025, 1, 15}) {
        return std::make_unique<TfrmPrincipal>(dm_, inst_.paths, FormatSettings::brazilian(),
                                               fileVersionText(), [today] { return today; });
    }

    test::FirebirdTestDatabase erp_ = apptest::makeErp();
    apptest::TestInstallation inst_;
    db::ErpSession dm_;
};

// The memo and log are filled before FormShow to prove the opening clears both. Then the title,
// starting page, period, terminal list and selection, the three flags and the two status bar
// panels are checked.
TEST_F(MainWindowTest, OpeningSetsTitlePagesPeriodTerminalsFlagsAndStatusBar) {
    connectErp();
    auto w = makeWindow();
    w->workspace().log = {reconcile::LogLine::of(reconcile::LogLine::Kind::LedgerHeading)};
    w->showWorkspace();
    EXPECT_FALSE(apptest::control<QPlainTextEdit>(w, "Memo1")->toPlainText().isEmpty());
    w->FormShow();

    EXPECT_EQ(w->windowTitle().toStdString(), mainWindowTitle(fileVersionText()));
    EXPECT_EQ(apptest::control<QTabWidget>(w, "PageControl1")->currentWidget(), apptest::control<QWidget>(w, "TabSheet2"));
    auto* const pages = apptest::control<QTabWidget>(w, "PageControl1");
    EXPECT_FALSE(pages->isTabVisible(pages->indexOf(apptest::control<QWidget>(w, "TabSheet1"))));
    EXPECT_TRUE(apptest::control<QPlainTextEdit>(w, "Memo1")->toPlainText().isEmpty());
    EXPECT_TRUE(w->workspace().log.empty());

    EXPECT_EQ(apptest::control<QDateEdit>(w, "DTi")->date(), qdate(2024, 12, 1));
    EXPECT_EQ(apptest::control<QDateEdit>(w, "DTf")->date(), qdate(2024, 12, 31));
    EXPECT_EQ(w->workspace().from, (Date{2024, 12, 1}));

    // With fatal reporting, the tester checks every change the terminal model signals until the
    // end of the test.
    QAbstractItemModelTester tester(w->terminalModel(), QAbstractItemModelTester::FailureReportingMode::Fatal);
    ASSERT_EQ(apptest::control<QTableView>(w, "DBGrid1")->model()->rowCount(), 2);
    EXPECT_EQ(apptest::control<QTableView>(w, "DBGrid1")->model()->index(0, 0).data().toString(), "CAIXA01");
    EXPECT_EQ(apptest::control<QTableView>(w, "DBGrid1")->model()->index(1, 0).data().toString(), "CAIXA03");
    EXPECT_EQ(apptest::control<QTableView>(w, "DBGrid1")->model()->index(1, 1).data().toString(), "/pdv/caixa03.fdb");
    EXPECT_TRUE(apptest::control<QTableView>(w, "DBGrid1")->horizontalHeader()->isHidden());
    EXPECT_EQ(w->terminalModel()->currentRow(), 0);
    auto* const terminals = apptest::control<QTableView>(w, "DBGrid1");
    // Selecting row 1 in the grid must move the model's current row and terminal with it.
    terminals->setCurrentIndex(terminals->model()->index(1, 0));
    EXPECT_EQ(w->terminalModel()->currentRow(), 1);
    ASSERT_TRUE(w->terminalModel()->currentTerminal().has_value());
    EXPECT_EQ(w->terminalModel()->currentTerminal()->name, "CAIXA03");

    EXPECT_TRUE(apptest::control<QCheckBox>(w, "CBCad_CodBarra")->isChecked());
    auto* const panel1 = apptest::control<QGroupBox>(w, "Panel1");
    // isEnabledTo ignores Panel1's own disabled state, so it tests only the checkbox's own enabled
    // flag.
    EXPECT_TRUE(apptest::control<QCheckBox>(w, "CBCad_CodBarra")->isEnabledTo(panel1));  // Panel1 itself is disabled
    EXPECT_FALSE(apptest::control<QCheckBox>(w, "CBCadProd_RELAC")->isChecked());  // 'sim'
    EXPECT_FALSE(apptest::control<QCheckBox>(w, "CBCadProd_RELAC")->isEnabledTo(apptest::control<QGroupBox>(w, "Panel1")));
    EXPECT_FALSE(apptest::control<QCheckBox>(w, "CBCadProd_Trib")->isChecked());   // no row
    EXPECT_FALSE(apptest::control<QCheckBox>(w, "CBCadProd_Trib")->isEnabledTo(apptest::control<QGroupBox>(w, "Panel1")));

    EXPECT_EQ(apptest::control<QLabel>(w, "sStatusBar1Panel0")->text(), "MERCADO EXEMPLO LTDA");
    EXPECT_EQ(apptest::control<QLabel>(w, "sStatusBar1Panel1")->text().toStdString(), erp_.name());
}

// The period in each case is the whole previous calendar month, whatever the day. 2024-03-10 gives
// 2024-02-01 to 2024-02-29, a leap-year February, and 2025-05-01 gives April 1 to 30.
TEST_F(MainWindowTest, PeriodDefaultsFollowTheClock) {
    connectErp();
    const struct {
        Date today;
        QDate start, end;
    } cases[] = {
        {{2025, 1, 15}, qdate(2024, 12, 1), qdate(2024, 12, 31)},
        {{2024, 3, 10}, qdate(2024, 2, 1), qdate(2024, 2, 29)},
        {{2025, 5, 1}, qdate(2025, 4, 1), qdate(2025, 4, 30)},
    };
    for (const auto& c : cases) {
        auto w = makeWindow(c.today);
        w->FormShow();
        EXPECT_EQ(apptest::control<QDateEdit>(w, "DTi")->date(), c.start);
        EXPECT_EQ(apptest::control<QDateEdit>(w, "DTf")->date(), c.end);
    }
}

// A saved DATA_INI replaces the start and also becomes workspace().from. The empty DATA_FIN leaves
// the computed end of the month.
TEST_F(MainWindowTest, SavedStartAloneOverridesOnlyTheStart) {
    connectErp();
    inst_.writeSettings("[NFE]\nDATA_INI=10/11/2024\nDATA_FIN=\n");
    auto w = makeWindow();
    w->FormShow();
    EXPECT_EQ(apptest::control<QDateEdit>(w, "DTi")->date(), qdate(2024, 11, 10));
    EXPECT_EQ(apptest::control<QDateEdit>(w, "DTf")->date(), qdate(2024, 12, 31));
    EXPECT_EQ(w->workspace().from, (Date{2024, 11, 10}));
}

// 31/02/2024 is not a date, so FormShow throws at the step reading it. The default period, the
// terminal list and the flags were already set, while the status bar, filled later, stays empty.
TEST_F(MainWindowTest, UnreadableSavedDateStopsTheOpeningAtThatStep) {
    connectErp();
    inst_.writeSettings("[NFE]\nDATA_INI=31/02/2024\n");
    auto w = makeWindow();
    EXPECT_THROW(w->FormShow(), std::runtime_error);
    EXPECT_EQ(apptest::control<QDateEdit>(w, "DTi")->date(), qdate(2024, 12, 1));  // steps before it stand
    EXPECT_EQ(apptest::control<QTableView>(w, "DBGrid1")->model()->rowCount(), 2);
    EXPECT_TRUE(apptest::control<QCheckBox>(w, "CBCad_CodBarra")->isChecked());
    EXPECT_TRUE(apptest::control<QLabel>(w, "sStatusBar1Panel0")->text().isEmpty());  // steps after it did not run
    EXPECT_TRUE(apptest::control<QLabel>(w, "sStatusBar1Panel1")->text().isEmpty());
}

// Without connectErp, the opening throws at the terminal list. The title and default dates, set
// earlier, stand; the grid stays empty and the flag stays unchecked.
TEST_F(MainWindowTest, OpeningWithoutDatabaseStopsAtTheTerminalList) {
    auto w = makeWindow();
    EXPECT_ANY_THROW(w->FormShow());
    EXPECT_EQ(w->windowTitle().toStdString(), mainWindowTitle(fileVersionText()));
    EXPECT_EQ(apptest::control<QDateEdit>(w, "DTi")->date(), qdate(2024, 12, 1));
    EXPECT_EQ(apptest::control<QTableView>(w, "DBGrid1")->model()->rowCount(), 0);
    EXPECT_FALSE(apptest::control<QCheckBox>(w, "CBCad_CodBarra")->isChecked());
}

// show() runs the opening by itself, as the filled status bar proves. Each grid's view model adds
// columns after the source's last one: 13 + 2 = 15 and 18 + 1 = 19, so header 13 onward, and
// header 18, are the added columns. Button4Click hides Panel2.
TEST_F(MainWindowTest, ShowingTheWindowRunsTheOpeningAndSetsUpTheGrids) {
    connectErp();
    auto w = makeWindow();
    w->show();
    QApplication::processEvents();
    EXPECT_EQ(apptest::control<QLabel>(w, "sStatusBar1Panel0")->text(), "MERCADO EXEMPLO LTDA");
    EXPECT_EQ(apptest::control<QTableView>(w, "StringGrid1")->model()->headerData(0, Qt::Horizontal).toString(), "Data Aut.");
    EXPECT_EQ(apptest::control<QTableView>(w, "StringGrid2")->model()->headerData(13, Qt::Horizontal).toString(), "vr 5405");
    // The grids keep their columns; their views add the month-close notes and (summary) the
    // authenticity verdicts.
    EXPECT_EQ(w->stringGrid1Model()->columnCount(), 13);
    EXPECT_EQ(w->stringGrid2Model()->columnCount(), 18);
    EXPECT_EQ(apptest::control<QTableView>(w, "StringGrid1")->model()->columnCount(), 15);
    EXPECT_EQ(apptest::control<QTableView>(w, "StringGrid2")->model()->columnCount(), 19);
    EXPECT_EQ(apptest::control<QTableView>(w, "StringGrid1")->model()->headerData(13, Qt::Horizontal).toString().toStdString(), "Situação");
    EXPECT_EQ(apptest::control<QTableView>(w, "StringGrid1")->model()->headerData(14, Qt::Horizontal).toString().toStdString(), "Autenticidade");
    EXPECT_EQ(apptest::control<QTableView>(w, "StringGrid2")->model()->headerData(18, Qt::Horizontal).toString().toStdString(), "Contingência");
    EXPECT_EQ(apptest::control<QTableView>(w, "StringGrid1")->columnWidth(5), 277);
    EXPECT_EQ(apptest::control<QTableView>(w, "StringGrid2")->columnWidth(4), 52);
    EXPECT_TRUE(apptest::control<QFrame>(w, "Panel2")->isVisible());
    EXPECT_FALSE(apptest::control<QLabel>(w, "Label21")->isVisible());
    EXPECT_TRUE(apptest::control<QPushButton>(w, "Button3")->isEnabled());
    w->Button4Click();
    EXPECT_FALSE(apptest::control<QFrame>(w, "Panel2")->isVisible());
    w->close();
}

// Two ledger rows point at summary row 0, and only row 0 differs. The colour sampled at column 0
// differs from column 9, and the red mark at column 17 appears only on the differing row. Column 8
// is not painted like column 0.
TEST_F(MainWindowTest, ComparisonGridPaintsHalvesAndDifferenceMark) {
    connectErp();
    auto w = makeWindow();
    w->show();
    QApplication::processEvents();
    // Two sales beside one document: the first differs, the second agrees.
    NfceWorkspace& workspace = w->workspace();
    workspace.summary.resize(1);
    workspace.ledger.resize(2);
    for (auto& row : workspace.ledger) row.summaryIndex = 0;
    workspace.ledger[0].differs = true;
    workspace.ledgerRows = 2;
    w->showWorkspace();
    // Clearing the selection and the current cell keeps the selection highlight off the pixels
    // being sampled.
    apptest::control<QTableView>(w, "StringGrid2")->clearSelection();
    apptest::control<QTableView>(w, "StringGrid2")->setCurrentIndex({});
    QApplication::processEvents();

    // Scrolls the cell into view, grabs the viewport, and reads a pixel 2 pixels inside the cell's
    // bottom-right corner, in viewport coordinates like visualRect.
    auto pixelOf = [&](int column, int row) {
        const QModelIndex index = apptest::control<QTableView>(w, "StringGrid2")->model()->index(row, column);
        apptest::control<QTableView>(w, "StringGrid2")->scrollTo(index);
        QApplication::processEvents();
        const QRect rect = apptest::control<QTableView>(w, "StringGrid2")->visualRect(index);
        const QImage image = apptest::control<QTableView>(w, "StringGrid2")->viewport()->grab().toImage();
        return image.pixelColor(rect.right() - 2, rect.bottom() - 2);
    };
    EXPECT_EQ(pixelOf(0, 0), QColor(192, 220, 192));
    EXPECT_EQ(pixelOf(9, 0), QColor(166, 202, 240));
    EXPECT_EQ(pixelOf(17, 0), QColor(255, 0, 0));
    EXPECT_NE(pixelOf(8, 0), QColor(192, 220, 192));
    EXPECT_NE(pixelOf(17, 1), QColor(255, 0, 0));
    w->close();
}

// The rows a view asks its model for, on any role.
class AskedRows : public QIdentityProxyModel {
public:
    // mutable because data() is const. The set keeps each asked row once, whatever the role.
    mutable std::set<int> rows;
    QVariant data(const QModelIndex& index, int role) const override {
        rows.insert(index.row());
        return QIdentityProxyModel::data(index, role);
    }
};

// With 200000 summary rows, the number of distinct rows the grid asks for stays near one screenful
// at the top, middle and bottom, and when returning to the top. The cell text the model gives
// equals summaryCell formatted on demand for that row.
TEST_F(MainWindowTest, AYearOfDocumentsIsFormattedOnlyForTheRowsOnScreen) {
    connectErp();
    auto w = makeWindow();
    w->resize(1024, 700);
    w->show();
    QApplication::processEvents();
    // Between the summary grid and its models: what the grid asks reaches them unchanged.
    auto* asked = new AskedRows;
    asked->setParent(w.get());
    asked->setSourceModel(apptest::control<QTableView>(w, "StringGrid1")->model());
    apptest::control<QTableView>(w, "StringGrid1")->setModel(asked);

    NfceWorkspace& workspace = w->workspace();
    workspace.summary.resize(200000);
    for (std::size_t i = 0; i < workspace.summary.size(); ++i) {
        workspace.summary[i].nNF = static_cast<std::int32_t>(i + 1);
        // vNF cycles through 0 to 499 units, so the rows do not all format alike.
        workspace.summary[i].vNF = Money::fromUnits(static_cast<std::int64_t>(i % 500));
    }
    w->showWorkspace();
    QTableView* grid = apptest::control<QTableView>(w, "StringGrid1");
    ASSERT_EQ(grid->model()->rowCount(), 200000);
    // Rows that fit in the viewport, plus one for a partly shown row. For example, a 500-pixel
    // viewport with 30-pixel rows gives 500 / 30 + 1 = 17.
    const auto onScreen = static_cast<std::size_t>(grid->viewport()->height() / grid->verticalHeader()->defaultSectionSize() + 1);
    ASSERT_GT(onScreen, 3u);

    struct Place {
        const char* name;
        int firstRow;
    };
    for (const Place& place : {Place{"top", 0}, Place{"middle", 100000}, Place{"bottom", 199990}, Place{"top again", 0}}) {
        SCOPED_TRACE(place.name);
        // The set is cleared at each place so that only rows asked after that scroll count.
        asked->rows.clear();
        grid->verticalScrollBar()->setValue(place.firstRow);
        grid->viewport()->repaint();
        QApplication::processEvents();
        ASSERT_FALSE(asked->rows.empty());
        EXPECT_LE(asked->rows.size(), onScreen + 1);
        // At the bottom the scroll bar cannot put row 199990 first, so the first shown row is
        // clamped to 200000 - onScreen. The - 1 allows one row above it.
        EXPECT_GE(*asked->rows.begin(), std::min(place.firstRow, 200000 - static_cast<int>(onScreen)) - 1);
        EXPECT_EQ(grid->model()->data(grid->model()->index(place.firstRow, 1)).toString().toStdString(),
                  reconcile::summaryCell(workspace.summary[static_cast<std::size_t>(place.firstRow)], nullptr, 1,
                                         FormatSettings::brazilian()));
    }
    w->close();
}


// Four verdicts fill summary rows 0 to 3. Altered and unsigned documents are flagged; a valid
// signature with an expired certificate is not flagged but has its note in the tooltip. The strip
// counts the flagged rows and hides when the summary is empty.
TEST_F(MainWindowTest, AuthenticityColumnMarksEveryDocumentButTheValidOnesAndTheStripCountsThem) {
    connectErp();
    auto w = makeWindow();
    w->show();
    QApplication::processEvents();
    NfceWorkspace& workspace = w->workspace();
    workspace.summary.resize(4);
    nfe::DocumentAuthenticity valid;
    valid.signature = nfe::SignatureStatus::Valid;
    nfe::DocumentAuthenticity altered;
    altered.signature = nfe::SignatureStatus::Altered;
    altered.signatureProblem = "o resumo (digest) do infNFe não confere";
    nfe::DocumentAuthenticity expired = valid;
    expired.certificateOutsideValidity = true;
    workspace.summary[0].authenticity = valid;
    workspace.summary[1].authenticity = altered;
    workspace.summary[2].authenticity = nfe::DocumentAuthenticity{};  // unsigned
    workspace.summary[3].authenticity = expired;
    w->showWorkspace();
    QApplication::processEvents();

    QTableView* grid = apptest::control<QTableView>(w, "StringGrid1");
    const QAbstractItemModel* view = grid->model();
    // The note column's index comes from the model. 14 matches the "Autenticidade" header in the
    // grid test above.
    const int column = w->authenticityModel()->noteColumn();
    EXPECT_EQ(column, 14);
    // A narrow column: the cell shows a mark; the model keeps the verdict's words, and the
    // tooltip the verdict, its detail and what was checked.
    EXPECT_LE(grid->columnWidth(column), 40);
    EXPECT_NE(dynamic_cast<AuthenticityMarkDelegate*>(grid->itemDelegateForColumn(column)), nullptr);
    EXPECT_NE(view->headerData(column, Qt::Horizontal, Qt::ToolTipRole).toString().toStdString().find(
                  "assinatura conferida com o certificado do próprio documento"),
              std::string::npos);
    struct Case {
        int row;
        const char* text;
        bool flagged;
        const char* mark;
        const char* inToolTip;
    };
    for (const Case& c : {Case{0, "Assinatura válida", false, "\u2714", "certificado do próprio documento"},
                          Case{1, "Alterado após a assinatura", true, "\u2718", "digest"},
                          Case{2, "Sem assinatura", true, "\u2718", "certificado do próprio documento"},
                          Case{3, "Assinatura válida", false, "\u2714", "Certificado fora da validade na emissão"}}) {
        SCOPED_TRACE(c.row);
        const QModelIndex cell = view->index(c.row, column);
        EXPECT_EQ(view->data(cell).toString().toStdString(), c.text);
        EXPECT_EQ(view->data(cell, kNoteFlaggedRole).toBool(), c.flagged);
        // A foreground colour is given only to flagged cells.
        EXPECT_EQ(view->data(cell, Qt::ForegroundRole).isValid(), c.flagged);
        const std::string toolTip = view->data(cell, Qt::ToolTipRole).toString().toStdString();
        // The tooltip starts with the cell's text, followed by the detail that is searched for.
        EXPECT_EQ(toolTip.rfind(c.text, 0), 0u) << toolTip;
        EXPECT_NE(toolTip.find(c.inToolTip), std::string::npos) << toolTip;
        EXPECT_EQ(AuthenticityMarkDelegate::markOf(cell).toStdString(), c.mark);
    }
    QLabel* count = apptest::control<QLabel>(w, "LBAutenticidade");
    EXPECT_TRUE(count->isVisible());
    // 2 counts rows 1 and 2, the flagged ones. Row 3's expired certificate is not counted.
    EXPECT_EQ(count->text(), "2");
    EXPECT_TRUE(apptest::control<QLabel>(w, "LBNaoAutenticos")->isVisible());

    workspace.summary.clear();
    w->showWorkspace();
    EXPECT_FALSE(count->isVisible());
    w->close();
}

// Empty text before any pop-up creates nothing, and Progress without a pop-up is ignored. The
// first non-empty text creates frmStatus. Progress(0, 0) hides its bar, and empty text hides the
// pop-up but keeps it for reuse.
TEST_F(MainWindowTest, StatusPopUpIsMadeOnFirstUseAndHiddenByEmptyText) {
    auto w = makeWindow();
    w->Status("");
    // madeControl gives nullptr when no child of that name exists yet.
    EXPECT_EQ(apptest::madeControl<TfrmStatus>(w, "frmStatus"), nullptr);
    w->Progress(1, 2);  // no pop-up yet: nothing happens

    w->Status("Aguarde, alimentando tabela");
    ASSERT_NE(apptest::madeControl<TfrmStatus>(w, "frmStatus"), nullptr);
    EXPECT_TRUE(apptest::madeControl<TfrmStatus>(w, "frmStatus")->isVisible());
    EXPECT_EQ(apptest::madeControl<TfrmStatus>(w, "frmStatus")->lblStatus->text(), "Aguarde, alimentando tabela");
    EXPECT_EQ(apptest::madeControl<TfrmStatus>(w, "frmStatus")->size(), QSize(439, 55));
    EXPECT_TRUE(apptest::madeControl<TfrmStatus>(w, "frmStatus")->lblStatus->font().bold());
    EXPECT_EQ(apptest::madeControl<TfrmStatus>(w, "frmStatus")->lblStatus->font().pointSize(), 11);

    w->Progress(3, 10);
    EXPECT_TRUE(apptest::madeControl<TfrmStatus>(w, "frmStatus")->progressBar->isVisible());
    EXPECT_EQ(apptest::madeControl<TfrmStatus>(w, "frmStatus")->progressBar->value(), 3);
    w->Progress(0, 0);
    EXPECT_FALSE(apptest::madeControl<TfrmStatus>(w, "frmStatus")->progressBar->isVisible());

    TfrmStatus* const popUp = apptest::madeControl<TfrmStatus>(w, "frmStatus");
    w->Status("");
    EXPECT_FALSE(popUp->isVisible());
    w->Status("outra");
    EXPECT_EQ(apptest::madeControl<TfrmStatus>(w, "frmStatus"), popUp);  // reused
    w->Status("");
}

} // namespace

namespace {

// Button2 writes the CSV to paths.csvFile. The file is read in binary so the header's CRLF is
// compared exactly as written.
TEST_F(MainWindowTest, CsvExportGoesToTheInstallationPath) {
    connectErp();
    auto w = makeWindow();
    w->show();
    QApplication::processEvents();
    apptest::control<QPushButton>(w, "Button2")->click();
    std::ifstream in(inst_.paths.csvFile, std::ios::binary);
    std::string csv((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(csv.rfind("Data Aut.;  NFCe;Tot Produto;  Desconto;  Vr XML\r\n", 0), 0u) << csv;
    w->close();
}

// The CSV's folder is an ordinary file, so the export fails. One box with the window's caption is
// shown, and afterwards each of the five command buttons is enabled.
TEST_F(MainWindowTest, FailedCommandIsShownAndTheButtonsComeBack) {
    connectErp();
    inst_.paths.csvFile = inst_.folder.path() / "arquivo" / "NFCe.csv";
    // Writing a file named "arquivo" keeps a folder of that name from existing.
    apptest::TestInstallation::write(inst_.folder.path() / "arquivo", "not a folder");
    auto w = makeWindow();
    w->show();
    QApplication::processEvents();
    apptest::BoxWatcher watcher;
    apptest::control<QPushButton>(w, "Button2")->click();
    ASSERT_EQ(watcher.seen.size(), 1u);
    EXPECT_EQ(watcher.seen[0].title, "Quiral XML NIVO NFC-e");
    for (QPushButton* b : {apptest::control<QPushButton>(w, "Button2"), apptest::control<QPushButton>(w, "Button3"),
                           apptest::control<QPushButton>(w, "SpeedButton1"),
                           apptest::control<QPushButton>(w, "SpeedButton2"), apptest::control<QPushButton>(w, "BitBtn2")})
        EXPECT_TRUE(b->isEnabled()) << b->objectName().toStdString();
    w->close();
}

} // namespace

namespace {

// Both grids show every column at 1366 x 768 and wider; the controls keep their corners.
TEST_F(MainWindowTest, WindowResizesWithTheGridsTakingTheRoom) {
    connectErp();
    auto w = makeWindow();
    w->show();
    QApplication::processEvents();
    // Positions and sizes are taken at the first-shown size, before any resize, as the reference
    // for each larger size.
    const QPoint buttonsAtDesignSize = apptest::control<QPushButton>(w, "SpeedButton1")->mapTo(w.get(), QPoint(0, 0));
    const int grid1AtDesignSize = apptest::control<QTableView>(w, "StringGrid1")->width();
    const int grid2AtDesignSize = apptest::control<QTableView>(w, "StringGrid2")->height();

    for (const QSize size : {QSize(1366, 768 - 30), QSize(1920, 1080 - 30)}) {
        SCOPED_TRACE(size.width());
        w->resize(size);
        QApplication::processEvents();
        for (QTableView* grid :
             {apptest::control<QTableView>(w, "StringGrid1"), apptest::control<QTableView>(w, "StringGrid2")}) {
            SCOPED_TRACE(grid->objectName().toStdString());
            // missingWidth of zero and no horizontal scroll bar mean every column fits in the
            // grid.
            EXPECT_EQ(missingWidth(*grid), 0);
            EXPECT_FALSE(grid->horizontalScrollBar()->isVisible());
        }
        EXPECT_GT(apptest::control<QTableView>(w, "StringGrid1")->width(), grid1AtDesignSize);
        EXPECT_GT(apptest::control<QTableView>(w, "StringGrid2")->height(), grid2AtDesignSize);
        // Top left: the command buttons stay where they were.
        EXPECT_EQ(apptest::control<QPushButton>(w, "SpeedButton1")->mapTo(w.get(), QPoint(0, 0)), buttonsAtDesignSize);
        // Bottom right: the summary strip in the corner, clear of the counters above it.
        auto* const panel2 = apptest::control<QFrame>(w, "Panel2");
        auto* const tabSheet2 = apptest::control<QWidget>(w, "TabSheet2");
        auto* const groupBox2 = apptest::control<QGroupBox>(w, "GroupBox2");
        const QRect strip(panel2->mapTo(w.get(), QPoint(0, 0)), panel2->size());
        const QRect page(tabSheet2->mapTo(w.get(), QPoint(0, 0)), tabSheet2->size());
        // The strip keeps a 6-pixel margin from the page's right and bottom edges at each size.
        EXPECT_EQ(page.right() - strip.right(), 6);
        EXPECT_EQ(page.bottom() - strip.bottom(), 6);
        EXPECT_GE(strip.top(), groupBox2->mapTo(w.get(), QPoint(0, groupBox2->height())).y());
        // The captions over the comparison grid stay over its halves.
        const QHeaderView* header = apptest::control<QTableView>(w, "StringGrid2")->horizontalHeader();
        // SpeedButton3 spans columns 0 to 8, and SpeedButton4 starts at section 9's left edge.
        // Both are compared in window coordinates, so the captions follow the two halves of the
        // comparison grid.
        EXPECT_EQ(apptest::control<QPushButton>(w, "SpeedButton3")->width(), header->sectionPosition(9));
        EXPECT_EQ(apptest::control<QPushButton>(w, "SpeedButton4")->mapTo(w.get(), QPoint(0, 0)).x(),
                  header->mapTo(w.get(), QPoint(header->sectionViewportPosition(9), 0)).x());
    }
    w->close();
}

// Every total of the totals table has its value label on the page, and its caption label, where
// it has a caption, reads the table's caption.
TEST_F(MainWindowTest, EveryTotalHasItsLabelsWithTheTablesCaption) {
    // No database is needed, since the labels exist from construction.
    auto w = makeWindow();
    const auto labels = w->findChildren<QLabel*>();
    for (const reconcile::TotalField& field : reconcile::kTotalFields) {
        // The key is turned into a QByteArray so it compares directly with the labels' dynamic
        // properties.
        const QByteArray key(field.key.data(), static_cast<qsizetype>(field.key.size()));
        SCOPED_TRACE(key.toStdString());
        const auto count = [&](const char* property) {
            return std::count_if(labels.begin(), labels.end(),
                                 [&](const QLabel* l) { return l->property(property).toByteArray() == key; });
        };
        EXPECT_EQ(count("total"), 1);
        // A caption label exists only when the table gives a non-empty caption.
        EXPECT_EQ(count("caption"), field.caption.empty() ? 0 : 1);
        for (const QLabel* label : labels) {
            if (label->property("caption").toByteArray() == key) {
                EXPECT_EQ(label->text().toStdString(), field.caption) << label->objectName().toStdString();
            }
        }
    }
}

// Tab goes through the NFC-e page's controls in their order of old, "Sair" before the two
// commands that came after it; the page's controls stay in the window's one focus chain.
TEST_F(MainWindowTest, TabGoesThroughThePageInItsOrder) {
    connectErp();
    auto w = makeWindow();
    w->show();
    QApplication::processEvents();
    QStringList stops;
    // Walks the focus chain from the window until it comes back round. Qt's own "qt_" widgets and
    // widgets that do not take Tab focus are skipped. Only visible, enabled descendants are
    // recorded.
    for (QWidget* next = w->nextInFocusChain(); next && next != w.get(); next = next->nextInFocusChain()) {
        if (next->objectName().startsWith(QLatin1String("qt_")) || !(next->focusPolicy() & Qt::TabFocus)) continue;
        if (next->isVisible() && next->isEnabled() && w->isAncestorOf(next)) stops << next->objectName();
        // Caps the walk in case the chain never comes back to the window.
        if (stops.size() > 100) break;
    }
    const QStringList page = {"DBGrid1",      "Button3",      "DTi",          "DTf",     "Edit1",
                              "SpeedButton1", "Button2",      "SpeedButton2", "BitBtn2", "btnCompararTodos",
                              "btnRelatorioPDF", "StringGrid1", "FileListBox1", "Memo1",  "StringGrid2"};
    // The expected order is compared from DBGrid1 on, so widgets earlier in the chain do not
    // matter.
    const qsizetype first = stops.indexOf(QStringLiteral("DBGrid1"));
    ASSERT_GE(first, 0) << stops.join(QLatin1Char(' ')).toStdString();
    EXPECT_EQ(stops.mid(first, page.size()), page) << stops.join(QLatin1Char(' ')).toStdString();
    w->close();
}

TEST_F(MainWindowTest, ShortcutsClickTheirButtons) {
    connectErp();
    auto w = makeWindow();
    w->show();
    QApplication::processEvents();
    w->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w.get()));
    struct Case {
        QKeyCombination key;
        QPushButton* button;
    };
    const Case cases[] = {
        {QKeyCombination(Qt::Key_F5), apptest::control<QPushButton>(w, "Button3")},
        {QKeyCombination(Qt::ControlModifier, Qt::Key_L), apptest::control<QPushButton>(w, "SpeedButton1")},
        {QKeyCombination(Qt::ControlModifier, Qt::Key_E), apptest::control<QPushButton>(w, "Button2")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button->objectName().toStdString());
        // Only the key's effect on the button is looked at here: its command is tested apart.
        QObject::disconnect(c.button, &QPushButton::clicked, nullptr, nullptr);
        // The spy watches clicked after the button's own handlers were disconnected, so only the
        // key's effect is counted.
        QSignalSpy clicked(c.button, &QPushButton::clicked);
        // Also while the folder box has the focus, which edits text with Ctrl keys of its own.
        for (QWidget* focus : {static_cast<QWidget*>(apptest::control<QTableView>(w, "StringGrid2")),
                               static_cast<QWidget*>(apptest::control<QLineEdit>(w, "Edit1"))}) {
            focus->setFocus();
            QTest::keyClick(w.get(), c.key.key(), c.key.keyboardModifiers());
            // wait returns true if a click arrives within a second. count() covers a click already
            // emitted during keyClick, before the wait started.
            ASSERT_TRUE(clicked.wait(1000) || clicked.count() > 0) << focus->objectName().toStdString();
            // Cleared so the next focus case has to raise its own click.
            clicked.clear();
        }
    }
    w->close();
}

// Unlike the shortcut test, the button keeps its handler, so Ctrl+E must really write the CSV.
TEST_F(MainWindowTest, CtrlEWritesTheCsv) {
    connectErp();
    auto w = makeWindow();
    w->show();
    QApplication::processEvents();
    w->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w.get()));
    QTest::keyClick(w.get(), Qt::Key_E, Qt::ControlModifier);
    // Polls for up to two seconds, so the check passes whether the file appears at once or after
    // events are processed.
    EXPECT_TRUE(QTest::qWaitFor([&] { return std::filesystem::exists(inst_.paths.csvFile); }, 2000));
    w->close();
}

} // namespace
