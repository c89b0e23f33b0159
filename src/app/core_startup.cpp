/*
 * Runs the ERP session's start-up without a window and reports the result as a StartupOutcome. The
 * version text is set first, so every outcome carries it. Then the registry file's presence picks
 * the branch. Both branches apply the installation login through applyLogin, which turns an
 * InstallationSettingsError into an InstallationRefused outcome. Only the settings branch names
 * the database and opens the connection; a failure there becomes ConnectionFailed, with the
 * client's text kept in detail.
 */
#include "app/core_startup.h"

#include <system_error>

#include "core/ini_file.h"
#include "core/installation_settings.h"
#include "core/text_helpers.h"
#include "core/version_text.h"

namespace quiral::app {
namespace {

// Installation login on both connections; a refusal becomes the outcome's message.
bool applyLogin(db::ErpSession& erp, const InstallationPaths& paths, const InstallationPaths::EnvLookup& env,
                StartupOutcome& outcome) {
    // Only InstallationSettingsError is caught; the caller's outcome is written only on a refusal,
    // and on success only the ERP connection's credentials change.
    try {
        const FirebirdLogin login = readFirebirdLogin(paths.installationFile, env);
        const db::Credentials credentials{login.user, login.password, login.charset};
        erp.connection().setCredentials(credentials);
        return true;
    } catch (const InstallationSettingsError& e) {
        outcome.kind = StartupOutcome::Kind::InstallationRefused;
        outcome.message = e.what();
        return false;
    }
}

} // namespace

StartupOutcome DataModuleCreate(db::ErpSession& erp, const InstallationPaths& paths,
                                const InstallationPaths::EnvLookup& env) {
    StartupOutcome outcome;
    outcome.versionText = fileVersionText();

    // The error_code overload does not throw on an unreadable path; it returns false, so the
    // settings branch runs.
    std::error_code ec;
    if (std::filesystem::exists(paths.registryFile, ec)) {
        // On a refusal applyLogin has already set the kind and message; on success the kind
        // becomes RegistryFound and nothing is connected here.
        if (applyLogin(erp, paths, env, outcome)) outcome.kind = StartupOutcome::Kind::RegistryFound;
        return outcome;
    }

    const IniFile settings(paths.settingsFile);
    // The connection is closed before the database name is replaced, so setDatabaseName and
    // connect below act on a closed connection.
    erp.connection().disconnect();
    const std::string databaseName = settings.readString("DADOS", "Caminho_Dados");
    // A blank or whitespace-only path stops here before any login is read, with the generic
    // connection text.
    if (trimText(databaseName).empty()) {
        outcome.kind = StartupOutcome::Kind::NoDatabasePath;
        outcome.message = kConnectionErrorText;
        return outcome;
    }
    if (!applyLogin(erp, paths, env, outcome)) return outcome;

    erp.connection().setDatabaseName(databaseName);
    try {
        erp.connection().connect();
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
