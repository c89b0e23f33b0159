// The command line refuses wrong input before any work: exit status 2, a message naming the
// input, and nothing written. Every command answers --help; a file without a document is
// said so.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "cli_runner.h"
#include "temp_dir.h"

namespace quiral {
namespace {

namespace fs = std::filesystem;
using test::CliResult;

// Reads the whole file in binary mode, so the snapshot compares exact bytes; a file that cannot be
// opened reads as an empty string rather than failing.
std::string readFile(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Every file below `root` with its content.
std::map<std::string, std::string> snapshot(const fs::path& root) {
    // Keys are paths relative to root, so two snapshots of the same tree compare equal;
    // directories and other non-regular entries get the "<pasta>" marker, so a newly created empty
    // folder also counts as a change.
    std::map<std::string, std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(root))
        files[fs::relative(entry.path(), root).string()] = entry.is_regular_file() ? readFile(entry.path()) : "<pasta>";
    return files;
}

// One refused invocation: the case name used in test listings, the command line, and a substring
// its output must contain.
struct BadInput {
    const char* name;
    std::string arguments;  // "@" stands for the test's folder
    const char* message;    // found in the output
};

// The case's name in test listings, not its bytes.
void PrintTo(const BadInput& c, std::ostream* out) { *out << c.name; }

// All cases share one temporary home built once per suite; a refused command must leave it
// untouched, so one case cannot change what the next one sees.
class CliInputs : public ::testing::TestWithParam<BadInput> {
protected:
    static void SetUpTestSuite() {
        home_ = new test::TempDir;
        // Conf.ini names an ERP database under a path the suite never creates; vazio.ini has no
        // [DADOS] section; xml/a.xml makes '@/xml' an existing folder; the config and data files
        // sit under the XDG folders that run() exports. The folder name holds a space and an
        // accented letter, so every case quotes its '@' paths.
        home_->write("Área de Trabalho/Conf.ini", "[DADOS]\nCaminho_Dados=/nao/existe/ERP.FDB\n[NFE]\nDATA_INI=01/05/2025\n");
        home_->write("Área de Trabalho/vazio.ini", "[NFE]\n");
        home_->write("Área de Trabalho/xml/a.xml", "<nada/>");
        home_->write("config/nivo/Conf.ini", "[NFE]\nDATA_INI=01/04/2025\n");
        home_->write("data/nivo/multiemp.db.txt", "");
    }
    static void TearDownTestSuite() {
        // Frees the shared home; resetting the pointer keeps a later suite setup from seeing a
        // dangling value.
        delete home_;
        home_ = nullptr;
    }
    static CliResult run(std::string arguments) {
        // Each '@' becomes the desktop folder of the temporary home, e.g. "'@/xml'" becomes
        // "'HOME/Área de Trabalho/xml'", with HOME being the TempDir path.
        for (std::size_t at; (at = arguments.find('@')) != std::string::npos;)
            arguments.replace(at, 1, home_->path().string() + "/Área de Trabalho");
        const std::string home = home_->path().string();
        // Points the program's XDG config and data folders into the temporary home, so they
        // resolve to the files created in SetUpTestSuite.
        return test::runCli(arguments, "XDG_CONFIG_HOME='" + home + "/config' XDG_DATA_HOME='" + home + "/data'");
    }
    static test::TempDir* home_;
};

// The static member needs this out-of-class definition; it stays null until SetUpTestSuite runs.
test::TempDir* CliInputs::home_ = nullptr;

// A valid June period; the leading and trailing spaces let it sit between other arguments, and
// using it keeps each case down to one wrong input.
const std::string kPeriod = " --from 01/06/2025 --to 30/06/2025 ";
const std::string kSettings = " --settings '@/Conf.ini' ";

// A refusal must exit with status 2, show the case's message, point to --help, and leave the tree
// exactly as it was.
TEST_P(CliInputs, AreRefusedBeforeAnyWork) {
    const BadInput& c = GetParam();
    // Taken before the run so that any file or folder the command creates or changes shows up in
    // the final comparison.
    const auto before = snapshot(home_->path());
    const CliResult r = run(c.arguments);
    EXPECT_EQ(r.status, 2) << r.out;
    EXPECT_NE(r.out.find(c.message), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("--help"), std::string::npos) << r.out;
    EXPECT_EQ(snapshot(home_->path()), before) << "something was written";
}

// The name generator returns BadInput::name, so every case name must be unique and made of
// letters, digits and underscores, as googletest requires of parameter names.
INSTANTIATE_TEST_SUITE_P(
    Cases, CliInputs,
    ::testing::Values(
        BadInput{"CompareFolderMissing", "compare --terminal 'CAIXA 01'" + kPeriod + kSettings + "'@/sem-pasta'",
                 "PASTA: pasta não encontrada: "},
        BadInput{"CompareFolderIsAFile", "compare --terminal 'CAIXA 01'" + kPeriod + kSettings + "'@/Conf.ini'",
                 "PASTA: não é uma pasta: "},
        BadInput{"CompareEndBeforeStart",
                 "compare --terminal 'CAIXA 01' --from 30/06/2025 --to 01/06/2025" + kSettings + "'@/xml'",
                 "Período inválido: o fim (--to 01/06/2025) é anterior ao início (--from 30/06/2025)"},
        BadInput{"CompareStartDoesNotParse",
                 "compare --terminal 'CAIXA 01' --from 31/02/2025 --to 30/06/2025" + kSettings + "'@/xml'",
                 "--from: data inválida: 31/02/2025 (use DD/MM/AAAA)"},
        BadInput{"CompareEndDoesNotParse",
                 "compare --terminal 'CAIXA 01' --from 01/06/2025 --to junho" + kSettings + "'@/xml'",
                 "--to: data inválida: junho"},
        BadInput{"CompareSettingsMissing",
                 "compare --terminal 'CAIXA 01'" + kPeriod + "--settings '@/Conf.ino' '@/xml'",
                 "--settings: arquivo não encontrado: "},
        BadInput{"CompareSettingsWithoutErp",
                 "compare --terminal 'CAIXA 01'" + kPeriod + "--settings '@/vazio.ini' '@/xml'",
                 "[DADOS] Caminho_Dados em "},
        BadInput{"ComparePdfWithAllTerminals",
                 "compare --all-terminals" + kPeriod + kSettings + "--pdf '@/r.pdf' '@/xml'",
                 "não pode ser usado com"},
        BadInput{"ComparePdfIntoAMissingFolder",
                 "compare --terminal 'CAIXA 01'" + kPeriod + kSettings + "--pdf '@/nada/r.pdf' '@/xml'",
                 "--pdf: a pasta do arquivo não existe: "},
        BadInput{"CompareWithoutTerminal", "compare" + kPeriod + kSettings + "'@/xml'",
                 "Falta uma destas opções: --terminal, --all-terminals"},
        BadInput{"CompareWithBothTerminalChoices",
                 "compare --terminal 'CAIXA 01' --all-terminals" + kPeriod + kSettings + "'@/xml'",
                 "Use só uma destas opções: --terminal, --all-terminals"},
        BadInput{"CompareWithoutPeriod", "compare --terminal 'CAIXA 01'" + kSettings + "'@/xml'", "Falta --from"},
        BadInput{"CompareUnknownOption", "compare --terminal 'CAIXA 01' --frobnicate" + kPeriod + "'@/xml'",
                 "Opção desconhecida: --frobnicate"},
        BadInput{"CompareUnknownFormat", "compare --terminal 'CAIXA 01' --format xml" + kPeriod + kSettings + "'@/xml'",
                 "--format: formato desconhecido: xml"},
        BadInput{"CompareOptionWithoutValue", "compare '@/xml' --terminal", "Falta o valor de --terminal"},
        BadInput{"SummaryFolderMissing", "summary '@/sem-pasta'", "PASTA: pasta não encontrada: "},
        BadInput{"SummaryCsvIntoAMissingFolder", "summary --csv '@/nada/NFCe.csv' '@/xml'",
                 "--csv: a pasta do arquivo não existe: "},
        BadInput{"SummaryTwoFolders", "summary '@/xml' '@/xml'", "Argumento a mais: "},
        BadInput{"GenEndBeforeStart", "gen --from 30/06/2025 --to 01/06/2025 '@/gerado'", "Período inválido"},
        BadInput{"GenNumberThatIsNot", "gen --seed abc '@/gerado'", "--seed: número inválido: abc"},
        BadInput{"GenUnknownKind", "gen --count nada=3 '@/gerado'", "--count: use TIPO=NUMERO"},
        BadInput{"DemoNegativeSales", "demo --sales -3 '@/demo'", "--sales"},
        BadInput{"TreeFileMissing", "tree '@/sem.xml'", "ARQUIVO: arquivo não encontrado: "},
        BadInput{"DumpFileMissing", "dump '@/xml/a.xml' '@/sem.xml'", "ARQUIVO: arquivo não encontrado: "},
        BadInput{"ImportFileMissing", "import --erp '@/ERP.FDB' '@/sem.xml'", "ARQUIVO: arquivo não encontrado: "},
        BadInput{"RegistryListWithoutRegistry", "registry list", "Cadastro de empresas não encontrado: "},
        BadInput{"RegistryAddWithoutName",
                 "registry add --file '@/Conf.ini' --nivo-ip 127.0.0.1 --nivo-db /x --frente-ip 127.0.0.1",
                 "Falta --razao"},
        BadInput{"RegistryAddWithABlankName",
                 "registry add --file '@/Conf.ini' --razao ' ' --nivo-ip h --nivo-db /x --frente-ip h",
                 "--razao: não pode ficar em branco"},
        BadInput{"RegistryWithoutAction", "registry", "Falta o comando"},
        BadInput{"UnknownCommand", "frobnicate", "Comando desconhecido: frobnicate"}),
    [](const ::testing::TestParamInfo<BadInput>& info) { return std::string(info.param.name); });

// Every command, and each action of registry, answers --help with its usage and status 0.
TEST(CliHelp, EveryCommandAnswersHelp) {
    // Each entry is a const char* converted to a std::string copy; "registry init", "registry add"
    // and "registry list" check that each action of registry answers --help on its own.
    for (const std::string command :
         {"summary", "compare", "dump", "gen", "demo", "demo-companies", "import", "tree", "registry",
          "registry init", "registry add", "registry list", "set-config-password"}) {
        SCOPED_TRACE(command);
        const CliResult r = test::runCli(command + " --help");
        EXPECT_EQ(r.status, 0) << r.out;
        // rfind at position 0 only matches at the start, so the usage line must be the first thing
        // printed.
        EXPECT_EQ(r.out.rfind("Uso: quiralxml-cli " + command, 0), 0u) << r.out;
        // The help is expected to use "Uso:" and contain no English "Usage" anywhere.
        EXPECT_EQ(r.out.find("Usage"), std::string::npos) << r.out;
    }
    // Beyond the prefix, compare's usage must spell out that --terminal and --all-terminals are
    // alternatives and that both dates are required.
    const CliResult compare = test::runCli("compare --help");
    EXPECT_NE(compare.out.find("compare (--terminal NOME | --all-terminals) --from DD/MM/AAAA --to DD/MM/AAAA"),
              std::string::npos)
        << compare.out;
}

// A file that holds no NF-e is said so, with status 1.
TEST(CliNoDocument, TreeAndDumpSaySoAndFail) {
    // A fresh folder for this test only; its file is well-formed XML without a document.
    test::TempDir dir;
    const std::string file = dir.write("vazio.xml", "<?xml version=\"1.0\"?><nada/>");
    for (const std::string command : {"tree", "dump"}) {
        SCOPED_TRACE(command);
        // The path is single-quoted for the shell, since TempDir paths may hold characters the
        // shell would split on.
        const CliResult r = test::runCli(command + " '" + file + "'");
        // Status 1 is separate from the usage status 2: the input is acceptable but holds nothing
        // to show.
        EXPECT_EQ(r.status, 1) << r.out;
        // The message starts with the file path as written on the command line, so the user can
        // tell which file was empty.
        EXPECT_NE(r.out.find(file + ": nenhuma NF-e no arquivo"), std::string::npos) << r.out;
    }
}

} // namespace
} // namespace quiral
