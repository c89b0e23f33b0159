#pragma once

// The main window: the NFC-e reconciliation page (shown) and the NF-e purchase-import page
// (its tab hidden), a status bar, and the summary strip over the lower right corner. The
// NFC-e page's values live in NfceWorkspace; this window shows them through its models and
// labels and runs the long commands on its worker. The controls and their layout come from the
// form UPrincipal.ui; the window wires them to its slots and keeps them to itself.

#include <QMainWindow>
#include <functional>
#include <memory>
#include <string>

#include "app/core_main_window.h"
#include "app/nfce_workspace.h"
#include "app/worker_job.h"
#include "core/format_settings.h"
#include "core/paths.h"
#include "db/erp_session.h"
#include "db/pos_session.h"

class QTimer;

namespace Ui {
class FrmPrincipal;
}

namespace quiral::app {

class AnnotatedGridModel;
class MonthCloseTabs;
class NfeImportPage;
class LedgerModel;
class SummaryModel;
class TerminalModel;
class TfrmStatus;

class TfrmPrincipal : public QMainWindow {
    Q_OBJECT
public:
    TfrmPrincipal(db::ErpSession& erp, InstallationPaths paths, FormatSettings fs, std::string versionText,
                  Clock clock = systemToday, QWidget* parent = nullptr);
    ~TfrmPrincipal() override;

public Q_SLOTS:
    // Opening of the window, in order: title, pages, memo, period defaults, terminal list,
    // import flags, saved period, database name, company name. A failure of the terminal
    // list, the flags or the saved period stops it there and is thrown to the caller.
    void FormShow();
    void TabSheet2Show();
    void BitBtn2Click();
    void Button4Click();
    void SpeedButton1Click();
    void SpeedButton2Click();
    void Button2Click();
    // Starts the comparison on a worker thread; ignored while a load or a comparison runs.
    void Button3Click();
    // "Comparar todos": every listed terminal over the period, on the worker.
    void btnCompararTodosClick();
    // "Relatório PDF": the accountant's report of the last completed comparison.
    void btnRelatorioPDFClick();
    // The NF-e page's "Carregar XML": the purchase import (NfeImportPage).
    void btnImportarXMLClick();

public:
    // Keeps the window's size and position and the grids' column widths in the installation's
    // window-state file, restored when the window is first shown.
    void rememberWindowState();
    // Writes that report to `file` on the worker (the part of btnRelatorioPDFClick after its
    // file dialog). False when there is no completed comparison or a job runs.
    bool saveMonthReport(const std::filesystem::path& file);
    NfeImportPage* nfeImportPage() const { return nfeImport_; }

    // A plain modal message with one OK button ("Arquivo NFe Inválido", a stopped comparison).
    void ShowMessage(const std::string& text);
    // The open-file dialog (OpenDialog1) started in `initialFolder`, no file-type filter; the
    // full path of the picked file, or nullopt when the operator cancels.
    std::optional<std::string> OpenFileDialog(const std::string& initialFolder);
    // The status pop-up: shows `text`, or hides it when `text` is empty. Never throws.
    void Status(const std::string& text);
    // Progress of the running job on the pop-up; total 0 hides the bar.
    void Progress(int done, int total);
    // The status bar's panels (0: company name, 1: database name).
    void SetStatusPanel(int panel, const std::string& text);

    // A load or a comparison runs on the worker (a cancelled one no longer counts).
    bool jobRunning() const { return job_->running(); }
    // The worker of a cancelled job has not ended yet.
    bool jobWindingDown() const { return job_->windingDown(); }
    // "Cancelar" on the status pop-up, or Esc: asks the running load or comparison to stop and
    // shows the page as it was before it at once (a comparison adds "Comparação cancelada" to
    // the log). The worker ends in the background; its result is dropped.
    void cancelJob();
    // Lets window messages run until the running job has been applied (tests).
    void waitForJob();
    // Lets window messages run until no worker is left, a cancelled one included (tests).
    void waitForWorker();
    // Runs `work` on the worker with the status pop-up, its progress and "Cancelar"; `done`
    // follows on the window thread, unless the job was cancelled. False (nothing done) while
    // a command or a job runs.
    bool runJob(const std::string& status,
                std::function<void(reconcile::ProgressSink& progress, reconcile::CancelToken& cancel)> work,
                std::function<void()> done);
    // The chart, "Numeração" and the other month-close views.
    MonthCloseTabs* monthCloseTabs() const { return monthClose_; }

    NfceWorkspace& workspace() { return workspace_; }
    // The session of the compared terminal's database; closed between runs.
    db::PosSession& posSession() { return pos_; }
    // Worker threads of a folder load; 0 takes one per hardware thread.
    unsigned loadThreads = 0;
    SummaryModel* stringGrid1Model() const { return grid1Model_; }
    // The summary grid with its "Autenticidade" column, as StringGrid1 shows it.
    AnnotatedGridModel* authenticityModel() const { return authenticityModel_; }
    LedgerModel* stringGrid2Model() const { return grid2Model_; }
    TerminalModel* terminalModel() const { return terminalModel_; }
    // Shows the workspace's values in the controls.
    void showWorkspace();

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void wireNfcePage();
    void wireNfePage();
    void wireSummaryStrip();
    void placeSummaryStrip();
    // Takes the folder box and the period into the workspace.
    void readControls();
    // Where the open-file dialog of "Localizar" starts.
    std::string initialDialogFolder() const;
    void setPageButtonsEnabled(bool enabled);
    // Runs one command of the NFC-e page with its buttons disabled; the page's state is
    // shown afterwards, also when the command fails (the failure then goes to the error
    // display).
    template <typename F>
    void runCommand(F&& command);
    // Runs the folder load of the listed files on the worker.
    void startLoad();
    enum class JobKind { Load, Comparison, Other };
    // Shows the pop-up with "Cancelar" and the buttons disabled while a job runs; the job gets
    // its own stop request and progress, which a cancelled worker keeps until it ends.
    void beginJob(const std::string& status, JobKind kind);
    void endJob();
    void showJobProgress();

    std::unique_ptr<Ui::FrmPrincipal> ui_;  // the form's controls, by the names of UPrincipal.ui
    TfrmStatus* frmStatus_ = nullptr;        // made by the first Status call
    db::ErpSession& erp_;
    InstallationPaths paths_;
    FormatSettings fs_;
    std::string versionText_;
    Clock clock_;
    NfceWorkspace workspace_;
    db::PosSession pos_;
    AnnotatedGridModel* authenticityModel_ = nullptr;
    SummaryModel* grid1Model_ = nullptr;
    LedgerModel* grid2Model_ = nullptr;
    TerminalModel* terminalModel_ = nullptr;
    NfeImportPage* nfeImport_ = nullptr;
    MonthCloseTabs* monthClose_ = nullptr;
    QWidget* shownPage_ = nullptr;  // the page control's current page
    std::filesystem::path reportFolder_;  // where the last report went
    std::vector<std::filesystem::path> shownFiles_;
    const std::filesystem::path* shownFilesBuffer_ = nullptr;
    std::vector<reconcile::LogLine> shownLog_;
    bool shownOnce_ = false;
    bool commandRunning_ = false;
    WorkerJob* job_ = nullptr;
    JobKind jobKind_ = JobKind::Load;
    std::shared_ptr<reconcile::CancelToken> jobCancel_;
    std::shared_ptr<SharedProgress> jobProgress_ = std::make_shared<SharedProgress>();
    std::uint64_t shownProgress_ = 0;
    QTimer* progressTimer_ = nullptr;
};

// The date-picker display format for the operator's short date format ("dd/mm/yyyy" ->
// "dd/MM/yyyy").
QString qtDateFormat(const FormatSettings& fs);

} // namespace quiral::app
