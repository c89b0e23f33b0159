#pragma once

// Start-up of the program without any window: builds the version text, reads the
// installation's login and connects the ERP database, and says what the shell must show.

#include <string>

#include "db/erp_session.h"
#include "core/paths.h"

namespace quiral::app {

inline constexpr const char* kApplicationTitle = "Quiral XML NIVO NFC-e";
inline constexpr const char* kConnectionErrorText = "Não foi possível conectar no Banco!";
inline constexpr const char* kConnectionErrorCaption = "::: ERRO 001 :::";

struct StartupOutcome {
    enum class Kind {
        Connected,            // settings branch: the ERP connection is open; open the main window
        RegistryFound,        // the company registry exists: the company window takes over
        NoDatabasePath,       // "Caminho_Dados" empty or missing: nothing was tried
        ConnectionFailed,     // the ERP database did not open
        InstallationRefused,  // the installation file cannot be used (message says why)
    };
    Kind kind = Kind::NoDatabasePath;
    std::string versionText;  // for the main window's title
    std::string message;      // the box text when the program must end
    std::string detail;       // the Firebird client's error text of a failed connection
    bool ok() const { return kind == Kind::Connected; }
};

// The ERP session's start: version text, login of the installation (which the point-of-sale
// sessions take from the ERP connection), then either the registry branch (the registry file
// exists; the settings file is not read) or the settings branch ("DADOS"/"Caminho_Dados"
// becomes the ERP connection's database name and the connection is opened). Never throws;
// the settings file is only read.
StartupOutcome DataModuleCreate(db::ErpSession& erp, const InstallationPaths& paths,
                                const InstallationPaths::EnvLookup& env = processEnvironment);

} // namespace quiral::app
