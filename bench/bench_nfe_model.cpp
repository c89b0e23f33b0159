// Cost of the document model itself: a folder load creates one document per file.
#include <benchmark/benchmark.h>

#include <string>

#include "nfe/document_list.h"
#include "nfe/nfe_fields.h"

namespace {

using namespace quiral::nfe;

// Clear + Add as the loader does it for each file, with a few items filled.
void BM_NewDocumentWithItems(benchmark::State& state) {
    DocumentList notas;
    const int items = static_cast<int>(state.range(0));
    for (auto _ : state) {
        notas.clear();
        NFe& nfe = notas.add().document;
        for (int i = 0; i < items; ++i) {
            Det& det = nfe.det.add();
            det.prod.nItem = i + 1;
            det.prod.CFOP = "5102";
        }
        benchmark::DoNotOptimize(nfe);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_NewDocumentWithItems)->Arg(0)->Arg(5)->Arg(50);

// A full walk of the field visitor (dump, reader comparisons).
void BM_VisitFields(benchmark::State& state) {
    DocumentList notas;
    NFe& nfe = notas.add().document;
    for (int i = 0; i < 5; ++i) nfe.det.add().prod.CFOP = "5102";
    const NFe reference = notas.newDocument();
    for (auto _ : state) {
        std::size_t changed = 0;
        visitFields(nfe, reference, [&](const std::string&, const FieldValue& v, const FieldValue& initial) {
            changed += !(v == initial);
        });
        benchmark::DoNotOptimize(changed);
    }
}
BENCHMARK(BM_VisitFields);

} // namespace

BENCHMARK_MAIN();
