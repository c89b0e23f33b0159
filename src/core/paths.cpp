/*
 * Builds the installation paths: fixed drive paths on Windows, per-user XDG folders elsewhere. The
 * environment is read through the EnvLookup passed in, so tests can supply their own. It also
 * holds the real environment lookup and the owner-only permission check used before reading
 * secrets.
 */
#include "core/paths.h"

#include <cstdlib>
#include <string>

#ifndef _WIN32
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace quiral {
namespace {

std::optional<std::filesystem::path> absoluteDir(const std::optional<std::string>& value) {
    // Unset, empty or relative values give nullopt so the caller falls back; "nivo" alone is
    // ignored.
    if (!value || value->empty()) return std::nullopt;
    std::filesystem::path p(*value);
    if (!p.is_absolute()) return std::nullopt;
    return p;
}

std::filesystem::path homeDir(const InstallationPaths::EnvLookup& env) {
    // HOME when absolute, then the account's home from the password database when it starts with
    // '/', then the temporary folder.
    if (auto home = absoluteDir(env("HOME"))) return *home;
#ifndef _WIN32
    if (const passwd* pw = getpwuid(getuid()); pw && pw->pw_dir && pw->pw_dir[0] == '/')
        return pw->pw_dir;
#endif
    return std::filesystem::temp_directory_path();
}

} // namespace

InstallationPaths InstallationPaths::windows(const EnvLookup& env) {
    // The entries follow the struct's field order; windowStateFile stays empty, meaning not
    // remembered, unless APPDATA is set.
    InstallationPaths paths{
        std::filesystem::path("C:\\Windows\\Conf.ini"),
        std::filesystem::path("C:\\Windows\\instalacao.ini"),
        std::filesystem::path("C:\\Program Files\\NIVO\\multiemp.db"),
        std::filesystem::path("C:\\Program Files\\Nivo\\NFCe.csv"),
        std::filesystem::path("C:\\Program Files\\NIVO\\dados\\"),
        std::filesystem::path("C:\\NIVOFRENTE\\Database\\"),
    };
    // Built as text: on other systems a path would not take "\\" as a separator.
    if (const auto appData = env("APPDATA"); appData && !appData->empty())
        paths.windowStateFile = std::filesystem::path(*appData + "\\NIVO\\quiralxml.ini");
    return paths;
}

InstallationPaths InstallationPaths::xdg(const EnvLookup& env) {
    std::optional<std::filesystem::path> config = absoluteDir(env("XDG_CONFIG_HOME"));
    std::optional<std::filesystem::path> data = absoluteDir(env("XDG_DATA_HOME"));
    // The home is looked up only when at least one of the two XDG variables is unusable.
    if (!config || !data) {
        const std::filesystem::path home = homeDir(env);
        if (!config) config = home / ".config";
        if (!data) data = home / ".local" / "share";
    }
    const std::filesystem::path configDir = *config / "nivo";
    const std::filesystem::path dataDir = *data / "nivo";
    // Appending "" leaves a trailing separator on the two database folders, as the Windows folders
    // have.
    return {configDir / "Conf.ini", configDir / "instalacao.ini", dataDir / "multiemp.db",
            dataDir / "NFCe.csv", dataDir / "dados" / "", *data / "nivofrente" / "Database" / "",
            configDir / "quiralxml.conf"};
}

InstallationPaths InstallationPaths::forThisSystem() {
#ifdef _WIN32
    return windows();
#else
    return xdg(processEnvironment);
#endif
}

std::optional<std::string> processEnvironment(std::string_view name) {
    // The value is copied at once; a variable set to empty comes back as "", which absoluteDir
    // treats like unset.
    const char* value = std::getenv(std::string(name).c_str());
    if (!value) return std::nullopt;
    return std::string(value);
}

bool accessibleByOthers(const std::filesystem::path& file) {
#ifdef _WIN32
    (void)file;
    return false;
#else
    struct stat st {};
    // A file that cannot be stat'ed, missing for instance, counts as not accessible to others.
    if (::stat(file.c_str(), &st) != 0) return false;
    // Mode 0640 has a group bit and gives true; 0600 gives false.
    return (st.st_mode & (S_IRWXG | S_IRWXO)) != 0;
#endif
}

} // namespace quiral
