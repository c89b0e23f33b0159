// quiralxml-cli dump: the fields of each NF-e document in some files.

#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "cli/cli_options.h"
#include "cli/command.h"
#include "nfe/document_list.h"
#include "nfe/nfe_dump.h"
#include "nfe/nfe_file_loader.h"

namespace quiral::cli {
namespace {

struct DumpOptions {
    bool all = false;
    std::vector<std::string> files;
};

// Each failing file sets the exit status to 1 and is skipped, so the remaining files are still
// dumped.
int runDump(const DumpOptions& o, std::ostream& out, std::ostream& err) {
    int status = 0;
    nfe::DocumentList documents;
    for (const std::string& file : o.files) {
        try {
            nfe::loadNfeFile(documents, file);
        } catch (const std::exception& e) {
            // A load exception reports the file and its reason, then moves on to the next file.
            err << "Arquivo NFe Inválido: " << file << ": " << e.what() << '\n';
            status = 1;
            continue;
        }
        // A file that loads but holds no document is also a failure.
        if (documents.count() == 0) {
            err << file << ": nenhuma NF-e no arquivo\n";
            status = 1;
            continue;
        }
        // A fresh document serves as the baseline: without --all, dumpFields shows only the fields
        // that differ from it.
        const nfe::NFe reference = documents.newDocument();
        for (int i = 0; i < documents.count(); ++i) {
            // Documents are numbered from 1 within each file's header line.
            out << "# document " << (i + 1) << " of " << file << '\n';
            nfe::dumpFields(out, documents.at(i).document, reference, o.all);
        }
    }
    return status;
}

CommandRun defineDump(CLI::App& app) {
    auto o = std::make_shared<DumpOptions>();
    app.add_flag("--all", o->all, "todos os campos, não só os que diferem de um documento novo");
    app.add_option("ARQUIVO", o->files, "arquivos NF-e (XML ou leiaute TXT)")
        ->required()
        ->type_name(kFileValue)
        ->check(existingFile());
    return [o](std::ostream& out, std::ostream& err) { return runDump(*o, out, err); };
}

const CommandRegistration registration{Command{
    "dump",
    "mostra os campos de cada documento NF-e dos arquivos (só os que diferem de um documento novo; --all: todos)",
    defineDump}};

} // namespace
} // namespace quiral::cli
