// A whole comparison where every file lives in "Área de Trabalho/São João", as an operator's
// folders do: the ERP and point-of-sale databases (embedded, and through the loopback server
// as host:path), the XML folder, the settings file and the CSV export.

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <memory>
#include <optional>
#include <set>
#include <string>

#include "core/format_settings.h"
#include "core/ini_file.h"
#include "core/path_text.h"
#include "datagen/generator.h"
#include "datagen/pos_database_writer.h"
#include "db/erp_session.h"
#include "db/pos_session.h"
#include "db/script.h"
#include "firebird_test_database.h"
#include "reconcile/comparison_run.h"
#include "reconcile/summary_csv.h"
#include "reconcile/xml_folder.h"
#include "temp_dir.h"
#include "temp_folder.h"

namespace quiral::reconcile {
namespace {

namespace fs = std::filesystem;

// Where the databases are opened: through the embedded client on local paths, or through the test
// server as host:path.
enum class Where { Embedded, Server };

// Gives the two parameter values readable names in test output.
std::string whereName(const ::testing::TestParamInfo<Where>& info) {
    return info.param == Where::Embedded ? "Embedded" : "Server";
}

class AccentedFolders : public ::testing::TestWithParam<Where> {
protected:
    void SetUp() override {
        // Without a test server the Server variant is skipped, not failed.
        if (GetParam() == Where::Server) {
            server = test::testServer();
            if (!server) GTEST_SKIP() << test::kNoTestServer;
            credentials = server->credentials();
            // The server writes its databases as its own user, in its own folder.
            static std::atomic<unsigned> counter{0};
            // The process id and a counter keep this folder apart from other tests and processes
            // that share the server's directory.
            top = fs::path(server->directory) / ("pastas-" + std::to_string(getpid()) + "-" + std::to_string(counter++));
        } else {
            temp = std::make_unique<test::TempDir>();
            top = temp->path();
        }
        folder = top / pathFromUtf8("Área de Trabalho/São João");
        fs::create_directories(folder);
        // Walks from the accented folder up to and including top, giving each level every
        // permission, so the server's own user can create the databases and the generator's files
        // there.
        for (fs::path p = folder; p != top.parent_path(); p = p.parent_path()) fs::permissions(p, fs::perms::all);
    }
    void TearDown() override {
        std::error_code ignored;
        // Only the server variant removes top here, because there top lies in the server's
        // directory and not in temp.
        if (server) fs::remove_all(top, ignored);
    }

    // The name the program gives the client: the path, or host:path.
    std::string databaseName(const char* file) const {
        const std::string path = utf8FromPath(folder / pathFromUtf8(file));
        // With a server the client gets host, a colon and the UTF-8 path, which keeps the accented
        // names.
        return server ? server->host + ":" + path : path;
    }

    std::optional<test::ServerInfo> server;
    std::unique_ptr<test::TempDir> temp;
    fs::path top, folder;
    db::Credentials credentials;
};

INSTANTIATE_TEST_SUITE_P(, AccentedFolders, ::testing::Values(Where::Embedded, Where::Server), whereName);

TEST_P(AccentedFolders, CompareAndExportFindWhatWasPlanted) {
    const Date from{2024, 3, 1}, to{2024, 3, 31};
    const datagen::Emitter emitter = datagen::emitterForSeed(23);
    const std::string erpName = databaseName("ERP Loja.FDB");
    const std::string posName = databaseName("PDV Caixa 01.FDB");
    datagen::createDatabaseFromScript(erpName, datagen::erpSchemaScript(), credentials);
    {
        db::Connection erp;
        erp.setDatabaseName(erpName);
        erp.setCredentials(credentials);
        erp.connect();
        db::Transaction t(erp);
        db::Query q(t);
        // The ERP company row gets the same CNPJ that the generator writes as the documents'
        // emitter, and an accented name, so accented text passes through the database as well.
        q.setSql("insert into empresa (nome, CPF_CGC, Estado) values ('AÇOUGUE SÃO JOÃO', '" + emitter.cnpj + "', 'MG')");
        q.execute();
        t.commit();
    }

    datagen::GeneratorOptions g;
    g.seed = 23;
    g.emitter = emitter;
    g.series = 1;
    g.sales = 30;
    g.from = from;
    g.to = to;
    g.xmlFolder = folder / pathFromUtf8("XML NFC-e");
    g.posDatabase = posName;
    g.credentials = credentials;
    // Two sales get a total that differs from their XML and two get no XML; the comparison must
    // find exactly these.
    g.setCount(datagen::Planted::TotalDifference, 2);
    g.setCount(datagen::Planted::WithoutXml, 2);
    const datagen::Manifest planted = datagen::generate(g);

    db::ErpSession erp(credentials);
    erp.connection().setDatabaseName(erpName);
    erp.connection().connect();
    ComparisonInput input;
    input.reload = true;
    // The XML list is read back from the accented folder that the generator has just filled.
    input.files = listXmlFiles(g.xmlFolder).value();
    input.loadWorkers = 1;
    input.from = from;
    input.to = to;
    input.terminal = db::Terminal{"CAIXA 01", posName};
    db::PosSession pos(credentials);
    NoProgress progress;
    CancelToken cancel;
    const ComparisonOutcome out = runComparison(std::move(input), erp, pos, progress, cancel);
    ASSERT_EQ(out.end, ComparisonOutcome::End::Completed) << out.message;

    std::set<std::int64_t> differing;
    // Summary rows and lookups share their index; the nNF of each row whose lookup disagrees is
    // collected.
    for (std::size_t i = 0; i < out.result.summary.size(); ++i)
        if (!out.result.lookups[i].agrees) differing.insert(out.result.summary[i].nNF);
    const auto expected = planted.lookupDifferences();
    EXPECT_EQ(differing, std::set<std::int64_t>(expected.begin(), expected.end()));
    // One summary row per written XML document, so sales that have no XML add no rows.
    EXPECT_EQ(out.result.summary.size(), static_cast<std::size_t>(planted.xmlDocuments()));
    // The caller stores the compared period in a settings file of the same folder.
    IniFile(folder / "Conf.ini").writeString("NFE", "DATA_INI", "01/03/2024");
    EXPECT_EQ(IniFile(folder / "Conf.ini").readString("NFE", "DATA_INI"), "01/03/2024");

    const fs::path csv = folder / pathFromUtf8("Saída São João.csv");
    writeSummaryCsv(out.result.summary, FormatSettings::brazilian(), csv);
    const std::string bytes = testing::readBytes(csv);
    // The CSV written into the accented folder must have one line per summary row plus one more.
    EXPECT_EQ(static_cast<std::size_t>(std::count(bytes.begin(), bytes.end(), '\n')), out.result.summary.size() + 1);
    // Disconnects the ERP before TearDown removes the folder that holds its database.
    erp.connection().disconnect();
}

} // namespace
} // namespace quiral::reconcile
