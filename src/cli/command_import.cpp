// quiralxml-cli import: the NF-e purchase import without a window. Prints each file's tree and
// the messages the window would show.

#include <ctime>
#include <filesystem>
#include <ostream>

#include "cli/command.h"
#include "core/format_settings.h"
#include "core/ini_file.h"
#include "core/installation_settings.h"
#include "core/paths.h"
#include "db/firebird.h"
#include "purchase_import/import_command.h"
#include "purchase_import/purchase_import.h"

namespace quiral::cli {
namespace {

constexpr const char* kUsage =
    "Uso: quiralxml-cli import [--erp BANCO] [--cad-barra] [--cad-relac] [--cad-trib] ARQUIVO...\n";

Date today() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday};
}

class PrintingUi : public purchase_import::ImportUi {
public:
    explicit PrintingUi(std::ostream& out, std::ostream& err) : out_(out), err_(err) {}
    void information(const std::string& text) override { out_ << "[Mensagem] " << text << "\n"; }
    void error(const std::string& text) override { err_ << "[Erro] " << text << "\n"; }
    void failure(const std::string& text) override { err_ << "[Falha] " << text << "\n"; }

private:
    std::ostream& out_;
    std::ostream& err_;
};

int runImport(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    std::string erp;
    purchase_import::ImportOptions options;
    std::vector<std::string> files;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a == "--erp") {
            if (i + 1 >= args.size()) {
                err << kUsage;
                return 2;
            }
            erp = args[++i];
        } else if (a == "--cad-barra") {
            options.registerByBarcode = true;
        } else if (a == "--cad-relac") {
            options.registerUnrelated = true;
        } else if (a == "--cad-trib") {
            options.registerAsTaxed = true;
        } else if (a.size() > 1 && a.starts_with("-")) {
            err << "Opção desconhecida: " << a << "\n" << kUsage;
            return 2;
        } else {
            files.push_back(a);
        }
    }
    if (files.empty()) {
        err << kUsage;
        return 2;
    }

    const InstallationPaths paths = InstallationPaths::forThisSystem();
    const IniFile settings(paths.settingsFile);
    if (erp.empty()) erp = settings.readString("DADOS", "Caminho_Dados");
    if (erp.empty()) {
        err << "Banco de dados do ERP não informado (--erp ou DADOS/Caminho_Dados em " << paths.settingsFile.string()
            << ")\n";
        return 2;
    }
    const FirebirdLogin login = readFirebirdLogin(paths.installationFile);
    db::Connection connection;
    connection.setCredentials(db::Credentials{login.user, login.password, login.charset});
    connection.setDatabaseName(erp);
    connection.connect();

    PrintingUi ui(out, err);
    purchase_import::PurchaseImport import(connection, ui, FormatSettings::fromEnvironment(), today);
    import.options = options;
    if (std::filesystem::exists(paths.settingsFile)) import.settings = settings;

    bool anyFailed = false;
    const bool finished = purchase_import::importFiles(
        import, files, [&](const std::string& name) { out << "== " << name << "\n"; },
        [&](purchase_import::FileOutcome outcome) {
            if (outcome != purchase_import::FileOutcome::Completed) anyFailed = true;
            if (outcome == purchase_import::FileOutcome::Invalid) return;
            for (const auto& line : import.tree.lines()) out << line << "\n";
        });
    connection.disconnect();
    if (!finished) return 1;
    return anyFailed ? 1 : 0;
}

const CommandRegistration registration{Command{
    "import",
    "import [--erp BANCO] [--cad-barra] [--cad-relac] [--cad-trib] ARQUIVO...",
    "importa NF-e de fornecedores (XML ou TXT) no livro de entradas do ERP, cadastrando fornecedor e produtos; "
    "mostra a árvore de cada documento e as mensagens",
    runImport,
}};

} // namespace
} // namespace quiral::cli
