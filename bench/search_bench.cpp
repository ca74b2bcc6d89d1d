// SPDX-License-Identifier: GPL-3.0-or-later
// The word search: a one-letter text (every word of the document) and a five-letter one.
#include <benchmark/benchmark.h>

#include <filesystem>

#include "bench_documents.h"
#include "core/info_loader.h"
#include "views/word_search.h"

namespace quillet::bench {
namespace {

// Times the word search over a loaded document, and separately the node list built from its
// result. Loading happens once, before the timed loop, so only FindMatches or UpdateFound is
// measured. The runs on the generated document share one copy through Big(), made at first use and
// removed when the program ends.
void Search(benchmark::State& state, const std::string& fn, const std::string& text) {
    BenchEngine b;
    if (!OpenFile(b.e, fn) || !b.dialogs.messages.empty()) {
        state.SkipWithError("load failed");
        return;
    }
    // One index serves all passes, so each pass after the first hands FindMatches an index that
    // has already been used.
    WordIndex index;
    for (auto _ : state) {
        FindMatches(*b.e.doc, text, index);
        benchmark::DoNotOptimize(index.Count());
    }
    // Read after the loop, so the counter shows what the last pass left in the index, not a sum
    // over the passes.
    state.counters["words"] = index.Count();
}

struct Generated {
    Generated()
        : dir(TempDirectory()), fn(MakeDocument(dir, "big.info", 20u << 20, 3000, 1u << 20)) {}
    ~Generated() { std::filesystem::remove_all(dir); }
    std::string dir, fn;
};
Generated& Big() {
    // The benchmark functions call Big() before their timed loops begin, which keeps the writing
    // of the document out of the figures.
    static Generated g;
    return g;
}

void BM_Search20MbSplit_OneLetter(benchmark::State& s) { Search(s, Big().fn, "e"); }
void BM_Search20MbSplit_FiveLetters(benchmark::State& s) { Search(s, Big().fn, "files"); }
void BM_SearchTexinfoManual_OneLetter(benchmark::State& s) {
    Search(s, "/usr/share/info/texinfo.info.gz", "e");
}
void BM_SearchCoreutilsManual_OneLetter(benchmark::State& s) {
    Search(s, "/usr/share/info/coreutils.info.gz", "e");
}
// The node list for every word found, as the Find page builds it after a search.
void BM_UpdateFound20MbSplit_OneLetter(benchmark::State& state) {
    BenchEngine b;
    OpenFile(b.e, Big().fn);
    WordIndex index;
    // The search and the word list are prepared once and not timed; the loop then repeats
    // UpdateFound on the same input.
    FindMatches(*b.e.doc, "e", index);
    std::vector<std::string> words = FoundWordList(index);
    for (auto _ : state) benchmark::DoNotOptimize(UpdateFound(index, words).size());
}
BENCHMARK(BM_UpdateFound20MbSplit_OneLetter)->Unit(benchmark::kMillisecond);

BENCHMARK(BM_Search20MbSplit_OneLetter)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Search20MbSplit_FiveLetters)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SearchTexinfoManual_OneLetter)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SearchCoreutilsManual_OneLetter)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace quillet::bench

BENCHMARK_MAIN();
