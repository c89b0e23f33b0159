#include "core/installation_settings.h"

#include <system_error>

#include "core/ini_file.h"
#include "core/text_helpers.h"

namespace quiral {

FirebirdLogin readFirebirdLogin(const std::filesystem::path& installationFile,
                                const InstallationPaths::EnvLookup& env) {
    FirebirdLogin login;
    std::string user, password, charset;

    std::error_code ec;
    if (std::filesystem::is_regular_file(installationFile, ec)) {
        const IniFile ini(installationFile);
        user = Trim(ini.readString("FIREBIRD", "Usuario"));
        password = ini.readString("FIREBIRD", "Senha");
        charset = Trim(ini.readString("FIREBIRD", "Charset"));
        if (!password.empty() && accessibleByOthers(installationFile)) {
            const std::string name = installationFile.string();
            throw InstallationSettingsError(
                "O arquivo de instalação " + name +
                " guarda a senha do banco de dados e pode ser acessado por outros usuários. "
                "A senha não foi lida. Deixe o arquivo acessível somente ao seu dono "
                "(chmod 600 " + name + ").");
        }
    }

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
    const std::string value = UpperAscii(Trim(IniFile(installationFile).readString("NFE", "ImportarCompras")));
    return value == "SIM" || value == "1";
}

} // namespace quiral
