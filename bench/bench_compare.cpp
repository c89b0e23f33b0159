// A whole "Comparar BD x XML" run over a generated month: 20,000 documents in the folder and
// 20,000 sales of 8 items in the terminal's database, folder load included. Embedded, and
// through the loopback server when QUIRAL_TEST_FB_HOST, QUIRAL_TEST_FB_USER,
// QUIRAL_TEST_FB_PASSWORD and QUIRAL_TEST_FB_DIR are set (scripts/firebird-server.sh start).
//
//   bench_compare [--benchmark_filter=...]     QUIRAL_BENCH_SALES=N overrides 20000
//   QUIRAL_BENCH_MONTH=DIR uses a month made beforehand with
//   quiralxml-cli gen --seed 2024 --sales 20000 --share sem_xml=1 ... --pos DIR/PDV.FDB DIR/xml

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>

#include <pwd.h>
#include <unistd.h>

#include "app/UDM.h"
#include "core/format_settings.h"
#include "core/ini_file.h"
#include "datagen/generator.h"
#include "datagen/pos_database_writer.h"
#include "reconcile/nfce_comparison.h"
#include "reconcile/nfce_page.h"

namespace {

namespace fs = std::filesystem;
using namespace quiral;

using Clock = std::chrono::steady_clock;

// Notes when each phase of a run begins, from the status texts the run shows.
class QuietUi : public reconcile::NfcePageUi {
public:
    std::vector<std::string> messages;
    Clock::time_point loadStart, lookupStart, ledgerStart;
    void ShowMessage(const std::string& text) override { messages.push_back(text); }
    std::optional<std::string> OpenFileDialog(const std::string&) override { return std::nullopt; }
    void Status(const std::string& text) override {
        if (text == "Aguarde, alimentando tabela") loadStart = Clock::now();
        else if (text == "Aguarde, comparando com banco de dados") lookupStart = Clock::now();
        else if (text == "Comparando LIVRO DE SAÍDA  x  XML") ledgerStart = Clock::now();
    }
    void Progress(int, int) override {}
    void ProcessMessages() override {}
    void SetStatusPanel(int, const std::string&) override {}
};

constexpr std::uint64_t kSeed = 2024;

int salesCount() {
    const char* text = std::getenv("QUIRAL_BENCH_SALES");
    return text ? std::atoi(text) : 20000;
}

std::optional<std::string> env(const char* name) {
    const char* v = std::getenv(name);
    if (!v || !*v) return std::nullopt;
    return std::string(v);
}

// One generated month: the XML folder, an embedded ERP database and the terminal's database
// (embedded, or on the server).
struct Month {
    fs::path dir;
    fs::path xmlFolder;
    fs::path serverFile;
    std::string posDatabase;
    db::Credentials credentials;
    std::unique_ptr<FormatSettings> fs = std::make_unique<FormatSettings>();
    QuietUi ui;
    std::unique_ptr<TDM> dm;
    std::unique_ptr<reconcile::NfcePage> page;
    std::unique_ptr<reconcile::NfceComparison> comparison;

    Month(bool server) {
        dir = fs::temp_directory_path() / ("quiral-bench-compare-" + std::to_string(::getpid()) + (server ? "-s" : "-e"));
        fs::create_directories(dir);
        // A month made beforehand (quiralxml-cli gen --seed 2024 --pos DIR/PDV.FDB DIR/xml), or a new one.
        const auto prepared = env("QUIRAL_BENCH_MONTH");
        const fs::path source = prepared ? fs::path(*prepared) : dir;
        xmlFolder = source / "xml";
        std::string localPos = (source / "PDV.FDB").string();
        if (!prepared) {
            datagen::GeneratorOptions options;
            options.seed = kSeed;
            options.sales = salesCount();
            options.xmlFolder = xmlFolder;
            options.posDatabase = localPos;
            for (auto kind : {datagen::Planted::WithoutXml, datagen::Planted::XmlWithoutSale,
                              datagen::Planted::TotalDifference, datagen::Planted::SplitDifference,
                              datagen::Planted::DiscountDifference, datagen::Planted::Cancelled})
                options.setShare(kind, 0.5);
            datagen::generate(options);
        }
        posDatabase = localPos;
        if (server) {
            const auto host = env("QUIRAL_TEST_FB_HOST"), user = env("QUIRAL_TEST_FB_USER"),
                       password = env("QUIRAL_TEST_FB_PASSWORD"), folder = env("QUIRAL_TEST_FB_DIR");
            if (!host || !user || !password || !folder) throw std::runtime_error("no test server in the environment");
            credentials.user = *user;
            credentials.password = *password;
            // The server opens its own copy, in a folder its account can write.
            serverFile = fs::path(*folder) / ("quiral-bench-" + std::to_string(::getpid()) + ".fdb");
            fs::copy_file(localPos, serverFile, fs::copy_options::overwrite_existing);
            if (const passwd* account = ::getpwnam("firebird"))
                if (::chown(serverFile.c_str(), account->pw_uid, account->pw_gid) != 0)
                    throw std::runtime_error("chown " + serverFile.string());
            posDatabase = *host + ":" + serverFile.string();
        }

        const std::string erp = (dir / "ERP.FDB").string();
        datagen::createDatabaseFromScript(erp, datagen::erpSchemaScript(), credentials);
        {
            db::Connection c;
            c.setCredentials(credentials);
            c.setDatabaseName(erp);
            c.connect();
            db::Transaction t(c);
            db::Query q(t);
            q.setSql("insert into empresa (nome, CPF_CGC, Estado) values ('BENCH', :CNPJ, 'MG')");
            q.param("CNPJ").setString(datagen::emitterForSeed(kSeed).cnpj);
            q.execute();
            t.commit();
        }
        dm = std::make_unique<TDM>(credentials);
        dm->IbConexaoNFe.setDatabaseName(erp);
        dm->IbConexaoNFe.connect();
        dm->terminals = {TerminalRow{"CAIXA 01", posDatabase}};
        dm->currentTerminal = 0;
        page = std::make_unique<reconcile::NfcePage>(*fs, IniFile(dir / "Conf.ini"), ui);
        page->TabSheet2Show();
        page->Edit1 = xmlFolder.string() + "/";
        page->ListarPasta();
        const datagen::GeneratorOptions defaults;
        page->DTi = defaults.from;
        page->DTf = defaults.to;
        comparison = std::make_unique<reconcile::NfceComparison>(*page, *dm);
    }
    ~Month() {
        comparison.reset();
        page.reset();
        dm.reset();
        std::error_code ignored;
        fs::remove_all(dir, ignored);
        if (!serverFile.empty()) fs::remove(serverFile, ignored);
    }
};

// One generated month per kind of connection, made on first use and kept for every benchmark;
// dropped before main returns (the Firebird client must still be up to close the attachments).
std::unique_ptr<Month> months[2];
std::string errors[2];

Month* month(bool server) {
    auto& m = months[server ? 1 : 0];
    if (!m && errors[server ? 1 : 0].empty()) {
        try {
            m = std::make_unique<Month>(server);
        } catch (const std::exception& e) {
            errors[server ? 1 : 0] = e.what();
        }
    }
    if (!m) throw std::runtime_error(errors[server ? 1 : 0]);
    return m.get();
}

double ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

void runComparison(benchmark::State& state, bool server) {
    Month* m = nullptr;
    try {
        m = month(server);
    } catch (const std::exception& e) {
        state.SkipWithError(e.what());
        for (auto _ : state) {
        }
        return;
    }
    double load = 0, lookup = 0, ledger = 0;
    for (auto _ : state) {
        m->comparison->Button3Click();
        const auto end = Clock::now();
        if (!m->comparison->lastRunCompleted || !m->ui.messages.empty()) {
            state.SkipWithError(m->ui.messages.empty() ? "run did not complete" : m->ui.messages.front().c_str());
            break;
        }
        load += ms(m->ui.lookupStart - m->ui.loadStart);
        lookup += ms(m->ui.ledgerStart - m->ui.lookupStart);
        ledger += ms(end - m->ui.ledgerStart);
    }
    const double runs = static_cast<double>(state.iterations());
    state.counters["load_ms"] = load / runs;
    state.counters["lookup_ms"] = lookup / runs;
    state.counters["ledger_total_ms"] = ledger / runs;
    state.counters["documents"] = m->page->StringGrid1.rowCount() - 1;
    state.counters["sales"] = m->page->StringGrid2.rowCount() - 1;
}

void BM_CompareEmbedded(benchmark::State& state) { runComparison(state, false); }
void BM_CompareServer(benchmark::State& state) { runComparison(state, true); }

BENCHMARK(BM_CompareEmbedded)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_CompareServer)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    for (auto& m : months) m.reset();
    return 0;
}
