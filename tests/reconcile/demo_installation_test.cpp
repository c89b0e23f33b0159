// The demo installations are built beside their folder and put in place whole: into folders
// with accents, over an earlier demo, and never half-made when something fails.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "core/ini_file.h"
#include "core/operation_error.h"
#include "core/path_text.h"
#include "datagen/demo_installation.h"
#include "db/firebird.h"
#include "temp_dir.h"

namespace quiral::datagen {
namespace {

namespace fs = std::filesystem;

// Counts only the direct entries of the folder, not the entries below them. The tests use it to
// prove that nothing was left beside the installation. std::filesystem throws if the folder does
// not exist.
std::size_t entries(const fs::path& folder) {
    return static_cast<std::size_t>(std::distance(fs::directory_iterator(folder), {}));
}

// Every test starts from the same seed, sales per terminal and date, and only the folder changes.
// 30 sales is above the minimum of 14 that the second test's message states.
DemoOptions optionsFor(const fs::path& dir) {
    DemoOptions options;
    options.dir = dir;
    options.seed = 3;
    options.salesPerTerminal = 30;
    options.today = {2025, 1, 15};
    return options;
}

// The parent holds nothing before the build, so any build folder left beside the installation
// would show up as a second entry.
TEST(DemoInstallation, IsMadeInAFolderWithAccentsAndNamesItsFinalPlaces) {
    test::TempDir temp;
    // The terminals' ENDERECO holds 80 characters: the folder's path stays short.
    const fs::path parent = temp.path() / pathFromUtf8("Área de Trabalho");
    // The accented names go through pathFromUtf8. The settings and the database hold UTF-8 text,
    // which is compared against utf8FromPath of the same paths.
    const DemoOptions options = optionsFor(parent / pathFromUtf8("São João"));
    const DemoInstallation demo = createDemoInstallation(options);

    EXPECT_EQ(entries(parent), 1u) << "nothing but the installation beside it";
    const IniFile settings(demo.settingsFile);
    // The settings must name the final folder, not wherever the installation was built before
    // being put in place.
    EXPECT_EQ(settings.readString("DADOS", "Caminho_Dados"), utf8FromPath(options.dir / "data" / "nivo" / "ERP.FDB"));
    // The NFC-e print folder is stored with a trailing slash, unlike the database path above.
    EXPECT_EQ(settings.readString("NFE", "CAMINHOIMP_NFCe"), utf8FromPath(options.dir / "xml") + "/");
    EXPECT_TRUE(fs::is_regular_file(options.dir / "config" / "nivo" / "instalacao.ini"));
    EXPECT_FALSE(fs::is_empty(demo.xmlFolder));

    // Opening the database at the path the settings give proves the file works where it ended up.
    db::Connection erp;
    erp.setDatabaseName(settings.readString("DADOS", "Caminho_Dados"));
    erp.connect();
    db::Transaction t(erp);
    db::Query q(t);
    q.setSql("select ENDERECO from TERMINAL order by NREG");
    int terminals = 0;
    // The counter advances with each row, so after the loop it holds the number of terminals read.
    for (q.open(); !q.eof(); q.next(), ++terminals) {
        const std::string address = q.field("ENDERECO").asString();
        SCOPED_TRACE(address);
        // rfind(prefix, 0) == 0 is a starts-with test: each terminal's address must lie under the
        // final data/nivo folder.
        EXPECT_EQ(address.rfind(utf8FromPath(options.dir / "data" / "nivo") + "/", 0), 0u);
        EXPECT_TRUE(fs::is_regular_file(pathFromUtf8(address)));
    }
    EXPECT_EQ(terminals, 3);
}

TEST(DemoInstallation, AFailedBuildLeavesNothingAndTheRetryWorks) {
    test::TempDir temp;
    const fs::path dir = temp.path() / "demo";

    // Too few sales for the cases the demo plants: refused before anything is made, in words
    // about what the user asked.
    DemoOptions few = optionsFor(dir);
    // 5 is below the minimum of 14, so the options are refused before any folder is made, as the
    // empty temp folder below shows.
    few.salesPerTerminal = 5;
    try {
        createDemoInstallation(few);
        FAIL() << "no error";
    } catch (const InvalidInput& e) {
        EXPECT_EQ(std::string(e.what()),
                  "Número de vendas por terminal pequeno demais para a demonstração: 5 (o mínimo é 14)");
        EXPECT_EQ(e.field(), "sales");
    }
    EXPECT_EQ(entries(temp.path()), 0u);

    // A database that cannot be made half-way through.
    DemoOptions broken = optionsFor(dir);
    // An unknown charset lets the build start and then fail while creating the database, which is
    // the half-made case.
    broken.credentials.charset = "NAO_EXISTE";
    try {
        createDemoInstallation(broken);
        FAIL() << "no error";
    } catch (const OperationError& e) {
        // Only the prefix is fixed: it names the requested folder, and the cause from the database
        // follows after ": ".
        EXPECT_EQ(std::string(e.what()).rfind("Não foi possível criar a instalação de demonstração em " + dir.string() + ": ", 0),
                  0u)
            << e.what();
    }
    EXPECT_EQ(entries(temp.path()), 0u) << "no half-made folder";

    // The same folder is retried with good options. It succeeds only because the failures above
    // left nothing at dir.
    EXPECT_NO_THROW(createDemoInstallation(optionsFor(dir)));
    EXPECT_TRUE(fs::is_regular_file(dir / "data" / "nivo" / "ERP.FDB"));
}

TEST(DemoInstallation, ReplacesOnlyItsOwnFoldersAndRefusesAFile) {
    test::TempDir temp;
    const fs::path dir = temp.path() / "demo";
    // Plants a user file at the top of the demo and a stale XML inside its xml folder, so the
    // replace below shows which of the two it keeps.
    createDemoInstallation(optionsFor(dir));
    std::ofstream(dir / "anotacoes.txt") << "do usuário";
    std::ofstream(dir / "xml" / "velho.xml") << "<velho/>";

    try {
        // Without replace, an existing demo is refused. The catch takes std::runtime_error, so any
        // error derived from it matches.
        createDemoInstallation(optionsFor(dir));
        FAIL() << "no error";
    } catch (const std::runtime_error& e) {
        EXPECT_EQ(std::string(e.what()), "Já existe uma instalação de demonstração em " + dir.string());
    }
    DemoOptions again = optionsFor(dir);
    // With replace, the checks below show that the xml folder is swapped whole, dropping
    // velho.xml, while the top-level anotacoes.txt stays.
    again.replace = true;
    createDemoInstallation(again);
    EXPECT_TRUE(fs::exists(dir / "anotacoes.txt"));
    EXPECT_FALSE(fs::exists(dir / "xml" / "velho.xml"));
    EXPECT_TRUE(fs::is_regular_file(dir / "data" / "nivo" / "ERP.FDB"));
    // One entry means the demo alone. The replacement leaves no build or old copy beside it, and
    // arquivo is made only later.
    EXPECT_EQ(entries(temp.path()), 1u);

    const fs::path file = temp.path() / "arquivo";
    std::ofstream(file) << "x";
    try {
        // A plain file where the folder should go is refused with its own message, not replaced.
        createDemoInstallation(optionsFor(file));
        FAIL() << "no error";
    } catch (const OperationError& e) {
        EXPECT_EQ(std::string(e.what()), "Não foi possível criar a pasta " + file.string() +
                                             ": já existe um arquivo com este nome");
    }
    try {
        // A path through a file fails in the operating system. Its error text, "Not a directory",
        // is appended after the translated reason.
        createDemoInstallation(optionsFor(file / "demo"));
        FAIL() << "no error";
    } catch (const OperationError& e) {
        EXPECT_EQ(std::string(e.what()), "Não foi possível criar a pasta " + (file / "demo").string() +
                                             ": parte do caminho não é uma pasta (Not a directory)");
    }
}

} // namespace
} // namespace quiral::datagen
