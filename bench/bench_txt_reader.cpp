// Reading NF-e TXT-layout notes of growing item counts from memory with the TXT reader.
// Each item is the first item of the 4.00 test note (H, I, I05c, M, N02, O, O08, Q02, S02);
// reading time should grow in proportion to the number of lines.
//
//   cmake -S . -B build-bench -G Ninja -DQUIRAL_BUILD_BENCH=ON -DCMAKE_BUILD_TYPE=Release
//   cmake --build build-bench --target bench_txt_reader && build-bench/bench/bench_txt_reader

#include <benchmark/benchmark.h>

#include <string>

#include "nfe/txt_reader.h"
#include "nfe/document_list.h"

namespace {

const char* const kCabecalho =
    "NOTAFISCAL|1\n"
    "A|4.00|NFe35231012345678000195650010000012341000123457|\n"
    "B|35|00012345|VENDA AO CONSUMIDOR|65|1|1234|2023-10-19T10:20:30-03:00|2023-10-19T10:25:00-03:00|1|1|3550308|4|1|7|2|1|1|1|0|NIVO PDV 2.1|||\n"
    "C|MERCADO BOA COMPRA LTDA|BOA COMPRA|123456789110||4567|4711302|3|\n"
    "C02|12345678000195|\n"
    "C05|RUA DAS FLORES|100|LOJA 2|CENTRO|3550308|SAO PAULO|SP|01001000|1058|BRASIL|1133334444|\n";

const char* const kItem =
    "H|1||\n"
    "I|0001|7891234567895|ARROZ TIPO 1 5KG|10063021||5102|UN|2.0000|25.5000000000|51.00|7891234567895|UN|2.0000|25.5000000000|||1.00||1||||S|||\n"
    "I05c|1003001|\n"
    "M|5.10|\n"
    "N|\n"
    "N02|0|00|3|50.00|18.00|9.00|||\n"
    "O||||999|\n"
    "O08|53|\n"
    "Q|\n"
    "Q02|01|50.00|1.65|0.83|\n"
    "S|\n"
    "S02|01|50.00|7.60|3.80|\n";

const char* const kRodape =
    "W02|50.00|9.00|0.00|0.00|0.00|0.00|0.00|0.00|75.00|0.00|0.00|1.00|0.00|0.00|0.00|1.23|5.64|0.00|74.00|7.50|\n"
    "YA01|0|03|74.00|\n";

std::string Nota(int itens) {
    std::string texto = kCabecalho;
    for (int i = 0; i < itens; ++i) texto += kItem;
    texto += kRodape;
    return texto;
}

void LerNotaTxt(benchmark::State& state) {
    const std::string texto = Nota(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        quiral::nfe::DocumentList notas;
        quiral::nfe::TxtReader leitor(notas);
        leitor.loadText(texto);
        benchmark::DoNotOptimize(leitor.read());
        benchmark::DoNotOptimize(notas.at(0).document.det.count());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(texto.size()));
    state.SetComplexityN(state.range(0));
}
BENCHMARK(LerNotaTxt)->RangeMultiplier(10)->Range(10, 10000)->Complexity(benchmark::oN)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
