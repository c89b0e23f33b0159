#include "app/app_shell.h"

#include <QApplication>
#include <QMessageBox>
#include <iostream>
#include <optional>

#include "db/erp_session.h"
#include "app/UPrincipal.h"
#include "app/core_startup.h"
#include "app/qt_interaction.h"
#include "app/UMultEmp.h"

namespace quiral::app {
namespace {

void showStartupError(const StartupOutcome& outcome) {
    using Kind = StartupOutcome::Kind;
    // The client's own text helps whoever installs the program; it never holds a password.
    if (outcome.kind == Kind::ConnectionFailed && !outcome.detail.empty())
        std::cerr << "quiralxml: " << outcome.detail << '\n';
    QMessageBox box(QMessageBox::Critical, QString::fromUtf8(kConnectionErrorCaption),
                    QString::fromStdString(outcome.message), QMessageBox::Ok);
    box.exec();
}

// The company window, modal, before the main window; nullopt once a company's ERP database
// is connected, else the exit code the operator asked for.
std::optional<int> runCompanyWindow(db::ErpSession& erp, const InstallationPaths& paths) {
    QtInteraction interaction;
    TFrMultEmp FrMultEmp(erp.connection(), paths, interaction);
    if (FrMultEmp.exec() == QDialog::Accepted) return std::nullopt;
    return FrMultEmp.requestedExit().value_or(0);
}

} // namespace

int runQuiralXml(const InstallationPaths& paths, const FormatSettings& fs, Clock clock) {
    db::ErpSession erp;
    const StartupOutcome outcome = DataModuleCreate(erp, paths);
    if (outcome.kind == StartupOutcome::Kind::RegistryFound) {
        if (const std::optional<int> exitCode = runCompanyWindow(erp, paths)) return *exitCode;
    } else if (!outcome.ok()) {
        showStartupError(outcome);
        return 1;
    }
    TfrmPrincipal frmPrincipal(erp, paths, fs, outcome.versionText, std::move(clock));
    frmPrincipal.rememberWindowState();
    frmPrincipal.show();
    return QApplication::exec();
}

} // namespace quiral::app
