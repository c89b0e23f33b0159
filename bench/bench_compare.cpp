// A whole "Comparar BD x XML" run over a generated month, folder load included: N sales of
// 8 items in the period (with their NFC-e files) plus 100,000 sales of the earlier months in
// the terminal's database. The database comes with the two secondary indexes the schema
// script carries (VENDAS.NFCE_NUM, ITENS_VENDA.COD_VEN) and with its primary keys only.
// Embedded, and through the loopback server when QUIRAL_TEST_FB_HOST, QUIRAL_TEST_FB_USER,
// QUIRAL_TEST_FB_PASSWORD and QUIRAL_TEST_FB_DIR are set (scripts/firebird-server.sh start).
//
//   bench_compare [--benchmark_filter=...] [--benchmark_repetitions=5]
//   (repetitions add the median of the runs; the first run of a process also warms the
//   operating system's file cache, so on a machine whose speed drifts the median is the
//   steadier figure)
//   QUIRAL_BENCH_EARLIER=N overrides the 100,000 earlier sales.
//   QUIRAL_BENCH_COMPARE_DIR=DIR keeps the generated data in DIR and reuses it.
//   QUIRAL_BENCH_LARGE=1 adds the month of a chain: 200,000 sales, primary keys only (run it
//   with QUIRAL_BENCH_EARLIER=1000000 for a year of earlier sales).
//
// Beside each run, the floor: isql-fb reading the same rows with the run's statements (the
// totals of the documents' numbers, the period's sales, the item groups, the issued keys),
// in the same process run. `db_ratio` is the run's database time over it, `run_ratio` the
// whole run's; `time_ratio_20k` is a run's time over that of the 20,000-sale run of the
// same kind in the same process. `peak_rss_mb` is the run's own peak.

#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <fstream>
#include <sstream>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <tuple>

#include <pwd.h>
#include <unistd.h>

#include "core/format_settings.h"
#include "core/ini_file.h"
#include "datagen/generator.h"
#include "datagen/pos_database_writer.h"
#include "db/erp_session.h"
#include "app/nfce_workspace.h"
#include "db/pos_session.h"
#include "reconcile/comparison_run.h"
#include "reconcile/pos_statements.h"

namespace {

namespace fs = std::filesystem;
using namespace quiral;

using Clock = std::chrono::steady_clock;

// Notes when each phase of a run begins, from the status texts the run shows. The period's
// database reads run while the folder loads: load_ms is the load with them alongside,
// lookup_ms what the run still waits for once the folder is in (the rest of those reads and
// the lookup of documents outside the ledger's numbers), ledger_total_ms the ledger walk and
// the outcome applied to the page (the grids' models format their cells when shown).
class QuietUi : public reconcile::ProgressSink {
public:
    std::vector<std::string> messages;
    Clock::time_point loadStart, lookupStart, ledgerStart;
    void startRun() { loadStart = lookupStart = ledgerStart = {}; }
    void report(const std::string& text, int, int) override {
        // The first time each phase shows its text.
        Clock::time_point* phase = text == "Aguarde, alimentando tabela"              ? &loadStart
                                   : text == "Aguarde, comparando com banco de dados" ? &lookupStart
                                   : text == "Comparando LIVRO DE SAÍDA  x  XML"      ? &ledgerStart
                                                                                      : nullptr;
        if (phase && *phase == Clock::time_point{}) *phase = Clock::now();
    }
};

constexpr std::uint64_t kSeed = 2024;

int earlierSales() {
    const char* text = std::getenv("QUIRAL_BENCH_EARLIER");
    return text ? std::atoi(text) : 100000;
}

// The period's first number (and sale code), after those of the earlier months.
std::int64_t firstPeriodNumber() { return std::max<std::int64_t>(200001, std::int64_t{earlierSales()} + 1); }

std::optional<std::string> env(const char* name) {
    const char* v = std::getenv(name);
    if (!v || !*v) return std::nullopt;
    return std::string(v);
}

// QUIRAL_BENCH_COMPARE_DIR names a folder that keeps the generated databases and files for
// the next run (handy for profiling one phase); by default a new temporary folder is used.
const fs::path& workFolder() {
    static const fs::path dir = env("QUIRAL_BENCH_COMPARE_DIR").value_or(
        (fs::temp_directory_path() / ("quiral-bench-compare-" + std::to_string(::getpid()))).string());
    return dir;
}

void exec(const std::string& database, const db::Credentials& credentials, const std::string& sql) {
    db::Connection c;
    c.setCredentials(credentials);
    c.setDatabaseName(database);
    c.connect();
    db::Transaction t(c);
    db::Query q(t);
    q.setSql(sql);
    q.execute();
    t.commit();
}

// The earlier months, made once: numbers 1 to N, a year before the period.
const fs::path& earlierMonths() {
    static const fs::path file = [] {
        fs::create_directories(workFolder());
        const fs::path pos = workFolder() / "earlier.fdb";
        if (fs::exists(pos)) return pos;
        datagen::GeneratorOptions options;
        options.seed = kSeed + 1;
        options.emitter = datagen::emitterForSeed(kSeed);
        options.sales = earlierSales();
        options.from = {2023, 3, 1};
        options.to = {2024, 2, 28};
        options.firstNumber = 1;
        options.posDatabase = pos.string();
        datagen::generate(options);
        return pos;
    }();
    return file;
}

// One period of `sales` sales over the earlier months: the XML folder and a database file,
// with the secondary indexes or without them.
struct Period {
    fs::path xmlFolder;
    fs::path posFile;
};

const Period& period(int sales, bool indexes) {
    static std::map<std::pair<int, bool>, Period> made;
    const auto key = std::make_pair(sales, indexes);
    if (auto found = made.find(key); found != made.end()) return found->second;
    Period p;
    const fs::path dir = workFolder() / ("period-" + std::to_string(sales));
    p.xmlFolder = dir / "xml";
    const fs::path withIndexes = dir / "pdv-indexes.fdb";
    if (!fs::exists(withIndexes)) {
        fs::create_directories(dir);
        fs::copy_file(earlierMonths(), withIndexes);
        // The generator adds the customer and the operator again.
        exec(withIndexes.string(), {}, "delete from cliente");
        exec(withIndexes.string(), {}, "delete from usuario");
        datagen::GeneratorOptions options;
        options.seed = kSeed;
        options.sales = sales;
        options.firstNumber = firstPeriodNumber();
        options.xmlFolder = p.xmlFolder;
        options.posDatabase = withIndexes.string();
        options.createPosDatabase = false;
        for (auto kind : {datagen::Planted::WithoutXml, datagen::Planted::XmlWithoutSale,
                          datagen::Planted::TotalDifference, datagen::Planted::SplitDifference,
                          datagen::Planted::DiscountDifference, datagen::Planted::Cancelled})
            options.setShare(kind, 0.5);
        datagen::generate(options);
    }
    p.posFile = withIndexes;
    if (!indexes) {
        p.posFile = dir / "pdv-pk.fdb";
        fs::copy_file(withIndexes, p.posFile, fs::copy_options::overwrite_existing);
        exec(p.posFile.string(), {}, "drop index IDX_ITENS_VENDA_COD_VEN");
        exec(p.posFile.string(), {}, "drop index IDX_VENDAS_NFCE_NUM");
    }
    return made.emplace(key, p).first->second;
}

// The ERP database, the page and the comparison over one period's files and database.
struct Run {
    fs::path dir;
    fs::path serverFile;
    std::string posDatabase;
    db::Credentials credentials;
    std::unique_ptr<FormatSettings> fs = std::make_unique<FormatSettings>();
    QuietUi ui;
    std::unique_ptr<db::ErpSession> erp;
    std::unique_ptr<db::PosSession> pos;
    std::unique_ptr<app::NfceWorkspace> page;
    std::optional<db::Terminal> terminal;

    Run(int sales, bool indexes, bool server) {
        const Period& p = period(sales, indexes);
        dir = workFolder() / ("run-" + std::to_string(sales) + (indexes ? "-i" : "-p") + (server ? "-s" : "-e"));
        fs::create_directories(dir);
        posDatabase = p.posFile.string();
        if (server) {
            const auto host = env("QUIRAL_TEST_FB_HOST"), user = env("QUIRAL_TEST_FB_USER"),
                       password = env("QUIRAL_TEST_FB_PASSWORD"), folder = env("QUIRAL_TEST_FB_DIR");
            if (!host || !user || !password || !folder) throw std::runtime_error("no test server in the environment");
            credentials.user = *user;
            credentials.password = *password;
            // The server opens its own copy, in a folder its account can write.
            serverFile = fs::path(*folder) / ("quiral-bench-" + std::to_string(::getpid()) + dir.filename().string() + ".fdb");
            fs::copy_file(p.posFile, serverFile, fs::copy_options::overwrite_existing);
            if (const passwd* account = ::getpwnam("firebird"))
                if (::chown(serverFile.c_str(), account->pw_uid, account->pw_gid) != 0)
                    throw std::runtime_error("chown " + serverFile.string());
            posDatabase = *host + ":" + serverFile.string();
        }

        const std::string erpFile = (dir / "ERP.FDB").string();
        if (!fs::exists(erpFile)) {
            datagen::createDatabaseFromScript(erpFile, datagen::erpSchemaScript(), credentials);
            exec(erpFile, credentials,
                 "insert into empresa (nome, CPF_CGC, Estado) values ('BENCH', '" + datagen::emitterForSeed(kSeed).cnpj +
                     "', 'MG')");
        }
        erp = std::make_unique<db::ErpSession>(credentials);
        erp->connection().setDatabaseName(erpFile);
        erp->connection().connect();
        pos = std::make_unique<db::PosSession>(erp->connection().credentials());
        page = std::make_unique<app::NfceWorkspace>(IniFile(dir / "Conf.ini"), *fs);
        page->setUp();
        page->folder = p.xmlFolder.string() + "/";
        page->listFolder();
        const datagen::GeneratorOptions defaults;
        page->from = defaults.from;
        page->to = defaults.to;
        terminal = db::Terminal{"CAIXA 01", posDatabase};
    }
    // "Comparar BD x XML" as the window runs it, on this thread: the run, then its outcome
    // applied to the page in one step.
    bool compare() {
        const reconcile::ComparisonInput input = page->comparisonInput(terminal);
        reconcile::CancelToken never;
        const app::AppliedComparison applied =
            page->applyComparison(reconcile::runComparison(input, *erp, *pos, ui, never), input);
        if (applied.message) ui.messages.push_back(*applied.message);
        return applied.completed;
    }
    ~Run() {
        page.reset();
        pos.reset();
        erp.reset();
        std::error_code ignored;
        if (!serverFile.empty()) fs::remove(serverFile, ignored);
    }
};

double ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

// The statement with its parameters written in.
std::string withValues(std::string sql, std::int64_t numMin, std::int64_t numMax) {
    const std::pair<std::string, std::string> values[] = {
        {":NUM_MIN", std::to_string(numMin)}, {":NUM_MAX", std::to_string(numMax)},
        {":DATA_INI", "'01.03.2024'"}, {":DATA_FIN", "'31.03.2024'"}};
    for (const auto& [name, value] : values)
        for (std::size_t p = sql.find(name); p != std::string::npos; p = sql.find(name, p + value.size()))
            sql.replace(p, name.size(), value);
    return sql;
}

std::string quoted(const std::string& s) {
    std::string out = "'";
    for (char c : s) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

// isql-fb reading the rows the run reads, its output thrown away; milliseconds, 0 on failure.
// An embedded database is read once the run has let it go: one process at a time opens it.
double isqlFloorAt(const fs::path& dir, const std::string& database, const db::Credentials& credentials, int sales) {
    const std::int64_t numMin = firstPeriodNumber(), numMax = numMin + sales - 1;
    const fs::path script = dir / "floor.sql";
    {
        std::ofstream out(script);
        for (const char* sql : {quiral::reconcile::statements::kLookupTotals, quiral::reconcile::statements::kPeriodSales,
                                quiral::reconcile::statements::kItemGroups, quiral::reconcile::statements::kIssuedKeys})
            out << withValues(sql, numMin, numMax) << ";\n";
    }
    const std::string user = credentials.user.empty() ? "SYSDBA" : credentials.user;
    const std::string password = credentials.password.empty() ? "masterkey" : credentials.password;
    const std::string command = "isql-fb -q -user " + quoted(user) + " -password " + quoted(password) + " -i " +
                                quoted(script.string()) + " " + quoted(database) + " >/dev/null 2>&1";
    const auto start = Clock::now();
    const int status = std::system(command.c_str());
    const auto end = Clock::now();
    return status == 0 ? ms(end - start) : 0;
}

double isqlFloor(const Run& run, int sales) { return isqlFloorAt(run.dir, run.posDatabase, run.credentials, sales); }

// The process's peak memory is reset before a run, so that the figure is the run's own.
void resetPeakMemory() {
    std::ofstream clear("/proc/self/clear_refs");
    clear << "5";
}

double peakMemoryMb() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmHWM:", 0) == 0) return std::stod(line.substr(6)) / 1024.0;
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

// Run times by kind (indexes, server) and sales, for the ratio to the 20,000-sale run.
std::map<std::tuple<bool, bool, int>, double>& runTimes() {
    static std::map<std::tuple<bool, bool, int>, double> times;
    return times;
}

void compare(benchmark::State& state, bool server) {
    const int sales = static_cast<int>(state.range(0));
    const bool indexes = state.range(1) != 0;
    std::unique_ptr<Run> run;
    try {
        run = std::make_unique<Run>(sales, indexes, server);
    } catch (const std::exception& e) {
        state.SkipWithError(e.what());
        for (auto _ : state) {
        }
        return;
    }
    double load = 0, lookup = 0, ledger = 0, total = 0;
    resetPeakMemory();
    for (auto _ : state) {
        run->ui.startRun();
        const auto start = Clock::now();
        const bool completed = run->compare();
        const auto end = Clock::now();
        if (!completed || !run->ui.messages.empty()) {
            state.SkipWithError(run->ui.messages.empty() ? "run did not complete" : run->ui.messages.front().c_str());
            break;
        }
        load += ms(run->ui.lookupStart - run->ui.loadStart);
        lookup += ms(run->ui.ledgerStart - run->ui.lookupStart);
        ledger += ms(end - run->ui.ledgerStart);
        total += ms(end - start);
    }
    const double peak = peakMemoryMb();
    const double runs = static_cast<double>(state.iterations());
    const double documents = static_cast<double>(run->page->summary.size());
    const double ledgerRows = static_cast<double>(run->page->ledger.size());
    double floor = 0;
    if (server) {
        floor = isqlFloor(*run, sales);
    } else {
        const fs::path dir = run->dir;
        const std::string database = run->posDatabase;
        run.reset();
        floor = isqlFloorAt(dir, database, {}, sales);
    }
    state.counters["total_ms"] = total / runs;
    state.counters["isql_ms"] = floor;
    if (floor > 0) {
        state.counters["db_ratio"] = (lookup + ledger) / runs / floor;
        state.counters["run_ratio"] = total / runs / floor;
    }
    runTimes()[{indexes, server, sales}] = total / runs;
    if (auto found = runTimes().find({indexes, server, 20000}); found != runTimes().end() && found->second > 0)
        state.counters["time_ratio_20k"] = total / runs / found->second;
    state.counters["load_ms"] = load / runs;
    state.counters["lookup_ms"] = lookup / runs;
    state.counters["ledger_total_ms"] = ledger / runs;
    state.counters["db_ms"] = (lookup + ledger) / runs;
    state.counters["documents"] = documents;
    state.counters["sales"] = ledgerRows;
    state.counters["peak_rss_mb"] = peak;
}

void BM_CompareEmbedded(benchmark::State& state) { compare(state, false); }
void BM_CompareServer(benchmark::State& state) { compare(state, true); }

// Arguments: sales in the period, secondary indexes (1) or primary keys only (0).
void periods(benchmark::internal::Benchmark* b) {
    b->ArgNames({"sales", "indexes"});
    for (int sales : {5000, 20000})
        for (int indexes : {1, 0}) b->Args({sales, indexes});
    if (env("QUIRAL_BENCH_LARGE")) b->Args({200000, 0});
}

BENCHMARK(BM_CompareEmbedded)->Apply(periods)->Unit(benchmark::kMillisecond)->Iterations(2)->UseRealTime();
BENCHMARK(BM_CompareServer)->Apply(periods)->Unit(benchmark::kMillisecond)->Iterations(2)->UseRealTime();

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (!env("QUIRAL_BENCH_COMPARE_DIR")) {
        std::error_code ignored;
        fs::remove_all(workFolder(), ignored);
    }
    return 0;
}
