// Reading processed NFC-e documents (nfeProc with protNFe, 8 items of CFOP 5102 and 5405,
// discounts, card and cash payments, signature, QR code) from memory with the XML reader.
//
//   cmake -S . -B build-bench -G Ninja -DQUIRAL_BUILD_BENCH=ON -DCMAKE_BUILD_TYPE=Release
//   cmake --build build-bench --target bench_xml_reader && build-bench/bench/bench_xml_reader

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "nfe/document_list.h"

namespace {

std::string lerArquivo(const std::string& caminho) {
    std::ifstream in(caminho, std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "não foi possível abrir %s\n", caminho.c_str());
        std::exit(1);
    }
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

const std::string& documentoProcessado() {
    static const std::string texto =
        lerArquivo(std::string(QUIRAL_BENCH_TEST_DATA_DIR) + "/nfe/data/xml/nfce_processada.xml");
    return texto;
}

// Several documents that differ in their numbers, so that no two runs read the same text.
std::vector<std::string> documentosVariados(std::size_t quantos) {
    std::vector<std::string> docs;
    const std::string& base = documentoProcessado();
    for (std::size_t i = 0; i < quantos; ++i) {
        std::string d = base;
        const std::string nNF = std::to_string(12345 + i);
        for (std::size_t p = d.find("<nNF>12345</nNF>"); p != std::string::npos; p = std::string::npos)
            d.replace(p, 16, "<nNF>" + nNF + "</nNF>");
        docs.push_back(std::move(d));
    }
    return docs;
}

void LerNFCeProcessada(benchmark::State& state) {
    const std::vector<std::string> docs = documentosVariados(64);
    std::size_t bytes = 0;
    std::size_t i = 0;
    for (auto _ : state) {
        const std::string& doc = docs[i++ % docs.size()];
        quiral::nfe::DocumentList notas;
        notas.loadText(doc);
        const auto& nfe = notas.at(0).document;
        benchmark::DoNotOptimize(nfe.total.ICMSTot.vNF);
        benchmark::DoNotOptimize(nfe.det.count());
        bytes += doc.size();
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()));
    state.SetBytesProcessed(static_cast<std::int64_t>(bytes));
    state.counters["bytes_por_documento"] = static_cast<double>(docs.front().size());
}
BENCHMARK(LerNFCeProcessada);

// The same documents with Windows line ends and indentation, as some emitters write them:
// the item block then needs its line ends removed.
void LerNFCeProcessadaComQuebrasDeLinha(benchmark::State& state) {
    std::vector<std::string> docs = documentosVariados(64);
    for (std::string& d : docs) {
        std::string out;
        for (char c : d) {
            if (c == '\n') {
                out += "\r\n";
                continue;
            }
            if (c == '<' && !out.empty() && out.back() == '>') out += "\r\n  ";
            out += c;
        }
        d.swap(out);
    }
    std::size_t bytes = 0;
    std::size_t i = 0;
    for (auto _ : state) {
        const std::string& doc = docs[i++ % docs.size()];
        quiral::nfe::DocumentList notas;
        notas.loadText(doc);
        benchmark::DoNotOptimize(notas.at(0).document.total.ICMSTot.vNF);
        bytes += doc.size();
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()));
    state.SetBytesProcessed(static_cast<std::int64_t>(bytes));
    state.counters["bytes_por_documento"] = static_cast<double>(docs.front().size());
}
BENCHMARK(LerNFCeProcessadaComQuebrasDeLinha);

} // namespace

BENCHMARK_MAIN();
