#include "app/core_startup.h"

#include <system_error>

#include "core/ini_file.h"
#include "core/installation_settings.h"
#include "core/text_helpers.h"
#include "core/version_text.h"

namespace quiral::app {
namespace {

// Installation login on both connections; a refusal becomes the outcome's message.
bool applyLogin(TDM& dm, const InstallationPaths& paths, const InstallationPaths::EnvLookup& env,
                StartupOutcome& outcome) {
    try {
        const FirebirdLogin login = readFirebirdLogin(paths.installationFile, env);
        const db::Credentials credentials{login.user, login.password, login.charset};
        dm.IbConexaoNFe.setCredentials(credentials);
        dm.DB_FRENTE.setCredentials(credentials);
        return true;
    } catch (const InstallationSettingsError& e) {
        outcome.kind = StartupOutcome::Kind::InstallationRefused;
        outcome.message = e.what();
        return false;
    }
}

} // namespace

StartupOutcome DataModuleCreate(TDM& dm, const InstallationPaths& paths,
                                const InstallationPaths::EnvLookup& env) {
    StartupOutcome outcome;
    outcome.versionText = VersaoArquivo();

    std::error_code ec;
    if (std::filesystem::exists(paths.registryFile, ec)) {
        if (applyLogin(dm, paths, env, outcome)) outcome.kind = StartupOutcome::Kind::RegistryFound;
        return outcome;
    }

    const IniFile settings(paths.settingsFile);
    dm.IbConexaoNFe.disconnect();
    const std::string databaseName = settings.readString("DADOS", "Caminho_Dados");
    if (Trim(databaseName).empty()) {
        outcome.kind = StartupOutcome::Kind::NoDatabasePath;
        outcome.message = kConnectionErrorText;
        return outcome;
    }
    if (!applyLogin(dm, paths, env, outcome)) return outcome;

    dm.IbConexaoNFe.setDatabaseName(databaseName);
    try {
        dm.IbConexaoNFe.connect();
    } catch (const std::exception& e) {
        outcome.kind = StartupOutcome::Kind::ConnectionFailed;
        outcome.message = kConnectionErrorText;
        outcome.detail = e.what();
        return outcome;
    }
    outcome.kind = StartupOutcome::Kind::Connected;
    return outcome;
}

} // namespace quiral::app
