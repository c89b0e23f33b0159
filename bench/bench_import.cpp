// The NF-e purchase import into a large ERP ledger: 1,000 generated supplier NF-e of 30 items
// each, imported into an embedded ERP database (primary keys only) that already holds the
// given number of ledger headers with 30 items each and 20,000 products. Run with 10,000 and
// 100,000 headers to see whether the time per document grows with the ledger.
//
//   bench_import [--benchmark_filter=...]
//   QUIRAL_BENCH_DIR=DIR puts the databases there (default: the temporary folder).
//   QUIRAL_BENCH_DOCS=N imports N documents instead of 1,000.
//   QUIRAL_BENCH_FORCED_WRITES=off turns the database's forced writes off (gfix -write async):
//   a commit then no longer waits for the disk. New databases have them on.
//   QUIRAL_BENCH_COMMIT_MS=N lets documents share a transaction for N ms (default 1000; 0: a
//   commit per file, as the window does).
//   QUIRAL_BENCH_KEEP=1 keeps the folder (database and files) for a look afterwards.
//
// Reported: wall and CPU seconds of the import (the embedded engine runs in this process, so
// the CPU time is the engine's too), and per document. Beside them, the floor: isql-fb counting
// the rows of the import's largest read (the product history of the documents' suppliers, with
// the import's own statement) before the import, on the same database in the same process run
// (history_floor_s); floor_ratio is the import's wall time over it, the steadier figure on a
// machine shared with other work.

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <string>

#include "datagen/pos_database_writer.h"
#include "datagen/supplier_nfe.h"
#include "db/firebird.h"
#include "purchase_import/import_command.h"
#include "purchase_import/import_statements.h"
#include "purchase_import/purchase_import.h"

namespace {

namespace fs = std::filesystem;
using namespace quiral;
using Clock = std::chrono::steady_clock;

const int kDocuments = std::getenv("QUIRAL_BENCH_DOCS") ? std::atoi(std::getenv("QUIRAL_BENCH_DOCS")) : 1000;
constexpr int kItems = 30;
constexpr int kProducts = 20000;
constexpr int kSuppliers = 10;
constexpr const char* kCompany = "11222333000181";

struct CountingUi : purchase_import::ImportUi {
    int completed = 0, other = 0;
    std::string last;
    void information(const std::string& t) override {
        if (t == purchase_import::kCompleted) ++completed;
        else { ++other; last = t; }
    }
    void error(const std::string& t) override { ++other; last = t; }
    void failure(const std::string& t) override { ++other; last = t; }
    void note(const std::string&) override {}
};

void run(db::Connection& c, const std::string& sql) {
    db::Transaction t(c);
    t.start();
    db::Query q(t);
    q.setSql(sql);
    q.execute();
    t.commit();
}

// Headers of the suppliers the import will meet (and of 500 others), 30 items each, with
// supplier product codes that the new documents repeat; products with bar codes. Rows are
// made set-wise from a table of digits.
void fill(db::Connection& c, int headers, const std::vector<std::string>& supplierCnpjs) {
    run(c, std::string("insert into empresa (nome, CPF_CGC, Estado) values ('SUPERMERCADO BOA COMPRA', '") + kCompany + "', 'MG')");
    for (std::size_t i = 0; i < supplierCnpjs.size(); ++i)
        run(c, "insert into fornec (CODIGO, NOME, CPF_CGC) values (" + std::to_string(i + 1) + ", 'FORNECEDOR " +
                   std::to_string(i + 1) + "', '" + supplierCnpjs[i] + "')");
    run(c, "create table BENCH_DIGITS (D integer)");
    for (int d = 0; d < 10; ++d) run(c, "insert into BENCH_DIGITS (D) values (" + std::to_string(d) + ")");
    const std::string six = "(select a.D * 100000 + b.D * 10000 + c.D * 1000 + e.D * 100 + f.D * 10 + g.D + 1 as N "
                            "from BENCH_DIGITS a, BENCH_DIGITS b, BENCH_DIGITS c, BENCH_DIGITS e, BENCH_DIGITS f, BENCH_DIGITS g)";
    run(c, "insert into produto (NUMERO, CODIGO, DESCRICAO, CODIGOBARRA, DESATIVA) select N, N, 'PRODUTO ' || N, "
           "'7' || lpad(N, 12, '0'), 'NAO' from " + six + " x where N <= " + std::to_string(kProducts));
    // Half the headers come from the import's suppliers, the rest from 500 others.
    const auto m = std::to_string(supplierCnpjs.size());
    std::string cnpj = "case mod(N, " + std::to_string(supplierCnpjs.size() * 2) + ")";
    for (std::size_t i = 0; i < supplierCnpjs.size(); ++i)
        cnpj += " when " + std::to_string(i) + " then '" + supplierCnpjs[i] + "'";
    cnpj += " else lpad(mod(N, 500), 14, '9') end";
    run(c, "insert into lancnf1 (NLANC, ENTRADA_SAIDA, PROPRIO_TERCEIRO, NDOC, CNPJ_DESTIN, TOTALNOTA) select N, 'E', 'T', "
           "lpad(N, 9, '0'), " + cnpj + ", 100 from " + six + " x where N <= " + std::to_string(headers));
    const std::string items = "(select a.D * 10 + b.D as K from BENCH_DIGITS a, BENCH_DIGITS b where a.D * 10 + b.D between 1 and " +
                              std::to_string(kItems) + ")";
    run(c, "insert into lancnf2 (NREG, NLANC, CODP, COD_FORNEC, DESCRICAO, QTDE, VALOR, VALORTOTAL) "
           "select (h.NLANC - 1) * " + std::to_string(kItems) + " + i.K, h.NLANC, mod(h.NLANC * 31 + i.K, " +
           std::to_string(kProducts) + ") + 1, 'F' || (mod(h.NLANC, " + std::to_string(supplierCnpjs.size() * 2) +
           ") + 1) || '-' || (1000 + mod(h.NLANC + i.K * 7, 300)), 'ITEM', 1, 1, 1 from lancnf1 h, " + items + " i");
    (void)m;
    run(c, "drop table BENCH_DIGITS");
}

std::string quoted(const std::string& s) {
    std::string out = "'";
    for (char c : s) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

// isql-fb counting the rows of the product history the import reads (every item up to the
// highest key, of the given suppliers); seconds, 0 on failure. The database must be free: an
// embedded database is opened by one process at a time.
double historyFloor(const fs::path& dir, const std::string& database, int headers, const std::vector<std::string>& cnpjs) {
    std::string history = std::string(purchase_import::sql::kHistoryOfAll) + purchase_import::sql::kHistoryOfSuppliersFilter + "(";
    for (std::size_t i = 0; i < cnpjs.size(); ++i) history += (i ? ", '" : "'") + cnpjs[i] + "'";
    history += ")";
    history.replace(history.find('?'), 1, std::to_string(static_cast<std::int64_t>(headers) * kItems));
    const fs::path script = dir / "floor.sql";
    std::ofstream(script) << "select count(*) from (" << history << ");\n";
    const std::string command = "isql-fb -q -user SYSDBA -i " + quoted(script.string()) + " " + quoted(database) + " >/dev/null 2>&1";
    const auto start = Clock::now();
    const int status = std::system(command.c_str());
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    return status == 0 ? seconds : 0;
}

void BM_ImportIntoLedger(benchmark::State& state) {
    const int headers = static_cast<int>(state.range(0));
    const char* dirEnv = std::getenv("QUIRAL_BENCH_DIR");
    const fs::path dir = fs::path(dirEnv ? dirEnv : fs::temp_directory_path().string()) /
                         ("quiral-bench-import-" + std::to_string(headers));
    fs::remove_all(dir);
    fs::create_directories(dir / "nfe");
    const std::string database = (dir / "ERP.FDB").string();

    datagen::SupplierInvoiceOptions o;
    o.seed = 2026;
    o.invoices = kDocuments;
    o.itemsPerInvoice = kItems;
    o.suppliers = kSuppliers;
    o.productsPerSupplier = 300;
    o.firstNumber = 900001;
    o.recipient.cnpj = kCompany;
    o.recipient.name = "SUPERMERCADO BOA COMPRA";
    const auto invoices = datagen::makeSupplierInvoices(o);
    std::vector<std::string> cnpjs;
    for (int i = 0; i < kSuppliers; ++i) cnpjs.push_back(datagen::supplierEmitter(o.seed, i).cnpj);
    std::vector<std::string> files;
    for (const auto& inv : invoices) {
        files.push_back((dir / "nfe" / datagen::supplierNfeFileName(inv)).string());
        std::ofstream(files.back(), std::ios::binary) << datagen::renderSupplierNfeXml(inv);
    }

    const db::Credentials credentials;
    const auto fillStart = Clock::now();
    datagen::createDatabaseFromScript(database, datagen::erpSchemaScript(), credentials);
    {
        db::Connection c;
        c.setCredentials(credentials);
        c.setDatabaseName(database);
        c.connect();
        fill(c, headers, cnpjs);
        c.disconnect();
    }
    const double fillSeconds = std::chrono::duration<double>(Clock::now() - fillStart).count();
    const char* forced = std::getenv("QUIRAL_BENCH_FORCED_WRITES");
    const bool forcedWrites = !(forced && std::string(forced) == "off");
    if (!forcedWrites && std::system(("gfix -user SYSDBA -write async '" + database + "'").c_str()) != 0)
        state.SkipWithError("gfix -write async falhou");
    const double floorSeconds = historyFloor(dir, database, headers, cnpjs);
    const char* commitMs = std::getenv("QUIRAL_BENCH_COMMIT_MS");
    const auto interval = std::chrono::milliseconds(commitMs ? std::atoi(commitMs) : 1000);

    double importSeconds = 0, cpuSeconds = 0;
    CountingUi ui;
    for (auto _ : state) {
        db::Connection c;
        c.setCredentials(credentials);
        c.setDatabaseName(database);
        c.connect();
        purchase_import::PurchaseImport import(c, ui, FormatSettings{}, [] { return Date{2026, 12, 16}; });
        import.options = purchase_import::ImportOptions{true, true, false};
        import.commitInterval = interval;
        const auto start = Clock::now();
        const std::clock_t cpuStart = std::clock();
        purchase_import::importFiles(import, files);
        importSeconds = std::chrono::duration<double>(Clock::now() - start).count();
        cpuSeconds = static_cast<double>(std::clock() - cpuStart) / CLOCKS_PER_SEC;
        state.SetIterationTime(importSeconds);
        c.disconnect();
    }
    state.counters["fill_s"] = fillSeconds;
    state.counters["import_s"] = importSeconds;
    state.counters["cpu_s"] = cpuSeconds;
    state.counters["forced_writes"] = forcedWrites ? 1 : 0;
    state.counters["commit_ms"] = static_cast<double>(interval.count());
    state.counters["ms_per_doc"] = importSeconds * 1000.0 / kDocuments;
    state.counters["history_floor_s"] = floorSeconds;
    state.counters["floor_ratio"] = floorSeconds > 0 ? importSeconds / floorSeconds : 0;
    state.counters["completed"] = ui.completed;
    state.counters["other_msgs"] = ui.other;
    if (ui.other > 0) state.SetLabel(ui.last);
    if (!std::getenv("QUIRAL_BENCH_KEEP")) fs::remove_all(dir);
}

BENCHMARK(BM_ImportIntoLedger)->Arg(10000)->Arg(100000)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

} // namespace

BENCHMARK_MAIN();
