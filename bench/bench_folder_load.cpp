// Loads a folder of 20,000 generated NFC-e files (about 6 KB and 8 items each) the way
// "Localizar" does and reports the wall time and the process's peak memory.
//
// Build with -DQUIRAL_BUILD_BENCH=ON; run build/bench/bench_folder_load. The folder is
// generated once into the temporary folder (QUIRAL_BENCH_FOLDER names another place and
// keeps it), in a child process so that the generator's memory does not count.

#include <benchmark/benchmark.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <string>

#include "core/format_settings.h"
#include "core/ini_file.h"
#include "nfe/txt_reader.h"
#include "datagen/generator.h"
#include "reconcile/nfce_page.h"
#include "reconcile/stream_page_ui.h"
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
    reconcile::StreamPageUi ui(std::cerr);
    reconcile::NfcePage page(fs, IniFile(std::filesystem::path{}), ui);
    page.loadThreads = static_cast<unsigned>(state.range(0));
    page.Edit1 = reconcile::utf8FromPath(path);
    page.ListarPasta();

    for (auto _ : state) {
        page.CarregarGradeXML();
        benchmark::DoNotOptimize(page.StringGrid1.rowCount());
    }
    state.counters["files"] = static_cast<double>(page.FileListBox1.size());
    state.counters["rows"] = page.StringGrid1.rowCount() - 1;
    state.counters["peak_rss_MB"] = peakRssMegabytes();
    state.counters["files_per_s"] =
        benchmark::Counter(static_cast<double>(page.FileListBox1.size()), benchmark::Counter::kIsIterationInvariantRate);
}
// 0: one worker per hardware thread (what the program uses); 1: everything on the calling thread.
BENCHMARK(BM_CarregarGradeXML)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

// The parts of one file's load, each over the whole folder on one thread: the TXT-layout
// reader's attempt (which refuses XML files), the XML reader, and both with the summary.
void BM_Parts(benchmark::State& state) {
    const auto files = *reconcile::listXmlFiles(folder().path);
    const FormatSettings fs = FormatSettings::brazilian();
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
            default:
                benchmark::DoNotOptimize(reconcile::summariseFile(notas, file, fs).documents.size());
            }
        }
    }
}
BENCHMARK(BM_Parts)->ArgName("txt0_xml1_all2")->DenseRange(0, 2)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

} // namespace

BENCHMARK_MAIN();
