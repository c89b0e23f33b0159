/*
 * Reads the Firebird login, the purchase-import switch and the configuration password hash from
 * the installation INI file, and writes the hash back. Each reader first checks that the path is a
 * regular file and gives its defaults when it is not. A reader that finds a non-empty password or
 * hash refuses it with InstallationSettingsError when group or other permission bits are set. The
 * writer narrows the process umask around the write, then sets the file to owner read and write.
 */
#include "core/installation_settings.h"

#include <system_error>

#ifndef _WIN32
#include <sys/stat.h>
#endif

#include "core/ini_file.h"
#include "core/text_helpers.h"

namespace quiral {
namespace {

constexpr const char* kConfigSection = "CONFIGURACAO";
constexpr const char* kConfigHashKey = "SenhaHash";

// The message names the file and what kind of secret it holds, never the secret itself.
std::string refusedMessage(const std::filesystem::path& file, const char* what) {
    const std::string name = file.string();
    return "O arquivo de instalação " + name + " guarda " + what +
           " e pode ser acessado por outros usuários. A senha não foi lida. Deixe o arquivo acessível "
           "somente ao seu dono (chmod 600 " + name + ").";
}

} // namespace

FirebirdLogin readFirebirdLogin(const std::filesystem::path& installationFile,
                                const InstallationPaths::EnvLookup& env) {
    FirebirdLogin login;
    std::string user, password, charset;

    std::error_code ec;
    // With the error_code overload a failed check (for instance a folder that cannot be searched)
    // returns false instead of throwing, so the file counts as absent and the environment fallback
    // applies.
    if (std::filesystem::is_regular_file(installationFile, ec)) {
        const IniFile ini(installationFile);
        user = trimText(ini.readString("FIREBIRD", "Usuario"));
        // The password is not trimmed: leading or trailing spaces stay part of it, while user and
        // charset are trimmed.
        password = ini.readString("FIREBIRD", "Senha");
        charset = trimText(ini.readString("FIREBIRD", "Charset"));
        // Checked only when a password is present: a file open to others that holds just the user
        // and charset is still accepted.
        if (!password.empty() && accessibleByOthers(installationFile))
            throw InstallationSettingsError(refusedMessage(installationFile, "a senha do banco de dados"));
    }

    // Only user and password fall back to ISC_USER and ISC_PASSWORD; when these are empty too, the
    // struct's defaults SYSDBA and WIN1252 stay in place.
    if (user.empty()) user = env("ISC_USER").value_or("");
    if (password.empty()) password = env("ISC_PASSWORD").value_or("");
    if (!user.empty()) login.user = user;
    login.password = password;
    if (!charset.empty()) login.charset = charset;
    return login;
}

bool purchaseImportEnabled(const std::filesystem::path& installationFile) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(installationFile, ec)) return false;
    // The value is trimmed and upper-cased before comparing, so " sim " enables the import, while
    // "S", "true" or a missing key disable it.
    const std::string value = upperAscii(trimText(IniFile(installationFile).readString("NFE", "ImportarCompras")));
    return value == "SIM" || value == "1";
}

std::string readConfigPasswordHash(const std::filesystem::path& installationFile) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(installationFile, ec)) return {};
    // Trimmed, so stray spaces around the stored hash do not reach the verifier.
    const std::string hash = std::string(trimText(IniFile(installationFile).readString(kConfigSection, kConfigHashKey)));
    if (!hash.empty() && accessibleByOthers(installationFile))
        throw InstallationSettingsError(refusedMessage(installationFile, "a senha de configuração"));
    return hash;
}

void writeConfigPasswordHash(const std::filesystem::path& installationFile, const std::string& hash) {
    std::error_code ec;
    // A folder that cannot be created is ignored here; the failure then surfaces from writeString
    // as OperationError.
    std::filesystem::create_directories(installationFile.parent_path(), ec);
#ifndef _WIN32
    // The file is written whole and renamed into place: the new file must never be readable
    // by others, not even for a moment (it may hold the database password too).
    const mode_t previous = ::umask(077);
    // The catch restores the previous umask before rethrowing, so a failed write does not leave
    // the process creating files with 077.
    try {
        IniFile(installationFile).writeString(kConfigSection, kConfigHashKey, hash);
    } catch (...) {
        ::umask(previous);
        throw;
    }
    ::umask(previous);
    // Replacing the mode also narrows a file that already existed with wider permissions; a
    // failure here is ignored through ec.
    std::filesystem::permissions(installationFile,
                                 std::filesystem::perms::owner_read | std::filesystem::perms::owner_write,
                                 std::filesystem::perm_options::replace, ec);
#else
    // No permission bits are set on Windows, where accessibleByOthers always answers false.
    IniFile(installationFile).writeString(kConfigSection, kConfigHashKey, hash);
#endif
}

} // namespace quiral
