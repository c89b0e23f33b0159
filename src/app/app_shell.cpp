#include "app/app_shell.h"

#include <QApplication>
#include <QMessageBox>
#include <iostream>

#include "app/UDM.h"
#include "app/UPrincipal.h"
#include "app/core_startup.h"
#include "app/window_geometry.h"

namespace quiral::app {
namespace {

void showStartupError(const StartupOutcome& outcome) {
    using Kind = StartupOutcome::Kind;
    // The client's own text helps whoever installs the program; it never holds a password.
    if (outcome.kind == Kind::ConnectionFailed && !outcome.detail.empty())
        std::cerr << "quiralxml: " << outcome.detail << '\n';
    const bool registry = outcome.kind == Kind::RegistryFound;
    const QString text =
        registry ? QStringLiteral("O cadastro de empresas (multiemp.db) ainda não é suportado nesta "
                                  "versão. Remova o arquivo e informe o banco de dados em Conf.ini, "
                                  "seção [DADOS], chave Caminho_Dados.")
                 : QString::fromStdString(outcome.message);
    QMessageBox box(registry ? QMessageBox::Information : QMessageBox::Critical,
                    QString::fromUtf8(registry ? kApplicationTitle : kConnectionErrorCaption), text,
                    QMessageBox::Ok);
    box.exec();
}

} // namespace

int runQuiralXml(const InstallationPaths& paths, const FormatSettings& fs, Clock clock) {
    TDM dm;
    const StartupOutcome outcome = DataModuleCreate(dm, paths);
    if (!outcome.ok()) {
        showStartupError(outcome);
        return outcome.kind == StartupOutcome::Kind::RegistryFound ? 0 : 1;
    }
    TfrmPrincipal frmPrincipal(dm, paths, fs, outcome.versionText, std::move(clock));
    new WindowGeometryMemory(frmPrincipal, {frmPrincipal.StringGrid1, frmPrincipal.StringGrid2},
                             paths.windowStateFile);
    frmPrincipal.show();
    return QApplication::exec();
}

} // namespace quiral::app
