// SPDX-License-Identifier: GPL-3.0-or-later
// The library index over a temporary Info path: ranking, updates, a damaged database,
// broken manuals, and searching while an update runs.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <functional>
#include <set>
#include <thread>

#include "library_fixture.h"

namespace quillet {
namespace {

using testing::EntrySpec;
using testing::IndexBody;
using testing::PageSpec;
using testing::Shelf;
using testing::Touch;

// "manual/node kind line", the parts of a result that ranking decides.
std::string Brief(const SearchHit& h) {
    return h.manual + "/" + h.node + " " + KindName(h.kind) + " " + std::to_string(h.line);
}

std::vector<std::string> Briefs(const std::vector<SearchHit>& hits) {
    std::vector<std::string> out;
    for (const SearchHit& h : hits) out.push_back(Brief(h));
    return out;
}

// The snippet with its hits in brackets.
std::string Marked(const SearchHit& h) {
    std::string out;
    size_t at = 0;
    for (const auto& [s, e] : h.ranges) {
        out += h.snippet.substr(at, s - at) + "[" + h.snippet.substr(s, e - s) + "]";
        at = e;
    }
    return out + h.snippet.substr(at);
}

// Two folders: alpha and zeta in the first, beta, delta and gamma in the second.
class Ranking : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        shelf_ = new Shelf(2);
        const Shelf& s = *shelf_;
        s.PutManual(0, "alpha",
                    {{"Top", "Alpha.\n\n* Menu:\n\n* Sizes::\n* Colors::\n"},
                     {"Sizes",
                      "The apparent size of a file is its length.\nSizes are rounded up.\nBlock "
                      "size matters.\n"},
                     {"Colors", "Red and green lines.\nThe apparent colour.\n"},
                     {"Plain", "One quux mention in plain text.\n"},
                     {"Weights", "Nothing here to see.\n"},
                     {"Concept Index", IndexBody({{"apparent size", "Sizes", 3},
                                                  {"apparent sizes, rounding", "Sizes", 4},
                                                  {"colors", "Colors", 3},
                                                  {"using quux", "Weights", 3},
                                                  {"cross entry", "(beta)Size Tricks", 2}})}});
        s.PutManual(0, "zeta", {{"Top", "Zeta.\n"}, {"Same", "zebra crossing.\n"}});
        s.PutManual(1, "beta",
                    {{"Top", "Beta.\n"},
                     {"apparent size", "A node named as the query.\n"},
                     {"Size Tricks", "Tricks.\n\nMore.\n"},
                     {"Index",
                      IndexBody({{"Apparent Size", "Size Tricks", 5}, {"apparently", "Top", 3}})}});
        s.PutManual(1, "delta", {{"Top", "Delta.\n"}, {"Same", "zebra crossing.\n"}});
        s.PutManual(1, "gamma",
                    {{"Top", "Gamma.\n"}, {"Far", "Size is one thing.\n\nApparent is another.\n"}});
        library_ = s.Open().release();
        UpdateReport r = library_->Update();
        ASSERT_TRUE(r.error.empty()) << r.error;
        ASSERT_EQ(r.indexed, 5);
    }
    static void TearDownTestSuite() {
        delete library_;
        delete shelf_;
    }
    static Shelf* shelf_;
    static Library* library_;
};
Shelf* Ranking::shelf_ = nullptr;
Library* Ranking::library_ = nullptr;

TEST_F(Ranking, Cases) {
    struct Case {
        const char* query;
        std::vector<std::string> first;  // the first results, in this order
        std::vector<std::string> absent = {};
    };
    const Case cases[] = {
        // Entries equal to the query (in manual order), then node names, then text.
        {"apparent size",
         {"alpha/Sizes index 3", "beta/Size Tricks index 5", "beta/apparent size node 0",
          "gamma/Far text 3"}},
        {"APPARENT   Size",
         {"alpha/Sizes index 3", "beta/Size Tricks index 5", "beta/apparent size node 0"}},
        // A phrase wants its words side by side: gamma has them apart.
        {"\"apparent size\"",
         {"alpha/Sizes index 3", "beta/Size Tricks index 5", "beta/apparent size node 0"},
         {"gamma/Far text 3"}},
        // A prefix: entries starting with it (index order within each manual), then names, then
        // text.
        {"apparent*",
         {"alpha/Sizes index 3", "beta/Size Tricks index 5", "beta/Top index 3",
          "beta/apparent size node 0"}},
        {"apparent siz*",
         {"alpha/Sizes index 3", "beta/Size Tricks index 5", "beta/apparent size node 0"}},
        // A node name equal to the query, with no entry.
        {"size tricks", {"beta/Size Tricks node 0"}},
        {"colors", {"alpha/Colors index 3"}},
        // An entry that points into another manual gives that manual's node.
        {"cross entry", {"beta/Size Tricks index 2"}},
        // Two words on one line of text.
        {"red green", {"alpha/Colors text 3"}},
        {"green red", {"alpha/Colors text 3"}},
        // Full text: index entries weigh more than body text, whatever the node order.
        {"quux", {"alpha/Weights index 3", "alpha/Plain text 3"}},
        // Equal scores: manual order on the Info path (zeta's folder comes first).
        {"zebra", {"zeta/Same text 3", "delta/Same text 3"}},
        {"xyzzy", {}},
        {"", {}},
        {"\"", {}},
        {"AND", {"alpha/Colors text 3"}},  // a word like any other
        {"NEAR(a b)", {}},
    };
    for (const Case& c : cases) {
        std::vector<std::string> got = Briefs(library_->Search(c.query, 50, false));
        ASSERT_GE(got.size(), c.first.size()) << c.query << ": " << ::testing::PrintToString(got);
        EXPECT_EQ(
            std::vector<std::string>(got.begin(), got.begin() + static_cast<long>(c.first.size())),
            c.first)
            << c.query << ": " << ::testing::PrintToString(got);
        if (c.first.empty()) {
            EXPECT_TRUE(got.empty()) << c.query << ": " << ::testing::PrintToString(got);
        }
        std::set<std::string> seen(got.begin(), got.end());
        EXPECT_EQ(seen.size(), got.size()) << c.query << ": a node listed twice";
        for (const std::string& a : c.absent) EXPECT_EQ(seen.count(a), 0u) << c.query << ": " << a;
    }
}

TEST_F(Ranking, SnippetsMarkTheHits) {
    struct Case {
        const char* query;
        const char* marked;  // of the first result
    };
    const Case cases[] = {
        {"apparent size", "[apparent size]"},
        {"apparent*", "[apparent] size"},
        {"size tricks", "[Size Tricks]"},
        {"red green", "[Red] and [green] lines."},
        {"\"and green\"", "Red [and green] lines."},
        {"quux", "using [quux]"},
        {"matters", "Block size [matters]."},
        {"rounded", "Sizes are [rounded] up."},
    };
    for (const Case& c : cases) {
        std::vector<SearchHit> hits = library_->Search(c.query, 50, false);
        ASSERT_FALSE(hits.empty()) << c.query;
        EXPECT_EQ(Marked(hits[0]), c.marked) << c.query;
    }
    // Text hits give the line of the node (its header being line 1).
    std::vector<SearchHit> hits = library_->Search("matters", 50, false);
    EXPECT_EQ(Brief(hits[0]), "alpha/Sizes text 5");
}

TEST_F(Ranking, Limit) {
    EXPECT_EQ(library_->Search("apparent size", 2, false).size(), 2u);
    EXPECT_TRUE(library_->Search("apparent size", 0, false).empty());
    // Many results are cut at the limit; every node is listed once.
    EXPECT_LE(library_->Search("a*", 3, false).size(), 3u);
}

TEST(LibraryRules, TheRankingTableReadsInOrder) {
    // The kinds of the ranking table: a man page named by the query, then index entries,
    // node names and text.
    std::vector<HitKind> kinds;
    for (const RankRule& r : kRanking) kinds.push_back(r.kind);
    ASSERT_EQ(kinds.front(), HitKind::Man);
    EXPECT_TRUE(std::is_sorted(kinds.begin() + 1, kinds.end()));
    EXPECT_GT(kNameWeight, kEntryWeight);
    EXPECT_GT(kEntryWeight, kBodyWeight);
    EXPECT_STREQ(KindName(HitKind::Index), "index");
    EXPECT_STREQ(KindName(HitKind::Node), "node");
    EXPECT_STREQ(KindName(HitKind::Text), "text");
    EXPECT_STREQ(KindName(HitKind::Man), "man");
}

// --- Keeping the index up to date.

std::vector<std::string> Found(Library& lib, const std::string& query) {
    return Briefs(lib.Search(query, 50, false));
}

TEST(LibraryUpdate, ChangedNewAndRemovedManuals) {
    Shelf s(1);
    std::string one = s.PutManual(0, "one", {{"Top", "Original walrus text.\n"}});
    std::string two = s.PutManual(0, "two", {{"Top", "Second manual, penguin.\n"}});
    auto lib = s.Open();
    UpdateReport r = lib->Update();
    EXPECT_EQ(r.total, 2);
    EXPECT_EQ(r.indexed, 2);
    EXPECT_TRUE(r.rebuilt);  // a new file
    EXPECT_FALSE(lib->Stale());

    // Nothing changed: nothing read.
    r = lib->Update();
    EXPECT_EQ(r.indexed, 0);
    EXPECT_FALSE(r.rebuilt);

    // Other text of the same size, the time set back: read again, the old text gone.
    std::string same = testing::InfoText("one", {{"Top", "Original narwal text.\n"}});
    struct stat before {};
    ::stat(one.c_str(), &before);
    s.Put(0, "one.info", same);
    struct timespec times[2] = {before.st_atim, before.st_mtim};
    ::utimensat(AT_FDCWD, one.c_str(), times, 0);
    EXPECT_TRUE(lib->Stale());
    r = lib->Update();
    EXPECT_EQ(r.indexed, 1);
    EXPECT_TRUE(Found(*lib, "walrus").empty());
    EXPECT_EQ(Found(*lib, "narwal"), std::vector<std::string>{"one/Top text 3"});

    // Another size.
    s.PutManual(0, "two", {{"Top", "Second manual, now with a pelican.\n"}});
    EXPECT_EQ(lib->Update().indexed, 1);
    EXPECT_TRUE(Found(*lib, "penguin").empty());
    EXPECT_EQ(Found(*lib, "pelican"), std::vector<std::string>{"two/Top text 3"});

    // A new manual, and one removed.
    s.PutManual(0, "three", {{"Top", "Third, a puffin.\n"}});
    std::filesystem::remove(two);
    EXPECT_TRUE(lib->Stale());
    r = lib->Update();
    EXPECT_EQ(r.total, 2);
    EXPECT_EQ(r.indexed, 1);
    EXPECT_EQ(r.removed, 1);
    EXPECT_TRUE(Found(*lib, "pelican").empty());
    EXPECT_EQ(Found(*lib, "puffin"), std::vector<std::string>{"three/Top text 3"});
    EXPECT_FALSE(lib->Stale());

    // A sub-file that changes makes its manual change.
    s.Put(0, "three.info",
          "Split.\n\x1f\nIndirect:\nthree.info-1: 100\n\x1f\nTag Table:\n(Indirect)\nNode: Top\x7f"
          "100\n\x1f\nEnd Tag Table\n");
    std::string sub =
        s.Put(0, "three.info-1",
              std::string(99, 'x') + "\n" +
                  "\x1f\nFile: three.info,  Node: Top,  Up: (dir)\n\nA split gannet.\n");
    EXPECT_EQ(lib->Update().indexed, 1);
    EXPECT_EQ(Found(*lib, "gannet"), std::vector<std::string>{"three/Top text 3"});
    s.Put(0, "three.info-1",
          std::string(99, 'x') + "\n" +
              "\x1f\nFile: three.info,  Node: Top,  Up: (dir)\n\nA split cormorant.\n");
    Touch(sub, 20);
    EXPECT_EQ(lib->Update().indexed, 1);
    EXPECT_EQ(Found(*lib, "cormorant"), std::vector<std::string>{"three/Top text 3"});
}

TEST(LibraryUpdate, TheInfoPathOrderIsKeptWithoutReading) {
    Shelf s(2);
    s.PutManual(0, "first", {{"Top", "Common heron.\n"}});
    s.PutManual(1, "second", {{"Top", "Common heron.\n"}});
    {
        auto lib = s.Open();
        lib->Update();
        EXPECT_EQ(Found(*lib, "heron"),
                  (std::vector<std::string>{"first/Top text 3", "second/Top text 3"}));
    }
    // The same database with the folders the other way round.
    Library lib(s.db(), {s.folders()[1], s.folders()[0]});
    EXPECT_TRUE(lib.Stale());
    UpdateReport r = lib.Update();
    EXPECT_EQ(r.indexed, 0);
    EXPECT_EQ(Found(lib, "heron"),
              (std::vector<std::string>{"second/Top text 3", "first/Top text 3"}));
    EXPECT_FALSE(lib.Stale());
}

TEST(LibraryUpdate, EqualScoresFollowTheInfoPathBeyondTheFirstRowsRead) {
    // Forty manuals with one text: every score is equal. The index was written in the
    // first order; the Info path now puts the second folder first.
    Shelf s(2);
    for (int i = 0; i < 40; ++i) {
        s.PutManual(i / 20, "m" + std::to_string(10 + i), {{"Top", "Same egret text.\n"}});
    }
    {
        auto lib = s.Open();
        lib->Update();
    }
    Library lib(s.db(), {s.folders()[1], s.folders()[0]});
    lib.Update();
    std::vector<std::string> got = Briefs(lib.Search("egret", 5, false));
    EXPECT_EQ(got, (std::vector<std::string>{"m30/Top text 3", "m31/Top text 3", "m32/Top text 3",
                                             "m33/Top text 3", "m34/Top text 3"}));
}

TEST(LibraryUpdate, ASecondUpdaterWaitsForTheFirstAndFindsItsWorkDone) {
    // Two windows, or a window and quillet-print, share the cache: the second to start an
    // update waits while the first writes, then finds every manual up to date.
    Shelf s(1);
    for (int i = 0; i < 3; ++i)
        s.PutManual(0, "m" + std::to_string(i), {{"Top", "A shared lapwing.\n"}});
    auto window = s.Open();
    auto other = s.Open();
    std::atomic<bool> waited{false};
    UpdateReport second;
    bool once = false;
    UpdateReport r = window->Update([&](const UpdateProgress&) {
        if (once) return;
        once = true;
        other->StartUpdate([&](const UpdateProgress& p) { waited = waited || p.waiting; },
                           [&](const UpdateReport& done) { second = done; });
        // The first holds on until the second says it waits (it never would unlocked).
        for (int i = 0; i < 10000 && !waited; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    });
    other->Wait();
    EXPECT_TRUE(r.error.empty()) << r.error;
    EXPECT_EQ(r.indexed, 3);
    EXPECT_TRUE(waited);
    EXPECT_TRUE(second.error.empty()) << second.error;
    EXPECT_EQ(second.indexed, 0);
    EXPECT_EQ(Found(*other, "lapwing").size(), 3u);
    EXPECT_EQ(other->Counts().nodes, 3);
}

TEST(LibraryUpdate, ANameInAnEarlierFolderHidesTheLaterOne) {
    Shelf s(2);
    s.PutManual(0, "same", {{"Top", "Early ibis.\n"}});
    s.PutManual(1, "same", {{"Top", "Late stork.\n"}});
    auto lib = s.Open();
    EXPECT_EQ(lib->Update().total, 1);
    EXPECT_EQ(Found(*lib, "ibis").size(), 1u);
    EXPECT_TRUE(Found(*lib, "stork").empty());
}

// --- The database is a cache.

void Overwrite(const std::string& path, size_t offset, const std::string& bytes) {
    std::fstream f(path, std::ios::in | std::ios::out | std::ios::binary);
    f.seekp(static_cast<std::streamoff>(offset));
    f.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

TEST(LibraryDatabase, DamagedOrOldFilesAreMadeAnew) {
    struct Case {
        const char* what;
        std::function<void(const std::string& db)> damage;
    };
    const Case cases[] = {
        {"not a database",
         [](const std::string& db) {
             std::ofstream(db, std::ios::trunc) << "hello, not SQLite\n";
         }},
        {"empty file", [](const std::string& db) { std::ofstream(db, std::ios::trunc); }},
        {"another version",
         [](const std::string& db) {
             sqlite3* h = nullptr;
             sqlite3_open(db.c_str(), &h);
             sqlite3_exec(h, "PRAGMA user_version=999", nullptr, nullptr, nullptr);
             sqlite3_close(h);
         }},
        {"another program's tables",
         [](const std::string& db) {
             std::filesystem::remove(db);
             sqlite3* h = nullptr;
             sqlite3_open(db.c_str(), &h);
             sqlite3_exec(h, "CREATE TABLE t(x); INSERT INTO t VALUES(1)", nullptr, nullptr,
                          nullptr);
             sqlite3_close(h);
         }},
        {"pages overwritten",
         [](const std::string& db) {
             size_t size = std::filesystem::file_size(db);
             std::string junk(size > 4096 ? size - 4096 : 0, '\x5a');
             Overwrite(db, 4096, junk);  // every page after the first
         }},
        {"truncated", [](const std::string& db) { std::filesystem::resize_file(db, 5000); }},
    };
    for (const Case& c : cases) {
        Shelf s(1);
        s.PutManual(0, "one", {{"Top", "An osprey.\n"}});
        {
            auto lib = s.Open();
            ASSERT_TRUE(lib->Update().error.empty());
        }
        c.damage(s.db());
        auto lib = s.Open();
        UpdateReport r = lib->Update();
        EXPECT_TRUE(r.error.empty()) << c.what << ": " << r.error;
        EXPECT_EQ(Found(*lib, "osprey"), std::vector<std::string>{"one/Top text 3"}) << c.what;
    }
}

TEST(LibraryDatabase, DamageFoundBySearchingIsRepaired) {
    Shelf s(1);
    for (int i = 0; i < 40; ++i) {
        std::string text;
        for (int k = 0; k < 200; ++k) text += "word" + std::to_string(k * 40 + i) + " kestrel\n";
        s.PutManual(0, "m" + std::to_string(i), {{"Top", text}});
    }
    {
        auto lib = s.Open();
        ASSERT_TRUE(lib->Update().error.empty());
    }
    // The list of manuals is intact, so an update sees nothing to do; the pages of the
    // full-text index are not.
    size_t size = std::filesystem::file_size(s.db());
    ASSERT_GT(size, 100000u);
    Overwrite(s.db(), size / 2, std::string(size / 3, '\x33'));
    auto lib = s.Open();
    lib->Update();
    // Searching meets the damage, gives nothing rather than failing, and has the file made anew.
    lib->Search("kestrel", 50, true);
    lib->Wait();
    EXPECT_EQ(lib->Search("kestrel", 50, false).size(), 40u);
}

TEST(LibraryDatabase, AFolderThatCannotBeMadeIsReported) {
    Shelf s(1);
    s.PutManual(0, "one", {{"Top", "An egret.\n"}});
    std::string blocker = s.Put(0, "file", "x");
    Library lib(blocker + "/sub/library.sqlite", s.folders());
    UpdateReport r = lib.Update();
    EXPECT_FALSE(r.error.empty());
    EXPECT_TRUE(lib.Search("egret", 50, true).empty());
    lib.Wait();
}

// --- Broken manuals.

TEST(LibraryManuals, BrokenManualsAreSkippedAndCounted) {
    Shelf s(1);
    s.PutManual(
        0, "good",
        {{"Top", "A fine swallow.\n"}, {"Bad Header", "x\n"}, {"Later", "A later swift.\n"}});
    // One node with a header the reader refuses: the others are indexed.
    std::string good =
        testing::InfoText("good", {{"Top", "A fine swallow.\n"}, {"Later", "A later swift.\n"}});
    good.insert(good.find("\x1f\nFile: good.info,  Node: Later"),
                "\x1f\nFile: good.info,  Node: Broken, Up\n\nA crane.\n");
    s.Put(0, "good.info", good);
    s.Put(0, "noseparator.info", "Just some text, no nodes at all.\n");
    s.Put(0, "badgzip.info.gz", std::string("\x1f\x8b\x08\x00garbage", 11));
    s.Put(0, "empty.info", "");
    auto lib = s.Open();
    UpdateReport r = lib->Update();
    EXPECT_TRUE(r.error.empty());
    EXPECT_EQ(r.total, 4);
    EXPECT_EQ(r.indexed, 1);
    EXPECT_EQ(r.skipped, 3);
    EXPECT_EQ(Found(*lib, "swallow"), std::vector<std::string>{"good/Top text 3"});
    EXPECT_EQ(Found(*lib, "swift"), std::vector<std::string>{"good/Later text 3"});
    // Still counted, and not read again, next time.
    r = lib->Update();
    EXPECT_EQ(r.indexed, 0);
    EXPECT_EQ(r.skipped, 3);
    EXPECT_FALSE(lib->Stale());
    // Mended, it is indexed.
    s.PutManual(0, "noseparator", {{"Top", "Now a wren.\n"}});
    r = lib->Update();
    EXPECT_EQ(r.indexed, 1);
    EXPECT_EQ(r.skipped, 2);
    EXPECT_EQ(Found(*lib, "wren"), std::vector<std::string>{"noseparator/Top text 3"});
}

TEST(LibraryManuals, MakeinfoOutputSplitAndWithAnIndex) {
    Shelf s(1);
    for (const char* f :
         {"sample.info", "split.info", "split.info-1", "split.info-2", "split.info-3",
          "split.info-4", "split.info-5", "split.info-6", "split.info-7"}) {
        std::filesystem::copy_file(testing::DataDir() + f, s.folders()[0] + f);
    }
    auto lib = s.Open();
    UpdateReport r = lib->Update();
    EXPECT_EQ(r.indexed, 2);
    EXPECT_EQ(r.skipped, 0);
    EXPECT_EQ(Found(*lib, "overview").front(), "sample/Overview index 6");
    EXPECT_EQ(Found(*lib, "starting").front(), "sample/Getting Started index 6");
    // Every node of the split manual, from each of its sub-files.
    for (const char* node : {"Chapter 1", "Section 3.2", "Chapter 4"}) {
        std::vector<std::string> got = Found(*lib, node);
        ASSERT_FALSE(got.empty()) << node;
        EXPECT_EQ(got.front(), std::string("split/") + node + " node 0");
    }
    // Cookies are not text: the index marker is no word.
    EXPECT_TRUE(Found(*lib, "index").empty() ||
                Found(*lib, "index").front().find("Index") != std::string::npos);
}

// --- Working in the background.

TEST(LibraryBackground, SearchingWhileAnUpdateRuns) {
    Shelf s(1);
    for (int i = 0; i < 30; ++i) {
        std::string text;
        for (int k = 0; k < 2000; ++k)
            text += "filler line number " + std::to_string(k) + " of a long node\n";
        s.PutManual(0, "m" + std::to_string(100 + i),
                    {{"Top", "Bird " + std::to_string(i) + " plover.\n" + text}});
    }
    auto lib = s.Open();
    std::atomic<int> last{0};
    std::atomic<bool> finished{false};
    UpdateReport final;
    lib->StartUpdate([&](const UpdateProgress& p) { last = p.done; },
                     [&](const UpdateReport& r) {
                         final = r;
                         finished = true;
                     });
    // Searches run while the update does, and see no more than it wrote.
    size_t seen = 0;
    while (!finished) {
        size_t n = lib->Search("plover", 50, false).size();
        EXPECT_GE(n, seen);
        seen = n;
    }
    lib->Wait();
    EXPECT_EQ(final.indexed, 30);
    EXPECT_EQ(last.load(), 30);
    EXPECT_EQ(lib->Search("plover", 50, false).size(), 30u);
}

TEST(LibraryBackground, CancelKeepsWhatWasWritten) {
    Shelf s(1);
    for (int i = 0; i < 20; ++i)
        s.PutManual(0, "m" + std::to_string(100 + i), {{"Top", "A curlew.\n"}});
    auto lib = s.Open();
    UpdateReport r = lib->Update([&](const UpdateProgress& p) {
        if (p.done == 5) lib->Cancel();
    });
    EXPECT_TRUE(r.cancelled);
    EXPECT_LT(r.indexed, 20);
    r = lib->Update();
    EXPECT_FALSE(r.cancelled);
    EXPECT_EQ(lib->Search("curlew", 50, false).size(), 20u);
}

TEST(LibraryBackground, SearchStartsAnUpdateWhenAManualChanged) {
    Shelf s(1);
    std::string one = s.PutManual(0, "one", {{"Top", "A grebe.\n"}});
    auto lib = s.Open();
    lib->Update();
    s.PutManual(0, "one", {{"Top", "A bittern now.\n"}});
    Touch(one, 5);
    lib->Search("bittern", 50, true);  // what is indexed now, and an update behind it
    lib->Wait();
    EXPECT_EQ(Found(*lib, "bittern"), std::vector<std::string>{"one/Top text 3"});
    EXPECT_TRUE(Found(*lib, "grebe").empty());
}

}  // namespace
}  // namespace quillet
