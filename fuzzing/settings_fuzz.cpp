// The settings file (Conf.ini) and the installation file (instalacao.ini) read from any bytes,
// and a write into them: a write must give back its value and leave the other keys as they read.
#include <sys/stat.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "core/ini_file.h"
#include "core/installation_settings.h"
#include "fuzz_input.h"

namespace {

void check(bool condition) {
    if (!condition) std::abort();
}

std::optional<std::string> noEnvironment(std::string_view) { return std::nullopt; }

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const quiral::fuzz::ScratchFile file("ini");
    const auto& path = file.write(quiral::fuzz::asText(data, size));
    const quiral::IniFile ini(path);

    const std::string database = ini.readString("DADOS", "Caminho_Dados");
    const std::string folder = ini.readString("NFE", "CAMINHOIMP_NFCe");
    ini.readString("NFE", "DATA_INI");
    ini.readString("NFE", "DATA_FIN");

    // The installation file: refused only when it holds a password that others may read.
    ::chmod(path.c_str(), 0600);
    const quiral::FirebirdLogin login = quiral::readFirebirdLogin(path, noEnvironment);
    check(!login.user.empty());
    ::chmod(path.c_str(), 0644);
    bool refused = false;
    try {
        quiral::readFirebirdLogin(path, noEnvironment);
    } catch (const quiral::InstallationSettingsError&) {
        refused = true;
    }
    check(refused == !login.password.empty());

    const std::string value = "01/02/2026 São";
    ini.writeString("nfe", "data_ini", value);
    check(ini.readString("NFE", "DATA_INI") == value);
    check(ini.readString("DADOS", "Caminho_Dados") == database);
    check(ini.readString("NFE", "CAMINHOIMP_NFCe") == folder);
    return 0;
}
