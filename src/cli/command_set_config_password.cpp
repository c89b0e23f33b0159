// quiralxml-cli set-config-password: stores the company window's configuration password, as a
// salted hash, in the installation file.

#include <cstdio>
#include <filesystem>
#include <iostream>
#include <memory>
#include <string>

#ifndef _WIN32
#include <termios.h>
#include <unistd.h>
#endif

#include "cli/cli_options.h"
#include "cli/command.h"
#include "core/installation_settings.h"
#include "core/paths.h"
#include "registry/config_password.h"

namespace quiral::cli {
namespace {

// One line of standard input; without echo when it is a terminal.
bool readSecretLine(const char* prompt, std::string& line, std::ostream& err) {
#ifndef _WIN32
    const bool terminal = ::isatty(STDIN_FILENO) == 1;
    termios saved{};
    if (terminal) {
        err << prompt << std::flush;
        ::tcgetattr(STDIN_FILENO, &saved);
        termios quiet = saved;
        quiet.c_lflag &= static_cast<tcflag_t>(~ECHO);
        ::tcsetattr(STDIN_FILENO, TCSAFLUSH, &quiet);
    }
    const bool ok = static_cast<bool>(std::getline(std::cin, line));
    if (terminal) {
        ::tcsetattr(STDIN_FILENO, TCSAFLUSH, &saved);
        err << "\n";
    }
    return ok;
#else
    err << prompt << std::flush;
    return static_cast<bool>(std::getline(std::cin, line));
#endif
}

int runSetConfigPassword(const std::filesystem::path& file, std::ostream& out, std::ostream& err) {
    std::string first, second;
    if (!readSecretLine("Senha de configuração: ", first, err) ||
        !readSecretLine("Repita a senha de configuração: ", second, err)) {
        err << "Senha não informada.\n";
        return 1;
    }
    if (first != second) {
        err << "As senhas não conferem. Nada foi gravado.\n";
        return 1;
    }
    const std::string hash = registry::hashConfigPassword(first);
    writeConfigPasswordHash(file, hash);
    out << "Senha de configuração gravada em " << file.string() << "\n";
    return 0;
}

CommandRun defineSetConfigPassword(CLI::App& app) {
    auto file = std::make_shared<std::string>();
    app.add_option("--file", *file, "o arquivo da instalação (padrão: instalacao.ini do usuário; criado se faltar)")
        ->type_name(kFileValue);
    return [file](std::ostream& out, std::ostream& err) {
        const std::filesystem::path path =
            file->empty() ? InstallationPaths::forThisSystem().installationFile : utf8Path(*file);
        return runSetConfigPassword(path, out, err);
    };
}

const CommandRegistration registration{Command{
    "set-config-password",
    "define a senha de configuração da janela de empresas (pede duas vezes; grava só o hash)",
    defineSetConfigPassword}};

} // namespace
} // namespace quiral::cli
