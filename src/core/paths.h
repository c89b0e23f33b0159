#pragma once

// Where the installation's files live. Every other module receives these paths (tests make
// their own); nothing else builds an installation path.

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace quiral {

// The process environment, as InstallationPaths::EnvLookup takes it.
std::optional<std::string> processEnvironment(std::string_view name);

struct InstallationPaths {
    std::filesystem::path settingsFile;      // Conf.ini: sections DADOS and NFE
    std::filesystem::path installationFile;  // instalacao.ini beside Conf.ini: database login
    std::filesystem::path registryFile;      // multiemp.db: the company registry
    std::filesystem::path csvFile;           // NFCe.csv: the summary grid's export
    // Where the company window's file dialogs start looking for databases.
    std::filesystem::path erpDatabaseFolder;  // the ERP databases ("C:\Program Files\NIVO\dados\")
    std::filesystem::path posDatabaseFolder;  // the point-of-sale databases ("C:\NIVOFRENTE\Database\")
    // The main window's size, position and column widths, per user (empty: not remembered).
    std::filesystem::path windowStateFile{};

    using EnvLookup = std::function<std::optional<std::string>(std::string_view name)>;
    // The fixed Windows places ("C:\Windows\Conf.ini", ...); the window state goes to the
    // user's %APPDATA%\NIVO\quiralxml.ini.
    static InstallationPaths windows(const EnvLookup& env = processEnvironment);
    // The per-user places of other systems: Conf.ini and instalacao.ini in
    // <config home>/nivo/, multiemp.db and NFCe.csv in <data home>/nivo/, the database folders
    // <data home>/nivo/dados/ and <data home>/nivofrente/Database/. The homes follow
    // XDG_CONFIG_HOME and XDG_DATA_HOME (ignored when empty or relative), else
    // ~/.config and ~/.local/share. The window state is <config home>/nivo/quiralxml.conf.
    static InstallationPaths xdg(const EnvLookup& env);
    // The places of the system the program runs on, from the process environment.
    static InstallationPaths forThisSystem();
};

// True when users other than the owner have any permission on the file (group or other
// bits), as ssh and .pgpass check before trusting a secret in it. Always false on Windows,
// whose files carry no such bits.
bool accessibleByOthers(const std::filesystem::path& file);

} // namespace quiral
