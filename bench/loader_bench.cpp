// SPDX-License-Identifier: GPL-3.0-or-later
// Loading a 20 MB document: one read and one scan over its bytes.
#include <benchmark/benchmark.h>

#include <filesystem>

#include "bench_documents.h"
#include "core/info_loader.h"
#include "core/node_jump.h"
#include "lib/string_helpers.h"

namespace quillet::bench {
namespace {

// Times opening Info documents, with a new BenchEngine inside each timed iteration so that no pass
// profits from an earlier one. Load opens a generated document and checks its node count, while
// OpenAndShow goes to one named node. Load makes and removes its own directory; the 20 MB
// OpenAndShow runs share the document that Big() keeps until the program ends.
void Load(benchmark::State& state, size_t subFileBytes) {
    std::string dir = TempDirectory();
    std::string fn = MakeDocument(dir, "big.info", 20u << 20, 3000, subFileBytes);
    size_t bytes = 0;
    // The rate is worked out from every file in the directory, so a split document counts with all
    // its parts, not just fn.
    for (const auto& f : std::filesystem::directory_iterator(dir)) bytes += f.file_size();
    for (auto _ : state) {
        BenchEngine b;  // a fresh run: nothing cached
        OpenFile(b.e, fn);
        // Nodes count from 0: 3000 nodes asked for give a LastNode of 2999, so a load that stops
        // short fails even when no message was shown.
        if (!b.dialogs.messages.empty() || b.e.doc->LastNode != 2999)
            state.SkipWithError("load failed");
        benchmark::DoNotOptimize(b.e.doc->LastNode);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes));
    std::filesystem::remove_all(dir);
}

void BM_Load20MbPlain(benchmark::State& state) { Load(state, 0); }
void BM_Load20MbSplit(benchmark::State& state) { Load(state, 1u << 20); }
BENCHMARK(BM_Load20MbPlain)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Load20MbSplit)->Unit(benchmark::kMillisecond);

// A fresh run that opens a document and shows a node, as File, Open does.
void OpenAndShow(benchmark::State& state, const std::string& fn, const std::string& node) {
    for (auto _ : state) {
        BenchEngine b;
        // The reference carries only the file's name, as in "(texinfo.info.gz)Top", so the folder
        // has to be in CurDir before the jump.
        b.e.doc->CurDir = GetPath(fn);
        GoToNode(b.e, "(" + StripPath(fn) + ")" + node, true);
        if (!b.dialogs.messages.empty()) state.SkipWithError(b.dialogs.messages[0].c_str());
    }
}

struct Big20 {
    Big20() : dir(TempDirectory()), fn(MakeDocument(dir, "big.info", 20u << 20, 3000, 1u << 20)) {}
    ~Big20() { std::filesystem::remove_all(dir); }
    // dir must stay declared before fn: members are initialised in this order, and fn is made
    // inside dir.
    std::string dir, fn;
};
Big20& Big() {
    // Built on the first call, so a run filtered to other benchmarks never writes the 20 MB.
    static Big20 b;
    return b;
}

void BM_OpenTop_Texinfo(benchmark::State& s) {
    OpenAndShow(s, "/usr/share/info/texinfo.info.gz", "Top");
}
void BM_OpenLastNode_Texinfo(benchmark::State& s) {
    OpenAndShow(s, "/usr/share/info/texinfo.info.gz", "General Index");
}
void BM_OpenTop_20MbSplit(benchmark::State& s) { OpenAndShow(s, Big().fn, "Node 0"); }
void BM_OpenLastNode_20MbSplit(benchmark::State& s) { OpenAndShow(s, Big().fn, "Node 2999"); }
BENCHMARK(BM_OpenTop_Texinfo)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenLastNode_Texinfo)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenTop_20MbSplit)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenLastNode_20MbSplit)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace quillet::bench

BENCHMARK_MAIN();
