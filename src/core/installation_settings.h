#pragma once

// Settings of the installation that do not belong in Conf.ini: the Firebird login used for
// every database. They live in their own file (InstallationPaths::installationFile):
//
//   [FIREBIRD]
//   Usuario=SYSDBA
//   Senha=...
//   Charset=WIN1252
//
//   [CONFIGURACAO]
//   SenhaHash=$argon2id$...     (the company window's configuration password, hashed)
//
// A file holding a password or a password hash must be readable by its owner only.

#include <filesystem>
#include <stdexcept>
#include <string>

#include "core/paths.h"

namespace quiral {

struct FirebirdLogin {
    std::string user = "SYSDBA";
    std::string password;  // never logged, shown or put into an error text
    std::string charset = "WIN1252";
};

// The installation file cannot be used (for instance a password in a file others can read).
class InstallationSettingsError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Reads the login from `installationFile`. Keys that are missing or empty there (or the whole
// file when it does not exist) fall back to the ISC_USER and ISC_PASSWORD environment
// variables, then to user SYSDBA, no password (enough for embedded databases) and WIN1252.
// Throws InstallationSettingsError when the file holds a password and users other than its
// owner have permissions on it.
FirebirdLogin readFirebirdLogin(const std::filesystem::path& installationFile,
                                const InstallationPaths::EnvLookup& env = processEnvironment);

// The salted hash of the company window's configuration password ([CONFIGURACAO] SenhaHash),
// or "" when none is set (or the file does not exist). Throws InstallationSettingsError when
// users other than the file's owner have permissions on it.
std::string readConfigPasswordHash(const std::filesystem::path& installationFile);
// Stores the hash, keeping every other line; the file (and its folder) are created when
// missing, and the file is left readable and writable by its owner only. Throws
// std::runtime_error when it cannot be written.
void writeConfigPasswordHash(const std::filesystem::path& installationFile, const std::string& hash);

} // namespace quiral
