// Loading a 20 MB document: one read and one scan over its bytes.
#include <benchmark/benchmark.h>

#include <filesystem>

#include "bench_documents.h"
#include "core/info_loader.h"

namespace quillet::bench {
namespace {

void Load(benchmark::State& state, size_t subFileBytes) {
    std::string dir = TempDirectory();
    std::string fn = MakeDocument(dir, "big.info", 20u << 20, 3000, subFileBytes);
    size_t bytes = 0;
    for (const auto& f : std::filesystem::directory_iterator(dir)) bytes += f.file_size();
    for (auto _ : state) {
        BenchEngine b;  // a fresh run: nothing cached
        OpenFile(b.e, fn);
        if (!b.dialogs.messages.empty() || b.e.doc->LastNode != 2999) state.SkipWithError("load failed");
        benchmark::DoNotOptimize(b.e.doc->LastNode);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes));
    std::filesystem::remove_all(dir);
}

void BM_Load20MbPlain(benchmark::State& state) { Load(state, 0); }
void BM_Load20MbSplit(benchmark::State& state) { Load(state, 1u << 20); }
BENCHMARK(BM_Load20MbPlain)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Load20MbSplit)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace quillet::bench

BENCHMARK_MAIN();
