// SPDX-License-Identifier: GPL-3.0-or-later
// The library index: a full build, updates, and queries, on a generated library of 50
// manuals (20 MB of Info text) and on the installed manuals of /usr/share/info; hostile
// queries on a generated library of 2,000 manuals and two man pages; and the installed
// manuals with every man page of the man path.
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utime.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <thread>

#include "bench_documents.h"
#include "library/library.h"
#include "man/installed_pages.h"

namespace quillet::bench {
namespace {

// Bytes of Info text in a folder (gzip files counted as their decompressed text).
size_t TextBytes(const std::string& dir) {
    size_t total = 0;
    for (const auto& f : std::filesystem::directory_iterator(dir)) {
        std::string text;
        if (Disk().ReadWhole(f.path().string(), text).status == ReadStatus::Ok)
            total += text.size();
    }
    return total;
}

// The manual a file belongs to: "groff.info-2.gz" is a sub-file of groff.info.
std::string ManualOfFile(std::string name) {
    if (name.size() > 3 && name.compare(name.size() - 3, 3, ".gz") == 0)
        name.resize(name.size() - 3);
    const size_t dash = name.rfind('-');
    if (dash != std::string::npos && dash >= 5 && name.compare(dash - 5, 5, ".info") == 0 &&
        dash + 1 < name.size() &&
        name.find_first_not_of("0123456789", dash + 1) == std::string::npos)
        name.resize(dash);
    return name;
}

// The Info text of the largest manual in a folder, its sub-files together.
size_t LargestManualBytes(const std::string& dir) {
    std::map<std::string, size_t> manuals;
    for (const auto& f : std::filesystem::directory_iterator(dir)) {
        std::string text;
        if (Disk().ReadWhole(f.path().string(), text).status == ReadStatus::Ok)
            manuals[ManualOfFile(f.path().filename().string())] += text.size();
    }
    size_t largest = 0;
    for (const auto& [name, bytes] : manuals) largest = std::max(largest, bytes);
    return largest;
}

// The process's resident memory now, from /proc (0 where it cannot be read).
size_t ResidentBytes() {
    std::ifstream statm("/proc/self/statm");
    size_t pages = 0, resident = 0;
    if (!(statm >> pages >> resident)) return 0;
    return resident * static_cast<size_t>(sysconf(_SC_PAGESIZE));
}

// The highest resident memory while it lives, sampled every millisecond on a thread of
// its own: the whole process's, as a user's `time` would report for one build.
class PeakMemory {
  public:
    PeakMemory()
        : peak_(ResidentBytes()), sampler_([this] {
              while (!done_.load()) {
                  size_t now = ResidentBytes();
                  if (now > peak_.load()) peak_.store(now);
                  std::this_thread::sleep_for(std::chrono::milliseconds(1));
              }
          }) {}
    ~PeakMemory() { Stop(); }
    size_t Stop() {
        done_.store(true);
        if (sampler_.joinable()) sampler_.join();
        return std::max(peak_.load(), ResidentBytes());
    }

  private:
    std::atomic<bool> done_{false};
    std::atomic<size_t> peak_;
    std::thread sampler_;
};

size_t DatabaseBytes(const std::string& db) {
    size_t total = 0;
    for (const char* suffix : {"", "-wal"}) {
        std::error_code ec;
        auto n = std::filesystem::file_size(db + suffix, ec);
        if (!ec) total += n;
    }
    return total;
}

void Remove(const std::string& db) {
    for (const char* suffix : {"", "-wal", "-shm"}) std::filesystem::remove(db + suffix);
}

// A library folder with its built index: generated manuals, the installed ones, the
// installed ones with generated ones beside them up to 20 MB of text, or 2,000 generated
// manuals with one of a very long line and hostile man pages.
enum class Kind { Generated, Installed, Mixed, Large, ManPages };
struct Shelf {
    explicit Shelf(bool generated) : Shelf(generated ? Kind::Generated : Kind::Installed) {}
    explicit Shelf(Kind kind) : dir(TempDirectory()) {
        std::string info = dir + "info/";
        std::filesystem::create_directories(info);
        if (kind == Kind::Generated) {
            MakeLibrary(info, 50, 20u << 20);
        } else if (kind == Kind::Large) {
            // 2,000 manuals (100 MB), and one whose only line is a word 100,000 times.
            MakeLibrary(info, 2000, 100u << 20);
            std::string line;
            for (int i = 0; i < 100000; ++i) line += "zz ";
            std::ofstream(info + "zz.info")
                << "This is zz.info.\n\x1f\nFile: zz.info,  Node: Top,  Up: (dir)\n\n"
                << line << "\n\x1f\n";
            // Man pages beside them: 20,000 words sharing a prefix no manual's word begins,
            // in 200 sections, and the same long line.
            const std::string man1 = dir + "man/man1/";
            std::filesystem::create_directories(man1);
            std::ofstream words(man1 + "wxyz.1");
            words << ".TH WXYZ 1\n.SH NAME\nwxyz \\- many words\n";
            for (int section = 0; section < 200; ++section) {
                words << ".SH S" << section << "\n";
                for (int w = 0; w < 100; ++w) words << "wxyz" << section * 100 + w << "\n";
            }
            std::ofstream(man1 + "zz.1") << ".TH ZZ 1\n.SH NAME\nzz \\- one line\n.SH TEXT\n.nf\n"
                                         << line << "\n";
            manFolders = {dir + "man/"};
        } else {
            for (const auto& f : std::filesystem::directory_iterator("/usr/share/info")) {
                if (f.is_regular_file())
                    std::filesystem::copy_file(f.path(), info + f.path().filename().string());
            }
        }
        if (kind == Kind::Mixed) {
            size_t installed = TextBytes(info);
            if (installed < (20u << 20)) MakeLibrary(info, 40, (20u << 20) - installed);
        }
        folders = {info};
        textBytes = TextBytes(info);
        largestManual = LargestManualBytes(info);
        db = dir + "library.sqlite";
        if (kind == Kind::ManPages) manFolders = ManPathFolders();
        Library lib(db, folders);
        lib.SetManFolders(manFolders);
        lib.Update();
        if (kind == Kind::ManPages) textBytes += PageTextBytes(db);
    }
    std::unique_ptr<Library> Open() const {
        auto lib = std::make_unique<Library>(db, folders);
        lib->SetManFolders(manFolders);
        return lib;
    }
    // The formatted text of the man pages indexed, as the index holds it.
    static size_t PageTextBytes(const std::string& db) {
        sqlite3* h = nullptr;
        size_t bytes = 0;
        if (sqlite3_open_v2(db.c_str(), &h, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
            sqlite3_stmt* st = nullptr;
            if (sqlite3_prepare_v2(h,
                                   "SELECT sum(n.size) FROM nodes n JOIN manuals m ON m.id = "
                                   "n.manual WHERE m.kind = 1",
                                   -1, &st, nullptr) == SQLITE_OK &&
                sqlite3_step(st) == SQLITE_ROW)
                bytes = static_cast<size_t>(sqlite3_column_int64(st, 0));
            sqlite3_finalize(st);
        }
        sqlite3_close(h);
        return bytes;
    }
    ~Shelf() { std::filesystem::remove_all(dir); }
    std::string dir, db;
    std::vector<std::string> folders;
    std::vector<std::string> manFolders;  // none but for the man pages' shelf
    size_t textBytes = 0;                 // Info text, and man pages' formatted text
    size_t largestManual = 0;             // the largest manual's Info text
};

Shelf& Generated() {
    static Shelf s(Kind::Generated);
    return s;
}
Shelf& Installed() {
    static Shelf s(Kind::Installed);
    return s;
}
Shelf& Large() {
    static Shelf s(Kind::Large);
    return s;
}
Shelf& Mixed() {
    static Shelf s(Kind::Mixed);
    return s;
}
Shelf& ManPages() {
    static Shelf s(Kind::ManPages);
    return s;
}

// The queries of bench/questions.tsv.
std::vector<std::string> Questions() {
    std::vector<std::string> out;
    std::ifstream in(QUILLET_SOURCE_DIR "/bench/questions.tsv");
    for (std::string line; std::getline(in, line);) {
        if (line.empty() || line[0] == '#') continue;
        out.push_back(line.substr(0, line.find('\t')));
    }
    return out;
}

// Every question of the set once an iteration: the median and the slowest query's time.
void AskQuestions(benchmark::State& state, Shelf& shelf) {
    std::unique_ptr<Library> lib = shelf.Open();
    std::vector<std::string> questions = Questions();
    if (questions.empty()) {
        state.SkipWithError("no questions");
        return;
    }
    // Each question's times, one an iteration: a question is as slow as its median, so
    // that one run slowed by the machine's other work does not make it the slowest.
    std::vector<std::vector<double>> times(questions.size());
    std::vector<double> all;
    for (auto _ : state) {
        for (size_t i = 0; i < questions.size(); ++i) {
            auto start = std::chrono::steady_clock::now();
            benchmark::DoNotOptimize(lib->Search(questions[i], 50, false).size());
            double ms =
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                    .count();
            times[i].push_back(ms);
            all.push_back(ms);
        }
    }
    double slowest = 0;
    for (size_t i = 0; i < questions.size(); ++i) {
        std::sort(times[i].begin(), times[i].end());
        double median = times[i][times[i].size() / 2];
        if (median > slowest) {
            slowest = median;
            state.SetLabel(questions[i]);
        }
    }
    std::sort(all.begin(), all.end());
    state.counters["median_ms"] = all[all.size() / 2];
    state.counters["slowest_ms"] = slowest;
    state.counters["worst_run_ms"] = all.back();
    state.counters["text_MB"] = static_cast<double>(shelf.textBytes) / 1e6;
    state.counters["questions"] = static_cast<double>(questions.size());
}

// Over 20 MB of Info text; over the installed manuals with every man page beside them.
void BM_LibraryQuestions_Mixed(benchmark::State& s) { AskQuestions(s, Mixed()); }
void BM_LibraryQuestions_ManPages(benchmark::State& s) { AskQuestions(s, ManPages()); }

void Build(benchmark::State& state, Shelf& shelf) {
    std::string db = shelf.dir + "build.sqlite";
    size_t dbBytes = 0, peak = 0, start = 0;
    for (auto _ : state) {
        state.PauseTiming();
        Remove(db);
        state.ResumeTiming();
        start = ResidentBytes();
        PeakMemory memory;
        Library lib(db, shelf.folders);
        lib.SetManFolders(shelf.manFolders);
        UpdateReport r = lib.Update();
        state.PauseTiming();
        peak = std::max(peak, memory.Stop());
        state.ResumeTiming();
        if (!r.error.empty() || r.indexed == 0) {
            state.SkipWithError("build failed");
            break;
        }
        state.PauseTiming();
        dbBytes = DatabaseBytes(db);
        state.ResumeTiming();
    }
    // Of the wall time (the builds are timed with UseRealTime): manuals are made ready on
    // other threads, whose time the main thread's CPU time leaves out.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * shelf.textBytes));
    state.counters["text_MB"] = static_cast<double>(shelf.textBytes) / 1e6;
    state.counters["db_to_text"] =
        static_cast<double>(dbBytes) / static_cast<double>(shelf.textBytes);
    // The process's peak while building, beside the bound it is to keep: one and a half
    // times the largest manual's text, and 50 MB.
    state.counters["peak_MB"] = static_cast<double>(peak) / 1e6;
    state.counters["start_MB"] = static_cast<double>(start) / 1e6;
    state.counters["bound_MB"] = 1.5 * static_cast<double>(shelf.largestManual) / 1e6 + 50;
    Remove(db);
}

void UpdateUnchanged(benchmark::State& state, Shelf& shelf) {
    for (auto _ : state) {
        std::unique_ptr<Library> lib = shelf.Open();
        UpdateReport r = lib->Update();
        if (r.indexed != 0) {
            state.SkipWithError("something was indexed");
            break;
        }
    }
}

// One manual rewritten (generated) or touched (installed) before each update.
void UpdateOneChanged(benchmark::State& state, Shelf& shelf, bool generated) {
    static unsigned variant = 0;  // across the runs the framework makes
    std::string touched = shelf.folders[0] + "sed.info.gz";
    for (auto _ : state) {
        state.PauseTiming();
        if (generated) {
            ChangeManual(shelf.folders[0], 7, ++variant);
        } else {
            struct utimbuf t {
                static_cast<time_t>(1000000 + ++variant), static_cast<time_t>(1000000 + variant)
            };
            utime(touched.c_str(), &t);
        }
        state.ResumeTiming();
        Library lib(shelf.db, shelf.folders);
        UpdateReport r = lib.Update();
        if (r.indexed != 1) {
            state.SkipWithError(
                ("not one manual indexed: " + std::to_string(r.indexed) + " " + r.error).c_str());
            break;
        }
    }
}

void Query(benchmark::State& state, Shelf& shelf, const std::string& query) {
    std::unique_ptr<Library> lib = shelf.Open();
    size_t found = 0;
    for (auto _ : state) {
        found = lib->Search(query, 50, false).size();
        benchmark::DoNotOptimize(found);
    }
    state.counters["results"] = static_cast<double>(found);
}

void BM_LibraryBuild_Generated(benchmark::State& s) { Build(s, Generated()); }
void BM_LibraryUpdateUnchanged_Generated(benchmark::State& s) { UpdateUnchanged(s, Generated()); }
void BM_LibraryUpdateOneChanged_Generated(benchmark::State& s) {
    UpdateOneChanged(s, Generated(), true);
}
void BM_LibraryQueryWord_Generated(benchmark::State& s) { Query(s, Generated(), "buffer"); }
void BM_LibraryQueryCommonWord_Generated(benchmark::State& s) { Query(s, Generated(), "option"); }
void BM_LibraryQueryTwoWords_Generated(benchmark::State& s) {
    Query(s, Generated(), "regex option");
}
void BM_LibraryQueryPhrase_Generated(benchmark::State& s) {
    Query(s, Generated(), "\"default value\"");
}
void BM_LibraryQueryPrefix_Generated(benchmark::State& s) { Query(s, Generated(), "config*"); }

// Queries meant to be slow, over the 2,000 manuals: each is to answer within 100 ms.
std::string Repeated(const std::string& word, size_t bytes) {
    std::string q;
    while (q.size() < bytes) q += word + " ";
    return q;
}
void BM_LibraryHostileEightPrefixes_Large(benchmark::State& s) {
    Query(s, Large(), "a* b* c* d* e* f* g* h*");
}
void BM_LibraryHostile32Prefixes_Large(benchmark::State& s) {
    std::string q;
    for (char a = 'a'; a <= 'h'; ++a)
        for (char b = 'a'; b <= 'd'; ++b) q += std::string{a, b, '*', ' '};
    Query(s, Large(), q);
}
// Three-letter prefixes, the longest with doclists of their own before they were
// expanded by the terms they begin.
void BM_LibraryHostileThreeLetterPrefixes_Large(benchmark::State& s) {
    Query(s, Large(), "con* pre* com* int* str* set* def* for*");
}
void BM_LibraryHostilePastedPrefix_Large(benchmark::State& s) {
    Query(s, Large(), Repeated("s*", 100000));
}
void BM_LibraryHostileLongLine_Large(benchmark::State& s) { Query(s, Large(), "zz"); }
void BM_LibraryHostilePagesPrefix_Large(benchmark::State& s) { Query(s, Large(), "wxyz*"); }

void BM_LibraryBuild_Installed(benchmark::State& s) { Build(s, Installed()); }
void BM_LibraryUpdateUnchanged_Installed(benchmark::State& s) { UpdateUnchanged(s, Installed()); }
void BM_LibraryUpdateOneChanged_Installed(benchmark::State& s) {
    UpdateOneChanged(s, Installed(), false);
}
void BM_LibraryQueryWord_Installed(benchmark::State& s) { Query(s, Installed(), "size"); }
void BM_LibraryQueryTwoWords_Installed(benchmark::State& s) {
    Query(s, Installed(), "apparent size");
}
void BM_LibraryQueryPhrase_Installed(benchmark::State& s) {
    Query(s, Installed(), "\"regular expression\"");
}
void BM_LibraryQueryPrefix_Installed(benchmark::State& s) { Query(s, Installed(), "regex*"); }

// Every man page of the man path beside the installed manuals (about 21,000 pages here).
void BM_LibraryBuild_ManPages(benchmark::State& s) { Build(s, ManPages()); }
void BM_LibraryUpdateUnchanged_ManPages(benchmark::State& s) { UpdateUnchanged(s, ManPages()); }
void BM_LibraryQueryName_ManPages(benchmark::State& s) { Query(s, ManPages(), "ls"); }
void BM_LibraryQueryWord_ManPages(benchmark::State& s) { Query(s, ManPages(), "size"); }
void BM_LibraryQueryTwoWords_ManPages(benchmark::State& s) {
    Query(s, ManPages(), "apparent size");
}
void BM_LibraryQueryPhrase_ManPages(benchmark::State& s) {
    Query(s, ManPages(), "\"regular expression\"");
}

BENCHMARK(BM_LibraryBuild_Generated)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_LibraryUpdateUnchanged_Generated)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LibraryUpdateOneChanged_Generated)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LibraryQueryWord_Generated)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LibraryQueryCommonWord_Generated)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LibraryQueryTwoWords_Generated)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LibraryQueryPhrase_Generated)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LibraryQueryPrefix_Generated)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LibraryHostileEightPrefixes_Large)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LibraryHostile32Prefixes_Large)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LibraryHostileThreeLetterPrefixes_Large)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LibraryHostilePastedPrefix_Large)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LibraryHostileLongLine_Large)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LibraryHostilePagesPrefix_Large)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LibraryQuestions_Mixed)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_LibraryBuild_Installed)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_LibraryUpdateUnchanged_Installed)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LibraryUpdateOneChanged_Installed)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LibraryQueryWord_Installed)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LibraryQueryTwoWords_Installed)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LibraryQueryPhrase_Installed)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LibraryQueryPrefix_Installed)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LibraryBuild_ManPages)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();
BENCHMARK(BM_LibraryQuestions_ManPages)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_LibraryUpdateUnchanged_ManPages)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LibraryQueryName_ManPages)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LibraryQueryWord_ManPages)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LibraryQueryTwoWords_ManPages)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LibraryQueryPhrase_ManPages)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace quillet::bench

BENCHMARK_MAIN();
