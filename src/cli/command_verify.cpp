// quiralxml-cli verify: the authenticity verdict of every document in some files and folders.

#include <filesystem>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "cli/cli_options.h"
#include "cli/command.h"
#include "cli/json_report.h"
#include "cli/report_printer.h"
#include "nfe/authenticity.h"
#include "reconcile/xml_folder.h"

namespace quiral::cli {
namespace {

struct VerifyOptions {
    std::vector<std::string> inputs;
    OutputFormat format = OutputFormat::Text;
};

// The files named, a folder giving its "*.xml" files in name order.
std::vector<std::filesystem::path> filesOf(const std::vector<std::string>& inputs) {
    std::vector<std::filesystem::path> files;
    for (const std::string& input : inputs) {
        const auto path = utf8Path(input);
        std::error_code error;
        if (!std::filesystem::is_directory(path, error)) {
            files.push_back(path);
            continue;
        }
        const auto listed = reconcile::listXmlFiles(path);
        if (!listed) throw UsageError("Não foi possível ler a pasta: " + input);
        files.insert(files.end(), listed->begin(), listed->end());
    }
    return files;
}

int runVerify(const VerifyOptions& o, std::ostream& out, std::ostream& err) {
    const auto files = filesOf(o.inputs);
    const nfe::AuthenticityChecker checker;
    std::vector<FileAuthenticity> checked;
    bool unreadable = false;
    for (const auto& file : files) {
        FileAuthenticity entry{reconcile::displayFromPath(file), {}};
        try {
            entry.documents = checker.checkFile(reconcile::utf8FromPath(file));
        } catch (const std::exception& e) {
            err << e.what() << "\n";
            unreadable = true;
            continue;
        }
        checked.push_back(std::move(entry));
    }

    int documents = 0, valid = 0;
    for (const auto& file : checked)
        for (const auto& document : file.documents) {
            ++documents;
            valid += document.valid();
        }
    if (o.format == OutputFormat::Json) {
        printJson(verifyJson(checked), out);
    } else {
        out << '[' << kAuthenticitySection << "]\n";
        for (const auto& file : checked)
            for (const auto& document : file.documents) printAuthenticityLine(file.name, document, out);
    }
    err << documents << " documento(s), " << valid << " com assinatura válida (" << nfe::kSignatureScopeNote
        << ")\n";
    return unreadable || valid != documents ? 1 : 0;
}

CommandRun defineVerify(CLI::App& app) {
    auto o = std::make_shared<VerifyOptions>();
    addFormatOption(app, o->format);
    app.add_option("CAMINHO", o->inputs, "arquivos NF-e (XML ou leiaute TXT) e pastas de XMLs")
        ->required()
        ->type_name(kPathValue)
        ->check(CLI::Validator(
            [](std::string& value) -> std::string {
                std::error_code error;
                return std::filesystem::exists(utf8Path(value), error) ? std::string()
                                                                       : "arquivo ou pasta não encontrado: " + value;
            },
            "", "arquivo ou pasta existente"));
    return [o](std::ostream& out, std::ostream& err) { return runVerify(*o, out, err); };
}

const CommandRegistration registration{Command{
    "verify",
    "confere a assinatura, o protocolo e a chave de acesso de cada documento dos arquivos e pastas: uma "
    "linha por documento, ARQUIVO;VEREDITO[;DETALHE] (assinatura conferida com o certificado do próprio "
    "documento); sai com 0 quando todos são válidos, 1 se não",
    defineVerify}};

} // namespace
} // namespace quiral::cli
