// SPDX-License-Identifier: GPL-3.0-or-later
// Marking the links of one large node: menu entries, menu-like lines without a colon,
// "*note" without a colon, and entries whose targets all run on to the node's end, at 1 MB
// and 4 MB. The reference is one pass over the same bytes
// that only counts the stars, the least any marking must do.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <string>

#include "core/link_targets.h"

namespace quillet::bench {
namespace {

enum class Kind { MenuEntries, MenuLinesWithoutColon, NotesWithoutColon, TargetsToTheEnd };

std::string NodeText(Kind kind, size_t bytes) {
    std::string T = "\nFile: big,  Node: Links,  Up: Top\n\n* Menu:\n\n";
    for (int i = 0; T.size() < bytes; ++i) {
        std::string n = std::to_string(i);
        switch (kind) {
            case Kind::MenuEntries:
                T += "* Entry " + n + ": Target " + n + ".  About it.\n";
                break;
            case Kind::MenuLinesWithoutColon:
                T += "* entry " + n + " without a colon\n";
                break;
            case Kind::NotesWithoutColon:
                T += "See *note entry " + n + " and more\n";
                break;
            case Kind::TargetsToTheEnd:
                T += "* e" + n + ": t (\n";
                break;
        }
    }
    if (kind == Kind::TargetsToTheEnd) T += ") end.";
    return T;
}

void Mark(benchmark::State& state, Kind kind) {
    const std::string T = NodeText(kind, static_cast<size_t>(state.range(0)) << 20);
    size_t links = 0;
    for (auto _ : state) {
        std::vector<LinkMark> marks = MarkLinks(T);
        links = marks.size();
        benchmark::DoNotOptimize(marks.data());
    }
    state.counters["links"] = static_cast<double>(links);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * T.size()));
}

void BM_MarkLinks_MenuEntries(benchmark::State& s) { Mark(s, Kind::MenuEntries); }
void BM_MarkLinks_MenuLinesWithoutColon(benchmark::State& s) {
    Mark(s, Kind::MenuLinesWithoutColon);
}
void BM_MarkLinks_NotesWithoutColon(benchmark::State& s) { Mark(s, Kind::NotesWithoutColon); }
BENCHMARK(BM_MarkLinks_MenuEntries)->Arg(1)->Arg(4)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MarkLinks_MenuLinesWithoutColon)->Arg(1)->Arg(4)->Unit(benchmark::kMillisecond);
void BM_MarkLinks_TargetsToTheEnd(benchmark::State& s) { Mark(s, Kind::TargetsToTheEnd); }
BENCHMARK(BM_MarkLinks_NotesWithoutColon)->Arg(1)->Arg(4)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MarkLinks_TargetsToTheEnd)->Arg(1)->Arg(4)->Unit(benchmark::kMillisecond);

void BM_Reference_CountStars(benchmark::State& state) {
    const std::string T = NodeText(Kind::MenuEntries, static_cast<size_t>(state.range(0)) << 20);
    for (auto _ : state) benchmark::DoNotOptimize(std::count(T.begin(), T.end(), '*'));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * T.size()));
}
BENCHMARK(BM_Reference_CountStars)->Arg(1)->Arg(4)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace quillet::bench

BENCHMARK_MAIN();
