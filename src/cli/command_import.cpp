// quiralxml-cli import: the NF-e purchase import without a window. Prints each file's tree and
// the messages the window would show.

#include <chrono>
#include <ctime>
#include <filesystem>
#include <memory>
#include <ostream>

#include "cli/cli_options.h"
#include "cli/command.h"
#include "core/format_settings.h"
#include "core/ini_file.h"
#include "core/operation_error.h"
#include "core/installation_settings.h"
#include "core/paths.h"
#include "db/firebird.h"
#include "purchase_import/import_authenticity.h"
#include "purchase_import/import_command.h"
#include "purchase_import/purchase_import.h"
#include "registry/erp_choice.h"

namespace quiral::cli {
namespace {

// Today's local date, built with POSIX localtime_r. It is passed as a function, so PurchaseImport
// asks for it when it needs it.
Date today() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday};
}

// Messages and notes go to out, while errors, failures and authenticity notes go to err. Each line
// carries a bracketed Portuguese tag.
class PrintingUi : public purchase_import::ImportUi {
public:
    explicit PrintingUi(std::ostream& out, std::ostream& err) : out_(out), err_(err) {}
    void information(const std::string& text) override { out_ << "[Mensagem] " << text << "\n"; }
    void error(const std::string& text) override { err_ << "[Erro] " << text << "\n"; }
    void failure(const std::string& text) override { err_ << "[Falha] " << text << "\n"; }
    void note(const std::string& text) override { out_ << "[Aviso] " << text << "\n"; }
    // Beside the messages and the tree, which keep their lines.
    void authenticityNote(const std::string& text) override { err_ << "[Autenticidade] " << text << "\n"; }
    // Nobody to ask: without --aceitar-nao-autenticados such a document is refused, and the
    // refusal (a message) says so.
    bool acceptUnauthentic(const std::string& fileName, const nfe::DocumentAuthenticity& document) override {
        // The answer is always false. The printed text names the flag, which sets
        // options.acceptUnauthentic, for importing such a document anyway.
        err_ << "[Erro] " << purchase_import::unauthenticText(fileName, document)
             << " Para importá-lo mesmo assim, use --aceitar-nao-autenticados.\n";
        return false;
    }

private:
    std::ostream& out_;
    std::ostream& err_;
};

// erp and company come from --erp and --empresa; the flags write straight into the import options
// that runImport copies.
struct ImportCommandOptions {
    std::string erp;
    std::string company;
    purchase_import::ImportOptions options;
    std::vector<std::string> files;
};

int runImport(const ImportCommandOptions& o, std::ostream& out, std::ostream& err) {
    const InstallationPaths paths = InstallationPaths::forThisSystem();
    const IniFile settings(paths.settingsFile);
    std::string erp = o.erp;
    // An explicit --erp wins. Otherwise the database is chosen from the company registry or the
    // settings file, and a choice failure becomes a usage error.
    if (erp.empty()) {
        // As the window chooses it: the company registry, or the settings file without one.
        try {
            erp = registry::chooseErpDatabase(paths, o.company);
        } catch (const registry::ErpChoiceError& e) {
            throw UsageError(e.what());
        }
    }
    const FirebirdLogin login = readFirebirdLogin(paths.installationFile);
    db::Connection connection;
    connection.setCredentials(db::Credentials{login.user, login.password, login.charset});
    connection.setDatabaseName(erp);
    // A connection failure prints the headline and the reason, returns 1, and imports nothing.
    try {
        connection.connect();
    } catch (const std::exception& e) {
        // What was being done and on which database, in Portuguese; the client's text follows.
        err << operationMessage(db::connectingHeadline(erp), reasonOf(e)) << "\n";
        return 1;
    }

    PrintingUi ui(out, err);
    purchase_import::PurchaseImport import(connection, ui, FormatSettings::fromEnvironment(), today);
    import.options = o.options;
    import.commitInterval = std::chrono::seconds(1);
    // Only when the settings file exists is each accepted document number stored under [NFE]
    // NDOC_XML. The lambda holds settings by reference, and settings lives until runImport
    // returns.
    if (std::filesystem::exists(paths.settingsFile))
        import.documentAccepted = [&settings](const std::string& ndoc) { settings.writeString("NFE", "NDOC_XML", ndoc); };

    bool anyFailed = false;
    const bool finished = purchase_import::importFiles(
        import, o.files, [&](const std::string& name) { out << "== " << name << "\n"; },
        [&](purchase_import::FileOutcome outcome, const purchase_import::DocumentTree& tree) {
            // Any outcome other than Completed makes the exit status 1.
            if (outcome != purchase_import::FileOutcome::Completed) anyFailed = true;
            if (outcome == purchase_import::FileOutcome::NoDocument) err << "[Erro] nenhuma NF-e no arquivo\n";
            // Invalid and NoDocument files print no tree; the other outcomes print theirs line by
            // line.
            if (outcome == purchase_import::FileOutcome::Invalid || outcome == purchase_import::FileOutcome::NoDocument)
                return;
            for (const auto& line : tree.lines()) out << line << "\n";
        });
    connection.disconnect();
    // An unfinished run gives 1, as does any file that did not complete.
    if (!finished) return 1;
    return anyFailed ? 1 : 0;
}

CommandRun defineImport(CLI::App& app) {
    auto o = std::make_shared<ImportCommandOptions>();
    // --erp takes precedence over --empresa when both are given.
    app.add_option("--erp", o->erp,
                   "banco ERP, acima de --empresa (padrão: o da empresa do cadastro de empresas, ou [DADOS] "
                   "Caminho_Dados da configuração sem cadastro)")
        ->type_name(kDatabaseValue);
    app.add_option("--empresa", o->company,
                   "empresa do cadastro de empresas: seu número (registry list) ou nome; dispensável com uma só")
        ->type_name("EMPRESA");
    app.add_flag("--cad-barra", o->options.registerByBarcode, "cadastra o produto localizado pelo código de barra");
    app.add_flag("--cad-relac", o->options.registerUnrelated,
                 "cadastra o produto não relacionado pelo código do fornecedor");
    app.add_flag("--cad-trib", o->options.registerAsTaxed, "cadastra todo produto novo como tributado");
    app.add_flag("--aceitar-nao-autenticados", o->options.acceptUnauthentic,
                 "importa também o documento alterado após a assinatura, com assinatura inválida ou com o "
                 "protocolo de outro documento (sem a opção, o arquivo é recusado e nada dele é gravado)");
    app.add_option("ARQUIVO", o->files, "arquivos NF-e (XML ou leiaute TXT)")
        ->required()
        ->type_name(kFileValue)
        ->check(existingFile());
    return [o](std::ostream& out, std::ostream& err) { return runImport(*o, out, err); };
}

const CommandRegistration registration{Command{
    "import",
    "importa NF-e de fornecedores (XML ou TXT) no livro de entradas do ERP, cadastrando fornecedor e produtos; "
    "mostra a árvore de cada documento e as mensagens",
    defineImport}};

} // namespace
} // namespace quiral::cli
