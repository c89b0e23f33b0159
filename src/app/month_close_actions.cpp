// The main window's month-close commands: "Relatório PDF" and "Comparar todos".

#include <QDir>
#include <QFileDialog>
#include <QLabel>
#include <QStatusBar>
#include <QStandardPaths>
#include <memory>

#include "app/UPrincipal.h"
#include "app/all_terminals_view.h"
#include "app/error_display.h"
#include "app/month_close_tabs.h"
#include "app/terminal_model.h"
#include "reconcile/all_terminals.h"
#include "reconcile/folder_load.h"
#include "report/month_report.h"
#include "report/pdf_report.h"
#include "ui_UPrincipal.h"

namespace quiral::app {
namespace {

QString qs(const std::string& text) { return QString::fromStdString(text); }

constexpr const char* kCompareFirst = "Faça a comparação (Comparar BD x XML) antes do relatório.";

// "Relatorio NFCe CAIXA 01 01-11-2026 a 30-11-2026.pdf": no character a file name cannot hold.
QString reportFileName(const reconcile::Reconciliation& r) {
    // Dates as day-month-year, joined by hyphens and zero-padded, instead of a date separator that
    // may be '/'.
    auto date = [](const Date& d) {
        return QStringLiteral("%1-%2-%3")
            .arg(d.day, 2, 10, QLatin1Char('0'))
            .arg(d.month, 2, 10, QLatin1Char('0'))
            .arg(d.year, 4, 10, QLatin1Char('0'));
    };
    QString terminal = qs(r.terminal.name).trimmed();
    // Any character other than a letter, digit, blank, hyphen or underscore becomes an underscore;
    // for example "CAIXA/01" gives "CAIXA_01".
    for (QChar& ch : terminal)
        if (!ch.isLetterOrNumber() && ch != QLatin1Char(' ') && ch != QLatin1Char('-') && ch != QLatin1Char('_'))
            ch = QLatin1Char('_');
    return QStringLiteral("Relatorio NFCe %1 %2 a %3.pdf").arg(terminal, date(r.from), date(r.to));
}

} // namespace

void TfrmPrincipal::btnRelatorioPDFClick() {
    // Ignored while a background job or another command is running.
    if (jobRunning() || commandRunning_) return;
    if (!workspace_.compared) {
        ShowMessage(kCompareFirst);
        return;
    }
    // The starting folder is the last report's folder if it still exists, else Documents, else the
    // home folder.
    QString folder = qs(reportFolder_.string());
    if (folder.isEmpty() || !QDir(folder).exists())
        folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (folder.isEmpty() || !QDir(folder).exists()) folder = QDir::homePath();
    QString file = QFileDialog::getSaveFileName(this, QStringLiteral("Relatório PDF"),
                                                QDir(folder).filePath(reportFileName(*workspace_.compared)),
                                                QStringLiteral("PDF (*.pdf)"));
    if (file.isEmpty()) return;
    // A name typed without the extension gets ".pdf"; an existing ".PDF" in any case is left
    // alone.
    if (!file.endsWith(QStringLiteral(".pdf"), Qt::CaseInsensitive)) file += QStringLiteral(".pdf");
    saveMonthReport(std::filesystem::path(file.toStdString()));
}

bool TfrmPrincipal::saveMonthReport(const std::filesystem::path& file) {
    if (jobRunning() || commandRunning_ || !workspace_.compared) return false;
    // The report content is built on the calling thread before the job starts, from the comparison
    // and the status bar's text; the job only writes that shared MonthReport.
    auto content = std::make_shared<report::MonthReport>(report::buildMonthReport(
        report::reportInputFor(*workspace_.compared, ui_->sStatusBar1Panel0->text().toStdString(), report::nowText(fs_)),
        fs_));
    // Shared by the job body, which fills it, and the finish step, which reads it.
    struct Outcome {
        bool cancelled = false;
        std::string error;
    };
    auto outcome = std::make_shared<Outcome>();
    return runJob(
        "Gerando relatório PDF",
        [this, content, outcome, file](reconcile::ProgressSink&, reconcile::CancelToken& cancel) {
            try {
                report::writeMonthReportPdf(*content, file, fs_, &cancel);
            } catch (const reconcile::Cancelled&) {
                outcome->cancelled = true;
            } catch (const std::exception& e) {
                outcome->error = e.what();
            }
        },
        [this, outcome, file] {
            // A cancelled job shows nothing and errors go to the error display. Only a successful
            // write remembers the folder and shows the path for 15 seconds.
            if (outcome->cancelled) return;
            if (!outcome->error.empty()) {
                showApplicationError(qs(outcome->error));
                return;
            }
            reportFolder_ = file.parent_path();
            ui_->sStatusBar1->showMessage(QStringLiteral("Relatório gravado em %1").arg(qs(file.string())), 15000);
        });
}

void TfrmPrincipal::btnCompararTodosClick() {
    if (jobRunning() || commandRunning_) return;
    readControls();
    reconcile::AllTerminalsInput input;
    input.from = workspace_.from;
    input.to = workspace_.to;
    input.terminals = terminalModel_->terminals();
    // With no terminal the message is shown and no job starts.
    if (input.terminals.empty()) {
        ShowMessage(reconcile::kNoTerminal);
        return;
    }
    struct Outcome {
        reconcile::AllTerminalsReconciliation result;
        bool cancelled = false;
        std::string error;
    };
    auto outcome = std::make_shared<Outcome>();
    // The file list and the thread count are captured by value into the job.
    const std::vector<std::filesystem::path> files = workspace_.files;
    const unsigned workers = loadThreads;
    runJob(
        reconcile::kLoadingStatus,
        [this, outcome, files, workers, input = std::move(input)](reconcile::ProgressSink& progress,
                                                                 reconcile::CancelToken& cancel) mutable {
            try {
                // Loads the folder inside the job, then runAllTerminals reconciles against it; a
                // Cancelled from either step ends the job as cancelled.
                input.folder = reconcile::loadFolder(files, workers, progress, cancel);
                outcome->result = reconcile::runAllTerminals(input, pos_, progress, cancel);
            } catch (const reconcile::Cancelled&) {
                outcome->cancelled = true;
            } catch (const std::exception& e) {
                outcome->error = e.what();
            }
        },
        [this, outcome] {
            if (outcome->cancelled) return;
            if (!outcome->error.empty()) {
                showApplicationError(qs(outcome->error));
                return;
            }
            // On success the result goes to the all-terminals tab, which is brought to the front.
            monthClose_->allTerminals()->showResult(outcome->result);
            ui_->PageControl1->setCurrentWidget(monthClose_->allTerminalsTab());
        });
}

} // namespace quiral::app
