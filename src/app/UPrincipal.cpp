/*
 * Builds and runs the main window: the NFC-e page compares a folder's files and a terminal's
 * point-of-sale sales with the ERP database, the NF-e page hands purchase imports to
 * NfeImportPage, and the month-close tabs show the results. All state lives in workspace_; each
 * action changes it, then showWorkspace copies it into the controls. Short actions run through
 * runCommand on the GUI thread; loads and comparisons run on job_'s worker with a cancel token and
 * shared progress, and their completion callbacks apply the results. commandRunning_ and
 * jobRunning() let only one action run at a time.
 */
#include "app/UPrincipal.h"

#include "app/annotated_grid_model.h"
#include "app/authenticity_notes.h"

#include <QApplication>
#include <QCloseEvent>
#include <QShortcut>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDateEdit>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFrame>
#include <QGroupBox>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QShowEvent>
#include <QStatusBar>
#include <QTabWidget>
#include <QTableView>
#include <QThread>
#include <QTimer>
#include <QTreeWidget>
#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "app/column_strip.h"
#include "app/comparison_delegate.h"
#include "app/core_startup.h"
#include "app/error_display.h"
#include "app/month_close_tabs.h"
#include "app/nfce_models.h"
#include "app/nfce_total_texts.h"
#include "app/nfe_import_page.h"
#include "app/terminal_model.h"
#include "app/ufrmStatus.h"
#include "app/window_geometry.h"
#include "core/installation_settings.h"
#include "core/version_text.h"
#include "reconcile/folder_load.h"
#include "reconcile/result_text.h"
#include "reconcile/total_fields.h"
#include "reconcile/xml_folder.h"
#include "ui_UPrincipal.h"

namespace quiral::app {
namespace {

// The summary grid's "Autenticidade" column shows a mark; its tooltip holds the verdict.
constexpr int kAuthenticityColumnWidth = 30;

QString qs(const std::string& text) { return QString::fromStdString(text); }

QDate toQDate(const Date& d) { return QDate(d.year, d.month, d.day); }
Date fromQDate(const QDate& d) { return Date{d.year(), d.month(), d.day()}; }

// What the form cannot say of a grid: semi-condensed cells, fixed 18-pixel rows and a 20-pixel
// header with left-aligned captions.
void setUpGridView(QTableView* view) {
    QFont font = view->font();
    font.setStretch(QFont::SemiCondensed);
    view->setFont(font);
    view->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    view->horizontalHeader()->setFixedHeight(20);
    view->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
}

template <typename Model>
void applyColumnWidths(QTableView* view) {
    // A width of 0 or less leaves that column at the view's width.
    const auto& columns = Model::columns();
    for (std::size_t c = 0; c < columns.size(); ++c)
        if (columns[c].width > 0) view->setColumnWidth(static_cast<int>(c), columns[c].width);
}

// The form names, on each value label of a total, the total it shows by its key in the totals
// table ("total" property); showWorkspace() gives each its text. A caption label names the
// total whose caption it reads ("caption" property): the text comes from the table.
constexpr const char* kTotalProperty = "total";
constexpr const char* kCaptionProperty = "caption";

// Labels with no caption property, or with a key that findTotalField does not know, keep the
// form's text. Captions are read as UTF-8.
void applyTotalCaptions(QWidget* page) {
    for (QLabel* label : page->findChildren<QLabel*>()) {
        const QByteArray key = label->property(kCaptionProperty).toByteArray();
        if (key.isEmpty()) continue;
        if (const reconcile::TotalField* field = reconcile::findTotalField(key.toStdString()))
            label->setText(QString::fromUtf8(field->caption.data(), static_cast<qsizetype>(field->caption.size())));
    }
}

} // namespace

// Converts the format one character at a time: d, m and y become Qt's d, M and y in either case
// (Qt's m means minutes), '/' becomes the date separator, and anything else is copied. For
// example, "dd/mm/yyyy" with '.' gives "dd.MM.yyyy".
QString qtDateFormat(const FormatSettings& fs) {
    QString out;
    for (char ch : fs.shortDateFormat) {
        if (ch == 'm' || ch == 'M') out += QLatin1Char('M');
        else if (ch == 'd' || ch == 'D') out += QLatin1Char('d');
        else if (ch == 'y' || ch == 'Y') out += QLatin1Char('y');
        else if (ch == '/') out += QLatin1Char(fs.dateSeparator);
        else out += QLatin1Char(ch);
    }
    return out;
}

TfrmPrincipal::TfrmPrincipal(db::ErpSession& erp, InstallationPaths paths, FormatSettings fs,
                             std::string versionText, Clock clock, QWidget* parent)
    : QMainWindow(parent),
      ui_(std::make_unique<Ui::FrmPrincipal>()),
      erp_(erp),
      paths_(std::move(paths)),
      fs_(std::move(fs)),
      versionText_(std::move(versionText)),
      clock_(std::move(clock)),
      workspace_(IniFile(paths_.settingsFile), fs_),
      pos_(erp.connection().credentials()) {
    // The window's font comes before the form's controls, which take it with their own sizes and
    // weights: where Segoe UI is missing a sans-serif face stands in, a hint a form cannot hold.
    QFont windowFont(QStringLiteral("Segoe UI"), 8);
    windowFont.setStyleHint(QFont::SansSerif);
    setFont(windowFont);
    ui_->setupUi(this);

    // The status bar's panels: the company name (width 500), then the database name.
    ui_->sStatusBar1->addWidget(ui_->sStatusBar1Panel0);
    // Stretch 1 gives the database panel the rest of the bar.
    ui_->sStatusBar1->addWidget(ui_->sStatusBar1Panel1, 1);

    wireNfcePage();
    wireNfePage();
    wireSummaryStrip();
    // Built after both grid models exist, because it takes them together with their views.
    monthClose_ = new MonthCloseTabs({ui_->PageControl1, ui_->StringGrid1, grid1Model_, ui_->StringGrid2, grid2Model_,
                                      ui_->LBTotSemCanceladas},
                                     fs_, this);
    // Last, after the month close's column: widths saved by earlier versions keep their columns.
    authenticityModel_ = new AnnotatedGridModel(*ui_->StringGrid1->model(), QString::fromUtf8(kAuthenticityTitle), this);
    authenticityModel_->setTitleToolTip(authenticityTitleToolTip());
    ui_->StringGrid1->setModel(authenticityModel_);
    ui_->StringGrid1->setColumnWidth(authenticityModel_->noteColumn(), kAuthenticityColumnWidth);
    ui_->StringGrid1->setItemDelegateForColumn(authenticityModel_->noteColumn(),
                                               new AuthenticityMarkDelegate(ui_->StringGrid1));

    // shownPage_ keeps the page shown before each change, because currentChanged gives only the
    // new index.
    shownPage_ = ui_->PageControl1->currentWidget();
    connect(ui_->PageControl1, &QTabWidget::currentChanged, this, [this](int index) {
        QWidget* const previous = shownPage_;
        shownPage_ = ui_->PageControl1->widget(index);
        // The month-close tabs show the page's own run: coming back from them keeps it.
        if (shownOnce_ && shownPage_ == ui_->TabSheet2 && !monthClose_->isOwnTab(previous)) TabSheet2Show();
    });

    job_ = new WorkerJob(this);
    progressTimer_ = new QTimer(this);
    // Every 50 ms, showJobProgress copies the worker's latest snapshot into the status pop-up.
    progressTimer_->setInterval(50);
    connect(progressTimer_, &QTimer::timeout, this, [this] { showJobProgress(); });
    auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    // Application-wide, so Esc cancels a running job even while the status pop-up has the focus.
    // With no job running it does nothing.
    escape->setContext(Qt::ApplicationShortcut);
    connect(escape, &QShortcut::activated, this, [this] {
        if (jobRunning()) cancelJob();
    });

    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        // Centres the window on the primary screen's available area; with no screen the window
        // keeps its place.
        move(area.center() - QPoint(width() / 2, height() / 2));
    }
    // Fills the controls from the still empty workspace before the first show.
    showWorkspace();
}

TfrmPrincipal::~TfrmPrincipal() {
    // The grid views read the workspace while they hide: hide them while it is still there.
    hide();
    // A worker still running uses the sessions: stop it and wait for it before they go.
    if (jobCancel_) jobCancel_->requestStop();
    job_->abandon();
    job_->waitForWork();
}

void TfrmPrincipal::rememberWindowState() {
    new WindowGeometryMemory(*this, {ui_->StringGrid1, ui_->StringGrid2}, paths_.windowStateFile);
}

void TfrmPrincipal::wireNfcePage() {
    // Terminal list: the first column 80 wide, the address in the rest.
    terminalModel_ = new TerminalModel(this);
    ui_->DBGrid1->setModel(terminalModel_);
    ui_->DBGrid1->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    ui_->DBGrid1->verticalHeader()->setFixedWidth(14);
    ui_->DBGrid1->setColumnWidth(0, 80);
    connect(ui_->DBGrid1->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& current) {
                // Only a valid index moves the model's current terminal, so losing the selection
                // keeps the last terminal.
                if (current.isValid()) terminalModel_->setCurrentRow(current.row());
            });

    // The period pickers show the operator's short date format.
    for (QDateEdit* picker : {ui_->DTi, ui_->DTf}) picker->setDisplayFormat(qtDateFormat(fs_));

    // Both grid models read workspace_ itself; showWorkspace refreshes them after each change.
    grid1Model_ = new SummaryModel(workspace_, fs_, this);
    ui_->StringGrid1->setModel(grid1Model_);
    setUpGridView(ui_->StringGrid1);
    applyColumnWidths<SummaryModel>(ui_->StringGrid1);

    grid2Model_ = new LedgerModel(workspace_, fs_, this);
    ui_->StringGrid2->setModel(grid2Model_);
    setUpGridView(ui_->StringGrid2);
    ui_->StringGrid2->setItemDelegate(new ComparisonDelegate(ui_->StringGrid2));
    ui_->StringGrid2->horizontalHeader()->setStyleSheet(
        QStringLiteral("QHeaderView::section { background-color: #C0C0C0; border: 0px; "
                       "border-right: 1px solid #808080; border-bottom: 1px solid #808080; padding-left: 3px; }"));
    ui_->StringGrid2->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    applyColumnWidths<LedgerModel>(ui_->StringGrid2);
    // The bars stay over the database half (columns 0-8) and the XML half (9-17); the period's
    // discount totals under the grid's "Desc" and "Rat. Desc" columns.
    ui_->LedgerHeadings->follow(*ui_->StringGrid2);
    ui_->LedgerHeadings->addSpanning(ui_->SpeedButton3, 0, 8);
    ui_->LedgerHeadings->addSpanning(ui_->SpeedButton4, 9, 17);
    ui_->LedgerDiscounts->follow(*ui_->StringGrid2);
    ui_->LedgerDiscounts->addSpanning(ui_->Label3, 5, 5);
    ui_->LedgerDiscounts->addSpanning(ui_->Label22, 6, 6);

    applyTotalCaptions(ui_->TabSheet2);

    connect(ui_->SpeedButton1, &QPushButton::clicked, this, &TfrmPrincipal::SpeedButton1Click);
    connect(ui_->SpeedButton2, &QPushButton::clicked, this, &TfrmPrincipal::SpeedButton2Click);
    connect(ui_->Button2, &QPushButton::clicked, this, &TfrmPrincipal::Button2Click);
    connect(ui_->Button3, &QPushButton::clicked, this, &TfrmPrincipal::Button3Click);
    connect(ui_->BitBtn2, &QPushButton::clicked, this, &TfrmPrincipal::BitBtn2Click);
    connect(ui_->btnCompararTodos, &QPushButton::clicked, this, &TfrmPrincipal::btnCompararTodosClick);
    connect(ui_->btnRelatorioPDF, &QPushButton::clicked, this, &TfrmPrincipal::btnRelatorioPDFClick);

    // Keyboard: a shortcut clicks its button, so it does nothing while the button is disabled.
    ui_->Button3->setShortcut(QKeySequence(Qt::Key_F5));
    ui_->SpeedButton1->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_L));
    ui_->Button2->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_E));
    // Each tooltip shows the button's shortcut in the platform's own notation.
    for (QPushButton* b : {ui_->Button3, ui_->SpeedButton1, ui_->Button2})
        b->setToolTip(b->shortcut().toString(QKeySequence::NativeText));
}

void TfrmPrincipal::wireNfePage() {
    // The database name is passed as a callback, so the page reads the connection's current name
    // each time instead of the name at construction.
    nfeImport_ = new NfeImportPage(
        NfeImportPage::Widgets{ui_->trvwNFe, ui_->ListBox1, ui_->CBCad_CodBarra, ui_->CBCadProd_RELAC,
                               ui_->CBCadProd_Trib, ui_->btnImportarXML, ui_->Edit1},
        paths_, fs_, [this] { return erp_.connection().databaseName(); }, this);
    connect(ui_->btnImportarXML, &QPushButton::clicked, this, &TfrmPrincipal::btnImportarXMLClick);
}

void TfrmPrincipal::btnImportarXMLClick() { nfeImport_->btnImportarXMLClick(); }

void TfrmPrincipal::wireSummaryStrip() {
    // The strip floats over the page's lower right corner, outside its layout.
    connect(ui_->Button4, &QPushButton::clicked, this, &TfrmPrincipal::Button4Click);
    ui_->Panel2->raise();
    // The page's resize events reach eventFilter, which moves the strip.
    ui_->TabSheet2->installEventFilter(this);
}

void TfrmPrincipal::placeSummaryStrip() {
    QWidget* const page = ui_->TabSheet2;
    // Places the strip 6 pixels in from the page's right and bottom edges. For example, a 900x600
    // page and a 300x80 strip put it at (594, 514).
    ui_->Panel2->move(page->width() - ui_->Panel2->width() - 6, page->height() - ui_->Panel2->height() - 6);
    ui_->Panel2->raise();
}

bool TfrmPrincipal::eventFilter(QObject* watched, QEvent* event) {
    // Only TabSheet2's resizes are acted on; every event then goes on to the base filter.
    if (watched == ui_->TabSheet2 && event->type() == QEvent::Resize) placeSummaryStrip();
    return QMainWindow::eventFilter(watched, event);
}

void TfrmPrincipal::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    // The strip is placed on every show, but FormShow runs only on the first.
    placeSummaryStrip();
    if (shownOnce_) return;
    shownOnce_ = true;
    try {
        FormShow();
    } catch (const std::exception& e) {
        const QString text = qs(e.what());
        // The message is shown from a zero-delay timer, after showEvent returns. The text is
        // copied because e is gone by then.
        QTimer::singleShot(0, this, [text] { showApplicationError(text); });
    }
    try {
        // TabSheet2Show has to be called here because FormShow blocks currentChanged while it
        // selects the page. A FormShow failure does not stop this call.
        if (ui_->PageControl1->currentWidget() == ui_->TabSheet2) TabSheet2Show();
    } catch (const std::exception& e) {
        const QString text = qs(e.what());
        QTimer::singleShot(0, this, [text] { showApplicationError(text); });
    }
}

void TfrmPrincipal::FormShow() {
    // Title.
    setWindowTitle(qs(mainWindowTitle(versionText_)));
    // NFC-e page active; the NF-e tab hidden unless the installation imports purchases.
    {
        // The blocker keeps currentChanged from running TabSheet2Show before the setup below is
        // done.
        const QSignalBlocker block(ui_->PageControl1);
        ui_->PageControl1->setCurrentWidget(ui_->TabSheet2);
        ui_->PageControl1->setTabVisible(ui_->PageControl1->indexOf(ui_->TabSheet1),
                                         purchaseImportEnabled(paths_.installationFile));
    }
    // Log cleared.
    workspace_.log.clear();
    shownLog_.clear();
    ui_->Memo1->clear();
    // The previous calendar month.
    Period period = previousMonth(clock_());
    workspace_.from = period.start;
    workspace_.to = period.end;
    ui_->DTi->setDate(toQDate(period.start));
    ui_->DTf->setDate(toQDate(period.end));
    // Terminal list, first row current.
    terminalModel_->setTerminals({});
    terminalModel_->setTerminals(erp_.activeTerminals());
    if (!terminalModel_->terminals().empty()) {
        terminalModel_->setCurrentRow(0);
        ui_->DBGrid1->selectionModel()->setCurrentIndex(terminalModel_->index(0, 0),
                                                   QItemSelectionModel::ClearAndSelect |
                                                       QItemSelectionModel::Rows);
    }
    // Import flags.
    QCheckBox* const boxes[3] = {ui_->CBCad_CodBarra, ui_->CBCadProd_RELAC, ui_->CBCadProd_Trib};
    // Each box shows its flag, and a flag that is off also disables its box: the operator can
    // clear a set flag but cannot set a cleared one.
    for (int i = 0; i < 3; ++i) {
        const bool on = readImportFlag(erp_, kImportFlags[i]);
        boxes[i]->setChecked(on);
        boxes[i]->setEnabled(on);
    }
    // The period last compared.
    try {
        // applySavedPeriod may replace period with the one saved in the settings file. If it
        // throws, the start is taken from period as it stands and the error goes on to showEvent,
        // so the two status panels below are not set.
        applySavedPeriod(period, IniFile(paths_.settingsFile), fs_);
    } catch (...) {
        workspace_.from = period.start;
        ui_->DTi->setDate(toQDate(period.start));
        throw;
    }
    workspace_.from = period.start;
    workspace_.to = period.end;
    ui_->DTi->setDate(toQDate(period.start));
    ui_->DTf->setDate(toQDate(period.end));
    // Database name.
    SetStatusPanel(1, erp_.connection().databaseName());
    // Company name; failures leave the panel empty.
    SetStatusPanel(0, companyName(erp_));
}

void TfrmPrincipal::BitBtn2Click() { close(); }

void TfrmPrincipal::Button4Click() {
    // The strip stays hidden until showWorkspace finds strip.shown true again.
    workspace_.strip.shown = false;
    ui_->Panel2->hide();
}

// Runs a short action on the GUI thread; the call is ignored while another command or a job runs.
// The controls are read into the workspace first. Guard disables the page buttons and, when it is
// destroyed, re-enables them and calls showWorkspace, even when the command throws. The exception
// is caught only after that, the progress is reset and the message is shown.
template <typename F>
void TfrmPrincipal::runCommand(F&& command) {
    if (commandRunning_ || jobRunning()) return;
    struct Guard {
        TfrmPrincipal& window;
        explicit Guard(TfrmPrincipal& w) : window(w) {
            window.commandRunning_ = true;
            window.setPageButtonsEnabled(false);
        }
        ~Guard() {
            window.commandRunning_ = false;
            window.setPageButtonsEnabled(true);
            window.showWorkspace();
        }
    };
    readControls();
    try {
        Guard guard(*this);
        command();
    } catch (const std::exception& e) {
        Progress(0, 0);
        showApplicationError(qs(e.what()));
    }
}

void TfrmPrincipal::setPageButtonsEnabled(bool enabled) {
    for (QPushButton* b : {ui_->Button3, ui_->SpeedButton1, ui_->Button2, ui_->SpeedButton2, ui_->btnCompararTodos,
                           ui_->btnRelatorioPDF, ui_->BitBtn2})
        b->setEnabled(enabled);
}

void TfrmPrincipal::TabSheet2Show() {
    // An error from setUp is shown by runCommand, and the column widths are applied again either
    // way.
    runCommand([this] { workspace_.setUp(); });
    applyColumnWidths<SummaryModel>(ui_->StringGrid1);
    applyColumnWidths<LedgerModel>(ui_->StringGrid2);
}

// On Windows this is always the point of sale's usual folder, and OpenFileDialog falls back when
// it does not exist. Elsewhere it is the remembered folder if that is a directory, else HOME, else
// an empty string.
std::string TfrmPrincipal::initialDialogFolder() const {
#ifdef _WIN32
    return "C:\\NIVOFRENTE\\XMLs";
#else
    std::error_code error;
    const std::string& remembered = workspace_.rememberedFolder;
    // The remembered folder is UTF-8 text. An error while checking it counts as "not a directory".
    if (!remembered.empty() && std::filesystem::is_directory(reconcile::pathFromUtf8(remembered), error))
        return remembered;
    const char* home = std::getenv("HOME");
    return home ? home : "";
#endif
}

void TfrmPrincipal::SpeedButton1Click() {
    bool listed = false;
    // listed becomes true only when chooseFolder returns without throwing. The load starts after
    // runCommand returns, because startLoad refuses to run while commandRunning_ is set.
    runCommand([this, &listed] {
        workspace_.chooseFolder(OpenFileDialog(initialDialogFolder()));
        listed = true;
    });
    if (listed) startLoad();
}

// Marks the window busy as a command does and gives this job its own cancel token and progress, so
// an abandoned worker keeps its own pair. shownProgress_ starts at the current version, so the
// timer shows nothing until the worker reports.
void TfrmPrincipal::beginJob(const std::string& status, JobKind kind) {
    commandRunning_ = true;
    setPageButtonsEnabled(false);
    jobKind_ = kind;
    jobCancel_ = std::make_shared<reconcile::CancelToken>();
    jobProgress_ = std::make_shared<SharedProgress>();
    shownProgress_ = jobProgress_->snapshot().version;
    Status(status);
    if (frmStatus_) frmStatus_->setCancellable(true);
    progressTimer_->start();
}

// Undoes beginJob: the timer stops, the pop-up loses its cancel button, its progress is reset and
// it is hidden (Status with empty text), and the buttons come back.
void TfrmPrincipal::endJob() {
    progressTimer_->stop();
    if (frmStatus_) frmStatus_->setCancellable(false);
    Progress(0, 0);
    Status("");
    commandRunning_ = false;
    setPageButtonsEnabled(true);
}

void TfrmPrincipal::showJobProgress() {
    const SharedProgress::Snapshot now = jobProgress_->snapshot();
    // Skips the update when the version has not changed since the last tick; an empty status keeps
    // the pop-up's text.
    if (now.version == shownProgress_ || !frmStatus_) return;
    shownProgress_ = now.version;
    if (!now.status.empty()) frmStatus_->setText(qs(now.status));
    frmStatus_->setProgress(now.done, now.total);
}

void TfrmPrincipal::cancelJob() {
    if (!jobRunning()) return;
    // The worker stops its statement through the client and closes its session on its own;
    // the page never waits for it. A job started meanwhile waits for that worker's end.
    jobCancel_->requestStop();
    job_->abandon();
    endJob();
    // A cancelled comparison still goes through applyComparison, as a Cancelled outcome with an
    // empty input. A cancelled load leaves the workspace untouched.
    if (jobKind_ == JobKind::Comparison) {
        reconcile::ComparisonOutcome cancelled;
        cancelled.end = reconcile::ComparisonOutcome::End::Cancelled;
        workspace_.applyComparison(std::move(cancelled), {});
    }
    showWorkspace();
}

void TfrmPrincipal::waitForJob() {
    // Spins the event loop until the job is no longer running. waitForWorker below also waits for
    // an abandoned worker that is still winding down.
    while (jobRunning()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(2);
    }
}

void TfrmPrincipal::waitForWorker() {
    while (jobRunning() || jobWindingDown()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(2);
    }
}

// Loads the workspace's file list on the worker with loadThreads threads. The list is copied so
// the worker never reads workspace_. The shared Result carries the outcome to the completion
// callback and lives as long as either side holds it.
void TfrmPrincipal::startLoad() {
    if (jobRunning() || commandRunning_) return;
    struct Result {
        reconcile::FolderLoad load;
        bool cancelled = false;
        std::string error;
    };
    auto result = std::make_shared<Result>();
    const std::vector<std::filesystem::path> files = workspace_.files;
    const unsigned workers = loadThreads;
    beginJob(reconcile::kLoadingStatus, JobKind::Load);
    job_->start(
        [result, files, workers, cancel = jobCancel_, progress = jobProgress_] {
            try {
                result->load = reconcile::loadFolder(files, workers, *progress, *cancel);
            } catch (const reconcile::Cancelled&) {
                result->cancelled = true;
            } catch (const std::exception& e) {
                result->error = e.what();
            }
        },
        [this, result] {
            endJob();
            int rejected = 0;
            // A cancel or an error leaves the workspace and the month-close tabs as they were.
            // After a success, each rejected file gets one message once the grids are refreshed.
            if (!result->cancelled && result->error.empty()) {
                for (const auto& note : result->load.notes)
                    if (note.kind == reconcile::FileNote::Kind::Rejected) ++rejected;
                // monthClose_ reads the load before applyLoad moves it away.
                monthClose_->showLoad(result->load);
                workspace_.applyLoad(std::move(result->load));
            }
            showWorkspace();
            for (int i = 0; i < rejected; ++i) ShowMessage(reconcile::kInvalidFileText);
            if (result->error.empty() && !result->cancelled) ui_->DTi->setFocus();
            if (!result->error.empty()) showApplicationError(qs(result->error));
        });
}

void TfrmPrincipal::SpeedButton2Click() {
    runCommand([this] { workspace_.clear(); });
    monthClose_->clear();
}

void TfrmPrincipal::Button2Click() {
    runCommand([this] {
        // The per-user data folder is the program's own; it may not exist yet.
        std::error_code ec;
        // create_directories reports failure only through ec, which is not checked; writeCsv runs
        // either way.
        if (paths_.csvFile.has_parent_path())
            std::filesystem::create_directories(paths_.csvFile.parent_path(), ec);
        workspace_.writeCsv(paths_.csvFile);
    });
}

void TfrmPrincipal::Button3Click() {
    if (jobRunning() || commandRunning_) return;
    readControls();
    // The input is built on the GUI thread from the controls and the current terminal. It is
    // shared, so the completion callback still has it.
    auto input = std::make_shared<reconcile::ComparisonInput>(
        workspace_.comparisonInput(terminalModel_->currentTerminal()));
    auto outcome = std::make_shared<reconcile::ComparisonOutcome>();
    beginJob("Aguarde, comparando com banco de dados", JobKind::Comparison);
    job_->start(
        [this, input, outcome, cancel = jobCancel_, progress = jobProgress_] {
            // The run gets its own copy: the input stays for applying the outcome.
            *outcome = reconcile::runComparison(*input, erp_, pos_, *progress, *cancel);
        },
        [this, input, outcome] {
            endJob();
            const bool cancelled = outcome->end == reconcile::ComparisonOutcome::End::Cancelled;
            AppliedComparison applied;
            try {
                // If applying throws, the error is shown and the rest runs with a default
                // AppliedComparison, which changes no panel, message or focus.
                applied = workspace_.applyComparison(std::move(*outcome), *input);
            } catch (const std::exception& e) {
                showApplicationError(qs(e.what()));
            }
            showWorkspace();
            if (applied.companyName) SetStatusPanel(0, *applied.companyName);
            if (applied.databaseName) SetStatusPanel(1, *applied.databaseName);
            for (int i = 0; i < applied.rejectedFiles; ++i) ShowMessage(reconcile::kInvalidFileText);
            // A reloaded folder puts the focus on the period, as a load does.
            if (applied.reloaded) ui_->DTi->setFocus();
            if (applied.message) ShowMessage(*applied.message);
            // A cancelled run leaves the grids, and so their notes, as they were.
            if (workspace_.compared)
                monthClose_->showComparison(&*workspace_.compared, report::findingsOf(*workspace_.compared));
            else if (!cancelled)
                monthClose_->clear();
        });
}

// Runs any background work; it returns false and starts nothing while another command or job runs.
// done runs after endJob and before showWorkspace.
bool TfrmPrincipal::runJob(const std::string& status,
                           std::function<void(reconcile::ProgressSink&, reconcile::CancelToken&)> work,
                           std::function<void()> done) {
    if (jobRunning() || commandRunning_) return false;
    beginJob(status, JobKind::Other);
    job_->start([work = std::move(work), cancel = jobCancel_, progress = jobProgress_] { work(*progress, *cancel); },
                [this, done = std::move(done)] {
        endJob();
        done();
        showWorkspace();
    });
    return true;
}

void TfrmPrincipal::closeEvent(QCloseEvent* event) {
    // The window closes at once; a worker still ending is waited for when the window goes.
    if (jobRunning()) cancelJob();
    QMainWindow::closeEvent(event);
}

void TfrmPrincipal::readControls() {
    // Copies the folder box and both pickers into the workspace; every command and comparison
    // reads them first.
    workspace_.folder = ui_->Edit1->text().toStdString();
    workspace_.from = fromQDate(ui_->DTi->date());
    workspace_.to = fromQDate(ui_->DTf->date());
}

void TfrmPrincipal::showWorkspace() {
    // Copies the workspace into every control. Each part compares with what is already shown and
    // touches only what differs, so frequent calls stay cheap.
    grid1Model_->refresh();
    grid2Model_->refresh();
    authenticityModel_->setNotes(authenticityNotes(workspace_.summary));
    const int notAuthentic = reconcile::countAuthenticity(workspace_.summary).notValid();
    ui_->LBAutenticidade->setText(QString::number(notAuthentic));
    ui_->LBNaoAutenticos->setVisible(notAuthentic > 0);
    ui_->LBAutenticidade->setVisible(notAuthentic > 0);

    if (ui_->Edit1->text().toStdString() != workspace_.folder) ui_->Edit1->setText(qs(workspace_.folder));
    // The workspace replaces its file list as a whole; an untouched list keeps its buffer,
    // which spares a comparison of thousands of paths on every refresh.
    const std::vector<std::filesystem::path>& files = workspace_.files;
    // A new buffer or a different size marks the list as possibly changed, and only then are the
    // paths compared. For example, reloading the same 3000 files gives a new buffer, the
    // comparison finds them equal, and the list box is not rebuilt.
    const bool filesTouched = files.data() != shownFilesBuffer_ || files.size() != shownFiles_.size();
    shownFilesBuffer_ = files.data();
    if (filesTouched && files != shownFiles_) {
        shownFiles_ = files;
        ui_->FileListBox1->clear();
        QStringList names;
        names.reserve(static_cast<qsizetype>(shownFiles_.size()));
        for (const auto& file : shownFiles_) names << QString::fromStdString(file.filename().string());
        ui_->FileListBox1->addItems(names);
        if (ui_->FileListBox1->count() > 0) ui_->FileListBox1->setCurrentRow(0);
    }
    const std::vector<reconcile::LogLine>& log = workspace_.log;
    if (log != shownLog_) {
        const bool appended = log.size() >= shownLog_.size() && std::equal(shownLog_.begin(), shownLog_.end(), log.begin());
        if (!appended) ui_->Memo1->clear();
        // One append for all new lines: a run may add tens of thousands.
        QStringList lines;
        for (std::size_t i = appended ? shownLog_.size() : 0; i < log.size(); ++i)
            lines << qs(reconcile::logLineText(log[i], fs_));
        if (!lines.isEmpty()) ui_->Memo1->appendPlainText(lines.join(QLatin1Char('\n')));
        shownLog_ = log;
    }
    if (ui_->DTi->date() != toQDate(workspace_.from)) ui_->DTi->setDate(toQDate(workspace_.from));
    if (ui_->DTf->date() != toQDate(workspace_.to)) ui_->DTf->setDate(toQDate(workspace_.to));

    for (QLabel* label : ui_->TabSheet2->findChildren<QLabel*>()) {
        const QByteArray role = label->property(kTotalProperty).toByteArray();
        if (role.isEmpty()) continue;
        // A label changes only when totalText knows its key and the new text differs from the
        // shown one.
        const std::optional<std::string> text = totalText(role.toStdString(), workspace_, fs_);
        if (!text) continue;
        const QString value = qs(*text);
        if (label->text() != value) label->setText(value);
    }
    if (ui_->LBNomeTerminal->text() != qs(workspace_.strip.terminal))
        ui_->LBNomeTerminal->setText(qs(workspace_.strip.terminal));
    ui_->Panel2->setVisible(workspace_.strip.shown);
    ui_->Label21->setVisible(workspace_.strip.differenceShown);
    ui_->Label23->setVisible(workspace_.strip.differenceShown);
}

void TfrmPrincipal::ShowMessage(const std::string& text) {
    // A modal box with the application title and no icon; exec blocks until OK is pressed.
    QMessageBox box(QMessageBox::NoIcon, QString::fromUtf8(kApplicationTitle), qs(text),
                    QMessageBox::Ok, this);
    box.exec();
}

std::optional<std::string> TfrmPrincipal::OpenFileDialog(const std::string& initialFolder) {
    QString start = qs(initialFolder);
    if (!QFileInfo(start).isDir()) {
        // The point of sale's usual folder does not exist here: start in the folder box's one.
        start = QFileInfo(ui_->Edit1->text()).isDir() ? ui_->Edit1->text() : QDir::homePath();
    }
    const QString file = QFileDialog::getOpenFileName(this, QStringLiteral("Abrir"), start);
    // A cancel gives nothing; a picked file comes back with native separators.
    if (file.isEmpty()) return std::nullopt;
    return QDir::toNativeSeparators(file).toStdString();
}

// Empty text resets and hides the pop-up. The pop-up is created by the first non-empty text and
// then kept, and its cancel request cancels the running job.
void TfrmPrincipal::Status(const std::string& text) {
    try {
        if (text.empty()) {
            if (frmStatus_) {
                frmStatus_->setProgress(0, 0);
                frmStatus_->hide();
            }
            return;
        }
        if (!frmStatus_) {
            frmStatus_ = new TfrmStatus(this);
            connect(frmStatus_, &TfrmStatus::cancelRequested, this, [this] { cancelJob(); });
        }
        frmStatus_->setText(qs(text));
        frmStatus_->centreOver(this);
        frmStatus_->show();
        frmStatus_->raise();
        frmStatus_->repaint();
    } catch (...) {
        // The pop-up never stops the command that uses it.
    }
}

void TfrmPrincipal::Progress(int done, int total) {
    if (frmStatus_) frmStatus_->setProgress(done, total);
}

void TfrmPrincipal::SetStatusPanel(int panel, const std::string& text) {
    // Panels other than 0 and 1 are ignored.
    if (panel == 0) ui_->sStatusBar1Panel0->setText(qs(text));
    else if (panel == 1) ui_->sStatusBar1Panel1->setText(qs(text));
}

} // namespace quiral::app
