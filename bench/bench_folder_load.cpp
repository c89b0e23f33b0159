// Loads a folder of 20,000 generated NFC-e files (about 10 KB and 8 items each) the way
// "Localizar" does and reports the wall time and the process's peak memory. Side by side, in
// the same run, the folder load, the NF-e load of every file (loadNfeFile) and a DOM parse of
// the same files with pugixml (when the build found it), on one thread and on one per
// hardware thread, in wall and CPU time.
//
// Build with -DQUIRAL_BUILD_BENCH=ON; run build/bench/bench_folder_load. The folder is
// generated once into the temporary folder (QUIRAL_BENCH_FOLDER names another place and
// keeps it), in a child process so that the generator's memory does not count.

#include <benchmark/benchmark.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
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
#include "reconcile/run_control.h"
#include "reconcile/xml_folder.h"

namespace {

using namespace quiral;

constexpr int kFiles = 20000;

double peakRssMegabytes() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0;  // kilobytes on Linux
}

std::filesystem::path benchFolder() {
    if (const char* given = std::getenv("QUIRAL_BENCH_FOLDER"); given && *given) return given;
    return std::filesystem::temp_directory_path() / ("quiral_bench_nfce_" + std::to_string(getpid()));
}

// Generates the folder unless it already holds the files.
void ensureFolder(const std::filesystem::path& folder) {
    if (auto files = reconcile::listXmlFiles(folder); files && files->size() >= static_cast<std::size_t>(kFiles)) return;
    pid_t child = fork();
    if (child == 0) {
        try {
            datagen::GeneratorOptions options;
            options.seed = 20240301;
            options.sales = kFiles;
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
    std::filesystem::path path = benchFolder();
    bool keep = std::getenv("QUIRAL_BENCH_FOLDER") != nullptr;
    Folder() { ensureFolder(path); }
    ~Folder() {
        if (keep) return;
        std::error_code ignored;
        std::filesystem::remove_all(path, ignored);
    }
};

Folder& folder() {
    static Folder instance;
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
    notas.Clear();
    {
        nfe::TxtReader leitor(notas);
        leitor.CarregarTexto(nfe::txt::DecodificarArquivo(nfe::readFileBytes(path)));
        if (leitor.LerTxt()) return true;
    }
    notas.Clear();
    return notas.LoadFromFile(path, false);
}

// In the same iteration: the folder load (summaries, totals and notes of every file, on
// `threads` workers), the NF-e load of every file (each file read once, TXT or XML decided
// from its first line, the XML reader filling the model), the former order that read each
// file twice, and a pugixml DOM parse of every file (read and parsed by load_file). The
// counters give wall and CPU seconds of each and the ratios of the folder load to the DOM
// parse; CPU time is the steadier figure on a machine shared with other work.
//
// The folder load and the DOM parse take turns over runs of kRun files, each going first
// in every other run, so that both meet the same moments of a machine whose speed drifts
// over seconds. `ratio` and `cpu_ratio` compare their sums; `ratio_median` is the median of
// the runs' own wall-time ratios.
void BM_LoadAgainstDomParse(benchmark::State& state) {
    constexpr std::size_t kRun = 1000;
    const auto files = *reconcile::listXmlFiles(folder().path);
    const unsigned threads = threadsFor(state);
    std::vector<std::vector<std::filesystem::path>> runs;
    for (std::size_t i = 0; i < files.size(); i += kRun)
        runs.emplace_back(files.begin() + static_cast<std::ptrdiff_t>(i),
                          files.begin() + static_cast<std::ptrdiff_t>(std::min(files.size(), i + kRun)));
    std::vector<nfe::DocumentList> lists(threads);
    Timing folderLoad;
    Timing ours;
    Timing twice;
    Timing dom;
    std::vector<double> runRatios;
    std::size_t documents = 0;
    std::size_t rows = 0;
    for (auto _ : state) {
        rows = 0;
        for (std::size_t r = 0; r < runs.size(); ++r) {
            const auto loadRun = [&] {
                return timed([&] {
                    reconcile::NoProgress progress;
                    reconcile::CancelToken cancel;
                    rows += reconcile::loadFolder(runs[r], threads, progress, cancel).rows.size();
                });
            };
            Timing load;
            Timing parse;
            if (r % 2 == 0) load = loadRun();
#ifdef QUIRAL_BENCH_PUGIXML
            parse = timeOverFiles(runs[r], threads, [&](const std::filesystem::path& file, unsigned) {
                pugi::xml_document doc;
                const pugi::xml_parse_result parsed = doc.load_file(file.c_str());
                benchmark::DoNotOptimize(parsed.status);
                benchmark::DoNotOptimize(doc.first_child().name());
            });
#endif
            if (r % 2 != 0) load = loadRun();
            folderLoad += load;
            dom += parse;
            if (parse.wall > 0) runRatios.push_back(load.wall / parse.wall);
        }
        std::vector<std::size_t> counts(threads, 0);
        ours += timeOverFiles(files, threads, [&](const std::filesystem::path& file, unsigned w) {
            nfe::loadNfeFile(lists[w], file.string());
            counts[w] += static_cast<std::size_t>(lists[w].Count());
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
    state.counters["rows"] = static_cast<double>(rows);
    state.counters["folder_load_s"] = folderLoad.wall / n;
    state.counters["folder_load_cpu_s"] = folderLoad.cpu / n;
    state.counters["nfe_load_s"] = ours.wall / n;
    state.counters["nfe_load_cpu_s"] = ours.cpu / n;
    state.counters["read_twice_s"] = twice.wall / n;
#ifdef QUIRAL_BENCH_PUGIXML
    state.counters["pugixml_dom_s"] = dom.wall / n;
    state.counters["pugixml_dom_cpu_s"] = dom.cpu / n;
    state.counters["ratio"] = dom.wall > 0 ? folderLoad.wall / dom.wall : 0;
    state.counters["cpu_ratio"] = dom.cpu > 0 ? folderLoad.cpu / dom.cpu : 0;
    if (!runRatios.empty()) {
        std::nth_element(runRatios.begin(), runRatios.begin() + static_cast<std::ptrdiff_t>(runRatios.size() / 2),
                         runRatios.end());
        state.counters["ratio_median"] = runRatios[runRatios.size() / 2];
    }
#endif
}
// 1: one thread; 0: one per hardware thread.
BENCHMARK(BM_LoadAgainstDomParse)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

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
                notas.Clear();
                notas.Add();
                nfe::TxtReader reader(notas);
                benchmark::DoNotOptimize(reader.CarregarArquivo(file.string()) && reader.LerTxt());
                break;
            }
            case 1:
                notas.Clear();
                benchmark::DoNotOptimize(notas.LoadFromFile(file.string(), false));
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
