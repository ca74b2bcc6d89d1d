// SPDX-License-Identifier: GPL-3.0-or-later
// How an update tells a manual changed: stamps first, then the files' bytes; and that
// manuals made ready on several threads give the index one thread gives.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>

#include <filesystem>
#include <functional>

#include "library/tokenizer.h"
#include "library_fixture.h"

namespace quillet {
namespace {

using testing::PageSpec;
using testing::Shelf;
using testing::Touch;

bool Finds(Library& lib, const std::string& word) { return !lib.Search(word, 5, false).empty(); }

// Writes `bytes` over `path` and gives it back the modification time it had: an edit no
// size or modification time tells.
void EditKeepingTime(const std::string& path, const std::string& bytes) {
    struct stat before {};
    ASSERT_EQ(::stat(path.c_str(), &before), 0);
    std::ofstream(path, std::ios::binary | std::ios::trunc)
        .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    struct timespec times[2] = {before.st_atim, before.st_mtim};
    ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
}

// The same bytes in a new file renamed over the old, as a package upgrade puts them:
// another inode.
void Reinstall(const std::string& path) {
    std::filesystem::copy_file(path, path + ".new");
    std::filesystem::rename(path + ".new", path);
}

TEST(ChangeDetection, StampsThenBytesTellWhatChanged) {
    Shelf s(1);
    const std::string whole = s.PutManual(0, "whole", {{"Top", "A walrus here.\n"}});
    s.PutManual(0, "other", {{"Top", "A penguin there.\n"}});
    // A split manual: its sub-file holds the text.
    s.Put(0, "split.info",
          "Split.\n\x1f\nIndirect:\nsplit.info-1: 100\n\x1f\nTag Table:\n(Indirect)\nNode: "
          "Top\x7f"
          "100\n\x1f\nEnd Tag Table\n");
    auto subText = [](const std::string& word) {
        return std::string(99, 'x') + "\n\x1f\nFile: split.info,  Node: Top,  Up: (dir)\n\nA " +
               word + " sub.\n";
    };
    const std::string sub = s.Put(0, "split.info-1", subText("gannet"));
    auto lib = s.Open();
    ASSERT_EQ(lib->Update().indexed, 3);

    struct Case {
        const char* what;
        std::function<void()> change;
        int hashed, indexed;
        const char* gone;   // a word no longer found ("" for none)
        const char* found;  // a word found after it
    };
    const Case cases[] = {
        {"nothing changed: no file read", [] {}, 0, 0, "", "walrus"},
        {"touched: read, not indexed", [&] { Touch(whole, 10); }, 1, 0, "", "walrus"},
        {"the touch was taken in: nothing read", [] {}, 0, 0, "", "walrus"},
        {"the same bytes in a new file", [&] { Reinstall(whole); }, 1, 0, "", "walrus"},
        // Same size, the time set back: only the change time and the bytes tell.
        {"edited with its time restored",
         [&] {
             EditKeepingTime(whole, testing::InfoText("whole", {{"Top", "A narwal here.\n"}}));
         },
         1, 1, "walrus", "narwal"},
        {"a sub-file edited with its time restored",
         [&] { EditKeepingTime(sub, subText("petrel")); }, 1, 1, "gannet", "petrel"},
        {"a sub-file touched", [&] { Touch(sub, 30); }, 1, 0, "", "petrel"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.change();
        EXPECT_EQ(lib->Stale(), c.hashed > 0);
        UpdateReport r = lib->Update();
        EXPECT_EQ(r.hashed, c.hashed);
        EXPECT_EQ(r.indexed, c.indexed);
        EXPECT_TRUE(r.error.empty()) << r.error;
        if (*c.gone) {
            EXPECT_FALSE(Finds(*lib, c.gone));
        }
        EXPECT_TRUE(Finds(*lib, c.found));
        EXPECT_TRUE(Finds(*lib, "penguin"));
        EXPECT_FALSE(lib->Stale());
    }
}

// Every row of the index's tables, and of the full-text index every term with its row,
// column and place, as text to compare.
std::string Dump(const std::string& db) {
    sqlite3* h = nullptr;
    std::string out;
    if (sqlite3_open_v2(db.c_str(), &h, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) return out;
    RegisterTokenizer(h);  // the full-text table names it
    // The vocabulary table finds the full-text table once this connection has opened it.
    for (const char* sql :
         {"SELECT rowid FROM fts LIMIT 0",
          "CREATE VIRTUAL TABLE temp.every USING fts5vocab(main, fts, instance)"}) {
        EXPECT_EQ(sqlite3_exec(h, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(h);
    }
    for (const char* query :
         {"SELECT id, name, path, signature, digest, position, readable FROM manuals ORDER BY id",
          "SELECT * FROM nodes ORDER BY id", "SELECT * FROM entries ORDER BY manual, seq",
          "SELECT * FROM unread ORDER BY manual, seq",
          "SELECT term, doc, col, offset FROM temp.every ORDER BY term, doc, col, offset"}) {
        sqlite3_stmt* st = nullptr;
        EXPECT_EQ(sqlite3_prepare_v2(h, query, -1, &st, nullptr), SQLITE_OK) << sqlite3_errmsg(h);
        size_t rows = 0;
        while (sqlite3_step(st) == SQLITE_ROW) {
            ++rows;
            for (int i = 0; i < sqlite3_column_count(st); ++i) {
                const void* b = sqlite3_column_blob(st, i);
                out.append(static_cast<const char*>(b ? b : ""),
                           static_cast<size_t>(sqlite3_column_bytes(st, i)));
                out += '\t';
            }
            out += '\n';
        }
        // The test data holds no node that cannot be read.
        if (std::string(query).find("unread") == std::string::npos) {
            EXPECT_GT(rows, 0u) << query;
        }
        sqlite3_finalize(st);
    }
    sqlite3_close(h);
    return out;
}

TEST(ChangeDetection, ManualsMadeReadyOnFourThreadsIndexAsOnOne) {
    // The test data's manuals (split, with indexes, images, other codings) and a few
    // small ones, so that more manuals than threads are in hand at once.
    Shelf s(1);
    for (const auto& f : std::filesystem::directory_iterator(testing::DataDir())) {
        const std::string name = f.path().filename().string();
        if (f.is_regular_file() && name.find(".info") != std::string::npos)
            std::filesystem::copy_file(f.path(), s.folders()[0] + name);
    }
    for (int i = 0; i < 12; ++i) {
        const std::string n = "small" + std::to_string(i);
        s.PutManual(0, n,
                    {{"Top", "Manual " + n + " about --option-" + std::to_string(i) + ".\n"},
                     {"More", std::string(static_cast<size_t>(i) * 500, 'w') + "\n"}});
    }
    std::string dumps[2];
    for (size_t threads : {1u, 4u}) {
        const std::string db = s.db() + std::to_string(threads);
        Library lib(db, s.folders());
        lib.SetPreparers(threads);
        UpdateReport r = lib.Update();
        EXPECT_TRUE(r.error.empty()) << r.error;
        EXPECT_GT(r.indexed, 12);
        dumps[threads == 1 ? 0 : 1] = Dump(db);
    }
    EXPECT_FALSE(dumps[0].empty());
    EXPECT_TRUE(dumps[0] == dumps[1]);
}

}  // namespace
}  // namespace quillet
