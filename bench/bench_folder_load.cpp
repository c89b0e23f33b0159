// Loads a folder of 20,000 generated NFC-e files (about 10 KB and 8 items each) the way
// "Localizar" does and reports the wall time and the process's peak memory. Side by side, in
// the same run, the folder load, the NF-e load of every file (loadNfeFile) and a DOM parse of
// the same files with pugixml (when the build found it), on one thread and on one per
// hardware thread, in wall and CPU time; the same comparison while two busy loops of normal
// priority keep the processors busy; and the load of 200,000 files against that of 20,000.
//
// Build with -DQUIRAL_BUILD_BENCH=ON; run build/bench/bench_folder_load. The folders are
// generated once into the temporary folder (QUIRAL_BENCH_FOLDER and QUIRAL_BENCH_FOLDER_200K
// name other places and keep them), in a child process so that the generator's memory does
// not count. QUIRAL_BENCH_SKIP_200K=1 leaves the 200,000-file case out.

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <string>
#include <thread>
#include <vector>

#ifdef QUIRAL_BENCH_PUGIXML
#include <pugixml.hpp>
#endif

#include "core/format_settings.h"
#include "core/ini_file.h"
#include "nfe/nfe_file_loader.h"
#include "nfe/file_bytes.h"
#include "nfe/txt_reader.h"
#include "nfe/txt_text.h"
#include "datagen/generator.h"
#include "app/nfce_workspace.h"
#include "reconcile/folder_load.h"
#include "reconcile/nfce_parallel_load.h"
#include "reconcile/run_control.h"
#include "reconcile/xml_folder.h"

namespace {

using namespace quiral;

constexpr int kFiles = 20000;
constexpr int kManyFiles = 200000;

double peakRssMegabytes() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0;  // kilobytes on Linux
}

const char* folderVariable(int files) { return files == kFiles ? "QUIRAL_BENCH_FOLDER" : "QUIRAL_BENCH_FOLDER_200K"; }

std::filesystem::path benchFolder(int files) {
    if (const char* given = std::getenv(folderVariable(files)); given && *given) return given;
    return std::filesystem::temp_directory_path() /
           ("quiral_bench_nfce_" + std::to_string(files) + "_" + std::to_string(getpid()));
}

// The entries of a folder, counted without keeping their names: the memory of a list of
// 200,000 paths would stay with this process and with every child it forks to measure.
std::size_t entriesIn(const std::filesystem::path& folder) {
    std::error_code error;
    std::size_t count = 0;
    for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) ++count;
    return count;
}

// Generates the folder unless it already holds the files.
void ensureFolder(const std::filesystem::path& folder, int count) {
    if (entriesIn(folder) >= static_cast<std::size_t>(count)) return;
    pid_t child = fork();
    if (child == 0) {
        try {
            datagen::GeneratorOptions options;
            options.seed = 20240301;
            options.sales = count;
            options.itemsPerSale = 8;
            options.from = Date{2024, 3, 1};
            options.to = Date{2024, 3, 31};
            options.xmlFolder = folder;
            datagen::generate(options);
            _exit(0);
        } catch (const std::exception& e) {
            std::cerr << "Falha ao gerar a pasta: " << e.what() << "\n";
            _exit(1);
        }
    }
    int status = 0;
    if (child < 0 || waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        std::cerr << "Falha ao gerar a pasta " << folder << "\n";
        std::exit(1);
    }
}

struct Folder {
    std::filesystem::path path;
    bool keep;
    explicit Folder(int files) : path(benchFolder(files)), keep(std::getenv(folderVariable(files)) != nullptr) {
        ensureFolder(path, files);
    }
    ~Folder() {
        if (keep) return;
        std::error_code ignored;
        std::filesystem::remove_all(path, ignored);
    }
};

Folder& folder() {
    static Folder instance(kFiles);
    return instance;
}

Folder& manyFolder() {
    static Folder instance(kManyFiles);
    return instance;
}

void BM_CarregarGradeXML(benchmark::State& state) {
    const auto& path = folder().path;
    const FormatSettings fs = FormatSettings::brazilian();
    app::NfceWorkspace page(IniFile(std::filesystem::path{}), fs);
    const auto workers = static_cast<unsigned>(state.range(0));
    page.folder = reconcile::utf8FromPath(path);
    page.listFolder();

    // The load as the window runs it: the folder on the workers, then the result applied.
    reconcile::NoProgress progress;
    reconcile::CancelToken cancel;
    for (auto _ : state) {
        page.applyLoad(reconcile::loadFolder(page.files, workers, progress, cancel));
        benchmark::DoNotOptimize(page.summary.size());
    }
    state.counters["files"] = static_cast<double>(page.files.size());
    state.counters["rows"] = static_cast<double>(page.summary.size());
    state.counters["peak_rss_MB"] = peakRssMegabytes();
    state.counters["files_per_s"] =
        benchmark::Counter(static_cast<double>(page.files.size()), benchmark::Counter::kIsIterationInvariantRate);
}
// 0: one worker per hardware thread (what the program uses); 1: everything on the calling thread.
BENCHMARK(BM_CarregarGradeXML)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

// The process's CPU time (user and system) in seconds.
double cpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    auto seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

// Wall and CPU seconds of one piece of work.
struct Timing {
    double wall = 0;
    double cpu = 0;
    Timing& operator+=(const Timing& other) {
        wall += other.wall;
        cpu += other.cpu;
        return *this;
    }
};

template <typename Work>
Timing timed(Work work) {
    const double cpuStart = cpuSeconds();
    const auto start = std::chrono::steady_clock::now();
    work();
    return {std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(), cpuSeconds() - cpuStart};
}

// Runs `work(file, worker)` over every file, split in turn between `threads` workers.
template <typename Work>
Timing timeOverFiles(const std::vector<std::filesystem::path>& files, unsigned threads, Work work) {
    return timed([&] {
        if (threads <= 1) {
            for (const auto& file : files) work(file, 0u);
        } else {
            std::vector<std::thread> workers;
            for (unsigned w = 0; w < threads; ++w)
                workers.emplace_back([&, w] {
                    for (std::size_t i = w; i < files.size(); i += threads) work(files[i], w);
                });
            for (auto& t : workers) t.join();
        }
    });
}

unsigned threadsFor(benchmark::State& state) {
    return state.range(0) == 0 ? std::max(1u, std::thread::hardware_concurrency()) : static_cast<unsigned>(state.range(0));
}

// The order files were loaded in before each was read once: the TXT-layout reader decoding
// and splitting the whole file, then the XML reader reading the file again.
bool loadReadingTwice(nfe::DocumentList& notas, const std::string& path) {
    notas.clear();
    {
        nfe::TxtReader leitor(notas);
        leitor.loadText(nfe::txt::decodeFileText(nfe::readFileBytes(path)));
        if (leitor.read()) return true;
    }
    notas.clear();
    return notas.loadFile(path, false);
}

// The folder load and the pugixml DOM parse of the same files, taking turns over runs of
// kRun files, each going first in every other run, so that both meet the same moments of a
// machine whose speed drifts over seconds.
struct SideBySide {
    Timing load;
    Timing dom;
    std::vector<double> runRatios;  // each run's wall-time ratio, load over DOM parse
    std::size_t rows = 0;

    void addRatios(benchmark::State& state) {
#ifdef QUIRAL_BENCH_PUGIXML
        state.counters["pugixml_dom_s"] = dom.wall / static_cast<double>(state.iterations());
        state.counters["pugixml_dom_cpu_s"] = dom.cpu / static_cast<double>(state.iterations());
        state.counters["ratio"] = dom.wall > 0 ? load.wall / dom.wall : 0;
        state.counters["cpu_ratio"] = dom.cpu > 0 ? load.cpu / dom.cpu : 0;
        if (!runRatios.empty()) {
            std::nth_element(runRatios.begin(), runRatios.begin() + static_cast<std::ptrdiff_t>(runRatios.size() / 2),
                             runRatios.end());
            state.counters["ratio_median"] = runRatios[runRatios.size() / 2];
        }
#else
        (void)state;
#endif
    }
};

void domParse(const std::filesystem::path& file) {
#ifdef QUIRAL_BENCH_PUGIXML
    pugi::xml_document doc;
    const pugi::xml_parse_result parsed = doc.load_file(file.c_str());
    benchmark::DoNotOptimize(parsed.status);
    benchmark::DoNotOptimize(doc.first_child().name());
#else
    (void)file;
#endif
}

void loadSideBySide(const std::vector<std::filesystem::path>& files, unsigned threads, SideBySide& out) {
    constexpr std::size_t kRun = 1000;
    out.rows = 0;
    for (std::size_t i = 0, r = 0; i < files.size(); i += kRun, ++r) {
        const std::vector<std::filesystem::path> run(
            files.begin() + static_cast<std::ptrdiff_t>(i),
            files.begin() + static_cast<std::ptrdiff_t>(std::min(files.size(), i + kRun)));
        const auto loadRun = [&] {
            return timed([&] {
                reconcile::NoProgress progress;
                reconcile::CancelToken cancel;
                out.rows += reconcile::loadFolder(run, threads, progress, cancel, reconcile::AuthenticityChecks::Off).rows.size();
            });
        };
        Timing load;
        Timing parse;
        if (r % 2 == 0) load = loadRun();
#ifdef QUIRAL_BENCH_PUGIXML
        parse = timeOverFiles(run, threads, [](const std::filesystem::path& file, unsigned) { domParse(file); });
#endif
        if (r % 2 != 0) load = loadRun();
        out.load += load;
        out.dom += parse;
        if (parse.wall > 0) out.runRatios.push_back(load.wall / parse.wall);
    }
}

// In the same iteration: the folder load (summaries, totals and notes of every file, on
// `threads` workers) beside a pugixml DOM parse of every file (read and parsed by load_file),
// the NF-e load of every file (each file read once, TXT or XML decided from its first line,
// the XML reader filling the model), and the former order that read each file twice. The
// counters give wall and CPU seconds of each and the ratios of the folder load to the DOM
// parse; CPU time is the steadier figure on a machine shared with other work. `ratio` and
// `cpu_ratio` compare the sums; `ratio_median` is the median of the runs' own wall-time ratios.
void BM_LoadAgainstDomParse(benchmark::State& state) {
    const auto files = *reconcile::listXmlFiles(folder().path);
    const unsigned threads = threadsFor(state);
    std::vector<nfe::DocumentList> lists(threads);
    SideBySide side;
    Timing ours;
    Timing twice;
    std::size_t documents = 0;
    for (auto _ : state) {
        loadSideBySide(files, threads, side);
        std::vector<std::size_t> counts(threads, 0);
        ours += timeOverFiles(files, threads, [&](const std::filesystem::path& file, unsigned w) {
            nfe::loadNfeFile(lists[w], file.string());
            counts[w] += static_cast<std::size_t>(lists[w].count());
        });
        documents = 0;
        for (std::size_t c : counts) documents += c;
        if (std::getenv("QUIRAL_BENCH_SKIP_TWICE") == nullptr)
            twice += timeOverFiles(files, threads, [&](const std::filesystem::path& file, unsigned w) {
                benchmark::DoNotOptimize(loadReadingTwice(lists[w], file.string()));
            });
    }
    const auto n = static_cast<double>(state.iterations());
    state.counters["threads"] = threads;
    state.counters["documents"] = static_cast<double>(documents);
    state.counters["rows"] = static_cast<double>(side.rows);
    state.counters["folder_load_s"] = side.load.wall / n;
    state.counters["folder_load_cpu_s"] = side.load.cpu / n;
    state.counters["nfe_load_s"] = ours.wall / n;
    state.counters["nfe_load_cpu_s"] = ours.cpu / n;
    state.counters["read_twice_s"] = twice.wall / n;
    side.addRatios(state);
}
// 1: one thread; 0: one per hardware thread.
BENCHMARK(BM_LoadAgainstDomParse)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

// Busy loops of normal priority in child processes (so that their time is not the
// process's), one per processor asked for, stopped when this goes.
class BusyLoops {
public:
    explicit BusyLoops(unsigned count) {
        for (unsigned i = 0; i < count; ++i) {
            const pid_t child = fork();
            if (child == 0) {
                volatile std::uint64_t spin = 0;
                for (;;) spin = spin + 1;
            }
            if (child > 0) children_.push_back(child);
        }
    }
    ~BusyLoops() {
        for (pid_t child : children_) kill(child, SIGKILL);
        for (pid_t child : children_) waitpid(child, nullptr, 0);
    }
    BusyLoops(const BusyLoops&) = delete;
    BusyLoops& operator=(const BusyLoops&) = delete;

private:
    std::vector<pid_t> children_;
};

// The machine the operator has: other programs keep the processors busy. Two busy loops of
// normal priority run while the folder load (as `summary` runs it, one worker per hardware
// thread) and the DOM parse (on as many threads) take turns over the 20,000 files.
void BM_LoadOnBusyMachine(benchmark::State& state) {
    const auto files = *reconcile::listXmlFiles(folder().path);
    const unsigned threads = reconcile::defaultLoadWorkers();
    SideBySide side;
    {
        BusyLoops busy(2);
        for (auto _ : state) loadSideBySide(files, threads, side);
    }
    const auto n = static_cast<double>(state.iterations());
    state.counters["busy_loops"] = 2;
    state.counters["threads"] = threads;
    state.counters["rows"] = static_cast<double>(side.rows);
    state.counters["folder_load_s"] = side.load.wall / n;
    state.counters["folder_load_cpu_s"] = side.load.cpu / n;
    side.addRatios(state);
}
BENCHMARK(BM_LoadOnBusyMachine)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);

// What a child process measured: wall and CPU seconds and its peak resident memory.
struct ChildFigures {
    double wall = 0;
    double cpu = 0;
    double peakMb = 0;
    double rows = 0;
};

// Runs `work` in a child process (so that its peak memory is its own) and returns the
// figures; `work` returns a count (rows) passed back through a pipe.
template <typename Work>
ChildFigures inChild(Work work) {
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0) return {};
    const auto start = std::chrono::steady_clock::now();
    const pid_t child = fork();
    if (child == 0) {
        close(pipeEnds[0]);
        double rows = static_cast<double>(work());
        if (write(pipeEnds[1], &rows, sizeof rows) != sizeof rows) _exit(1);
        _exit(0);
    }
    close(pipeEnds[1]);
    ChildFigures figures;
    if (child < 0 || read(pipeEnds[0], &figures.rows, sizeof figures.rows) != sizeof figures.rows) figures.rows = -1;
    close(pipeEnds[0]);
    int status = 0;
    rusage usage{};
    if (child > 0) wait4(child, &status, 0, &usage);
    figures.wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    auto seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6; };
    figures.cpu = seconds(usage.ru_utime) + seconds(usage.ru_stime);
    figures.peakMb = static_cast<double>(usage.ru_maxrss) / 1024.0;
    return figures;
}

// `quiralxml-cli summary FOLDER` with its output thrown away, in a child process.
ChildFigures cliSummary(const std::filesystem::path& path) {
#ifdef QUIRAL_BENCH_CLI
    return inChild([&] {
        const int null = ::open("/dev/null", O_WRONLY);
        dup2(null, 1);
        execl(QUIRAL_BENCH_CLI, QUIRAL_BENCH_CLI, "summary", path.c_str(), static_cast<char*>(nullptr));
        _exit(127);
        return 0;
    });
#else
    (void)path;
    return {};
#endif
}

// The folder load with the authenticity checks of every document against the same load
// without them, taking turns a thousand files at a time in the same iteration. `checks_added`
// is the time the checks add over the load without them (the target is at most 1: no more
// than the load itself); `cpu_checks_added` the same in CPU time.
void BM_LoadWithAuthenticityChecks(benchmark::State& state) {
    const auto files = *reconcile::listXmlFiles(folder().path);
    const unsigned threads = threadsFor(state);
    constexpr std::size_t kRun = 1000;
    Timing without, with;
    std::size_t valid = 0;
    for (auto _ : state) {
        valid = 0;
        for (std::size_t i = 0, r = 0; i < files.size(); i += kRun, ++r) {
            const std::vector<std::filesystem::path> run(
                files.begin() + static_cast<std::ptrdiff_t>(i),
                files.begin() + static_cast<std::ptrdiff_t>(std::min(files.size(), i + kRun)));
            auto load = [&](reconcile::AuthenticityChecks checks) {
                return timed([&] {
                    reconcile::NoProgress progress;
                    reconcile::CancelToken cancel;
                    const auto loaded = reconcile::loadFolder(run, threads, progress, cancel, checks);
                    for (const auto& row : loaded.rows) valid += row.authenticity && row.authenticity->valid();
                    benchmark::DoNotOptimize(loaded.rows.size());
                });
            };
            if (r % 2 == 0) {
                without += load(reconcile::AuthenticityChecks::Off);
                with += load(reconcile::AuthenticityChecks::On);
            } else {
                with += load(reconcile::AuthenticityChecks::On);
                without += load(reconcile::AuthenticityChecks::Off);
            }
        }
    }
    const auto n = static_cast<double>(state.iterations());
    state.counters["threads"] = threads;
    state.counters["valid_documents"] = static_cast<double>(valid);
    state.counters["without_s"] = without.wall / n;
    state.counters["with_s"] = with.wall / n;
    state.counters["checks_added"] = without.wall > 0 ? (with.wall - without.wall) / without.wall : 0;
    state.counters["cpu_checks_added"] = without.cpu > 0 ? (with.cpu - without.cpu) / without.cpu : 0;
}
BENCHMARK(BM_LoadWithAuthenticityChecks)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);

// Ten times the files: the folder load of 200,000 files against that of the 20,000, each in
// a child process of its own (as the command line, as the window's page, and the load alone),
// with their peak memory, beside a single-threaded pugixml DOM parse of the same folders.
// `time_ratio` is the 200,000-file time over the 20,000-file time (linear is 10);
// `bytes_per_document` is what the extra 180,000 documents added to the peak.
void BM_TenTimesTheFiles(benchmark::State& state) {
    if (std::getenv("QUIRAL_BENCH_SKIP_200K")) {
        state.SkipWithError("QUIRAL_BENCH_SKIP_200K");
        for (auto _ : state) {
        }
        return;
    }
    const auto& small = folder().path;
    const auto& large = manyFolder().path;
    auto load = [](const std::filesystem::path& path) {
        return inChild([&] {
            const auto files = *reconcile::listXmlFiles(path);
            reconcile::NoProgress progress;
            reconcile::CancelToken cancel;
            return reconcile::loadFolder(files, 0, progress, cancel, reconcile::AuthenticityChecks::Off).rows.size();
        });
    };
    auto page = [](const std::filesystem::path& path) {
        return inChild([&] {
            const FormatSettings fs = FormatSettings::brazilian();
            app::NfceWorkspace workspace(IniFile(std::filesystem::path{}), fs);
            workspace.folder = reconcile::utf8FromPath(path);
            workspace.listFolder();
            reconcile::NoProgress progress;
            reconcile::CancelToken cancel;
            workspace.applyLoad(reconcile::loadFolder(workspace.files, 0, progress, cancel, reconcile::AuthenticityChecks::Off));
            return workspace.summary.size();
        });
    };
    auto dom = [](const std::filesystem::path& path) {
        return inChild([&] {
            const auto files = *reconcile::listXmlFiles(path);
            for (const auto& file : files) domParse(file);
            return files.size();
        });
    };
    ChildFigures loadSmall, loadLarge, cliSmall, cliLarge, pageSmall, pageLarge, domSmall, domLarge;
    for (auto _ : state) {
        loadSmall = load(small);
        loadLarge = load(large);
        cliSmall = cliSummary(small);
        cliLarge = cliSummary(large);
        pageSmall = page(small);
        pageLarge = page(large);
#ifdef QUIRAL_BENCH_PUGIXML
        domSmall = dom(small);
        domLarge = dom(large);
#endif
    }
    auto put = [&](const std::string& name, const ChildFigures& a, const ChildFigures& b) {
        state.counters[name + "_20k_s"] = a.wall;
        state.counters[name + "_200k_s"] = b.wall;
        state.counters[name + "_time_ratio"] = a.wall > 0 ? b.wall / a.wall : 0;
        state.counters[name + "_20k_peak_MB"] = a.peakMb;
        state.counters[name + "_200k_peak_MB"] = b.peakMb;
        state.counters[name + "_bytes_per_document"] = (b.peakMb - a.peakMb) * 1024 * 1024 / (kManyFiles - kFiles);
    };
    put("load", loadSmall, loadLarge);
    state.counters["load_200k_rows"] = loadLarge.rows;
#ifdef QUIRAL_BENCH_CLI
    put("cli", cliSmall, cliLarge);
#endif
    put("page", pageSmall, pageLarge);
#ifdef QUIRAL_BENCH_PUGIXML
    state.counters["pugixml_dom_20k_s"] = domSmall.wall;
    state.counters["pugixml_dom_200k_s"] = domLarge.wall;
    state.counters["pugixml_time_ratio"] = domSmall.wall > 0 ? domLarge.wall / domSmall.wall : 0;
    state.counters["load_200k_over_dom_200k"] = domLarge.wall > 0 ? loadLarge.wall / domLarge.wall : 0;
#endif
}
BENCHMARK(BM_TenTimesTheFiles)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

// The parts of one file's load, each over the whole folder on one thread: the TXT-layout
// reader's attempt (which refuses XML files from their first line), the XML reader, the
// whole NF-e load (the file read once), and the page's load of one file with its summary.
void BM_Parts(benchmark::State& state) {
    const auto files = *reconcile::listXmlFiles(folder().path);
    nfe::DocumentList notas;
    for (auto _ : state) {
        for (const auto& file : files) {
            switch (state.range(0)) {
            case 0: {
                notas.clear();
                notas.add();
                nfe::TxtReader reader(notas);
                benchmark::DoNotOptimize(reader.loadFile(file.string()) && reader.read());
                break;
            }
            case 1:
                notas.clear();
                benchmark::DoNotOptimize(notas.loadFile(file.string(), false));
                break;
            case 2:
                benchmark::DoNotOptimize(nfe::loadNfeFile(notas, file.string()));
                break;
            default:
                benchmark::DoNotOptimize(reconcile::summariseFile(notas, file).rows.size());
            }
        }
    }
}
BENCHMARK(BM_Parts)->ArgName("txt0_xml1_load2_page3")->DenseRange(0, 3)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

} // namespace

BENCHMARK_MAIN();
