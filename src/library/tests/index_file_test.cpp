// SPDX-License-Identifier: GPL-3.0-or-later
// Whose file the index is, and what the library does with a file it must not write.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <thread>

#include "library/index_identity.h"
#include "library_fixture.h"

namespace quillet {
namespace {

using testing::Shelf;

std::string Slurp(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
}

void Sql(const std::string& db, const char* sql) {
    sqlite3* h = nullptr;
    ASSERT_EQ(sqlite3_open(db.c_str(), &h), SQLITE_OK);
    char* err = nullptr;
    EXPECT_EQ(sqlite3_exec(h, sql, nullptr, nullptr, &err), SQLITE_OK) << (err ? err : "");
    sqlite3_free(err);
    sqlite3_close(h);
}

size_t Found(Library& lib, const std::string& q) { return lib.Search(q, 50, false).size(); }

// Another program's database, and a text file: what a mistyped --db names.
void OtherProgram(const std::string& db) { Sql(db, "CREATE TABLE t(x); INSERT INTO t VALUES(1)"); }

TEST(IndexFile, ANamedFileIsReplacedOnlyWhenItIsQuilletsOrEmpty) {
    struct Case {
        const char* what;
        std::function<void(const std::string& db)> make;
        bool replaced;
    };
    const Case cases[] = {
        {"a text file", [](const std::string& db) { std::ofstream(db) << "my notes\n"; }, false},
        {"another program's database", OtherProgram, false},
        {"another program's database of version 1",
         [](const std::string& db) {
             OtherProgram(db);
             Sql(db, "PRAGMA user_version=1");
         },
         false},
        {"another program's id",
         [](const std::string& db) {
             OtherProgram(db);
             Sql(db, "PRAGMA application_id=7; PRAGMA user_version=2");
         },
         false},
        {"a FIFO", [](const std::string& db) { ::mkfifo(db.c_str(), 0600); }, false},
        {"a folder", [](const std::string& db) { std::filesystem::create_directory(db); }, false},
        {"no file", [](const std::string&) {}, true},
        {"an empty file", [](const std::string& db) { std::ofstream{db}; }, true},
        {"an SQLite file without tables",
         [](const std::string& db) { Sql(db, "PRAGMA journal_mode=WAL"); }, true},
        {"an index written before the id",
         [](const std::string& db) {
             Sql(db,
                 "CREATE TABLE manuals(x); CREATE TABLE nodes(x); CREATE TABLE entries(x); "
                 "CREATE TABLE probes(x); CREATE VIRTUAL TABLE fts USING fts5(a); "
                 "PRAGMA user_version=1");
         },
         true},
    };
    for (const Case& c : cases) {
        Shelf s(1);
        s.PutManual(0, "one", {{"Top", "An osprey.\n"}});
        std::string db = s.db();
        std::filesystem::create_directories(std::filesystem::path(db).parent_path());
        c.make(db);
        bool regular = std::filesystem::is_regular_file(db);
        std::string before = regular ? Slurp(db) : "";
        Library lib(db, s.folders(), IndexFileRole::Named);
        UpdateReport r = lib.Update();
        if (c.replaced) {
            EXPECT_EQ(r.access, IndexAccess::Writable) << c.what;
            EXPECT_TRUE(r.error.empty()) << c.what << ": " << r.error;
            EXPECT_EQ(Found(lib, "osprey"), 1u) << c.what;
            // A second run finds its own index.
            Library again(db, s.folders(), IndexFileRole::Named);
            EXPECT_EQ(again.Update().access, IndexAccess::Writable) << c.what;
            EXPECT_EQ(Found(again, "osprey"), 1u) << c.what;
        } else {
            EXPECT_EQ(r.access, IndexAccess::Refused) << c.what;
            EXPECT_EQ(r.error, db + " is not a library index of Quillet's: it is left untouched")
                << c.what;
            EXPECT_EQ(Found(lib, "osprey"), 0u) << c.what;
            if (regular) {
                EXPECT_EQ(Slurp(db), before) << c.what;
            }
            EXPECT_FALSE(std::filesystem::exists(db + "-wal")) << c.what;
            EXPECT_FALSE(std::filesystem::exists(db + "-shm")) << c.what;
        }
    }
}

// A fresh index file another Quillet holds locked while it makes it: a reader cannot tell
// whose it is, and taking it for another's file had the cache removed under the program
// writing it (three prints and two windows on a fresh library: a window found nothing).
TEST(IndexFile, AnIndexThatCannotBeReadNowIsWaitedForAndNotRemoved) {
    Shelf s(1);
    s.PutManual(0, "one", {{"Top", "An osprey.\n"}});
    const std::string db = s.db();
    std::filesystem::create_directories(std::filesystem::path(db).parent_path());
    sqlite3* holder = nullptr;
    ASSERT_EQ(sqlite3_open(db.c_str(), &holder), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(holder,
                           "PRAGMA journal_mode=WAL; PRAGMA locking_mode=EXCLUSIVE; "
                           "BEGIN EXCLUSIVE; COMMIT",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    struct stat before {};
    ASSERT_EQ(::stat(db.c_str(), &before), 0);
    // Held past the look at the file (SQLite waits 5 s for a lock), let go within the wait
    // of the update's own connection.
    std::thread release([holder] {
        std::this_thread::sleep_for(std::chrono::seconds(7));
        sqlite3_close(holder);
    });
    Library lib(db, s.folders(), IndexFileRole::Cache);
    UpdateReport r = lib.Update();
    release.join();
    EXPECT_TRUE(r.error.empty()) << r.error;
    EXPECT_EQ(Found(lib, "osprey"), 1u);
    struct stat after {};
    ASSERT_EQ(::stat(db.c_str(), &after), 0);
    EXPECT_EQ(after.st_ino, before.st_ino);  // the same file, not one made beside the holder's
}

TEST(IndexFile, TheCacheFileIsMadeAnewUnlessItIsALink) {
    Shelf s(1);
    s.PutManual(0, "one", {{"Top", "An osprey.\n"}});
    std::filesystem::create_directories(std::filesystem::path(s.db()).parent_path());
    std::ofstream(s.db()) << "damaged\n";
    {
        Library lib(s.db(), s.folders(), IndexFileRole::Cache);
        EXPECT_TRUE(lib.Update().rebuilt);
        EXPECT_EQ(Found(lib, "osprey"), 1u);
    }
    // A cache file that is a link to someone's file: the link's target is no cache.
    std::string target = s.db() + ".notes";
    std::ofstream(target) << "my notes\n";
    std::filesystem::remove(s.db());
    std::filesystem::create_symlink(target, s.db());
    Library lib(s.db(), s.folders(), IndexFileRole::Cache);
    EXPECT_EQ(lib.Update().access, IndexAccess::Refused);
    EXPECT_EQ(Slurp(target), "my notes\n");
    EXPECT_TRUE(std::filesystem::is_symlink(s.db()));
}

TEST(IndexFile, ALaterVersionsIndexIsSearchedAndLeftAlone) {
    Shelf s(1);
    std::string manual = s.PutManual(0, "one", {{"Top", "An osprey.\n"}});
    {
        Library lib(s.db(), s.folders());
        ASSERT_TRUE(lib.Update().error.empty());
    }
    Sql(s.db(), "PRAGMA user_version=99");
    std::string before = Slurp(s.db());
    testing::Touch(manual, 5);
    for (IndexFileRole role : {IndexFileRole::Cache, IndexFileRole::Named}) {
        Library lib(s.db(), s.folders(), role);
        UpdateReport r = lib.Update();
        EXPECT_EQ(r.access, IndexAccess::Newer);
        EXPECT_TRUE(r.stale);
        EXPECT_EQ(AccessMessage(r.access, s.db()),
                  s.db() + " is the index of a newer Quillet: it is searched but not updated");
        EXPECT_EQ(Found(lib, "osprey"), 1u);
        lib.Wait();
        EXPECT_EQ(Slurp(s.db()), before);
    }
}

// Runs `fn` as a user other than root when the tests run as root, for whom no file is
// read-only; false when it failed there.
bool AsAnotherUser(const std::function<void()>& fn) {
    if (::geteuid() != 0) {
        fn();
        return !::testing::Test::HasFailure();
    }
    pid_t pid = ::fork();
    if (pid == 0) {
        if (::setresgid(65534, 65534, 65534) != 0 || ::setresuid(65534, 65534, 65534) != 0)
            ::_exit(3);
        fn();
        ::_exit(::testing::Test::HasFailure() ? 1 : 0);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

TEST(IndexFile, AReadOnlyIndexIsSearchedReadOnly) {
    struct Case {
        const char* what;
        bool folderReadOnly;
        bool keepShm;
    };
    const Case cases[] = {
        {"a read-only file", false, true},
        {"a read-only folder", true, true},
        {"a read-only folder without the shared-memory file", true, false},
    };
    for (const Case& c : cases) {
        Shelf s(1);
        std::string manual = s.PutManual(0, "one", {{"Top", "An osprey.\n"}});
        {
            Library lib(s.db(), s.folders());
            ASSERT_TRUE(lib.Update().error.empty());
        }
        std::string folder = std::filesystem::path(s.db()).parent_path().string();
        if (!c.keepShm) std::filesystem::remove(s.db() + "-shm");
        std::string before = Slurp(s.db());
        // Others may pass through the test's folders and read the manuals.
        for (std::filesystem::path p = folder; p.string().size() > 5; p = p.parent_path())
            ::chmod(p.c_str(), 0755);
        ::chmod(s.folders()[0].c_str(), 0755);
        ::chmod(s.db().c_str(), 0444);
        if (c.folderReadOnly) ::chmod(folder.c_str(), 0555);
        bool ok = AsAnotherUser([&] {
            Library lib(s.db(), s.folders(), IndexFileRole::Named);
            UpdateReport r = lib.Update();
            EXPECT_EQ(r.access, IndexAccess::ReadOnly) << c.what;
            EXPECT_FALSE(r.stale) << c.what;
            EXPECT_EQ(lib.Search("osprey", 50, true).size(), 1u) << c.what;
            EXPECT_EQ(lib.Counts().manuals, 1) << c.what;
            lib.Wait();
        });
        EXPECT_TRUE(ok) << c.what;
        EXPECT_EQ(Slurp(s.db()), before) << c.what;
        ::chmod(folder.c_str(), 0755);
        ::chmod(s.db().c_str(), 0644);
        // Behind the manuals: still searched, and said to be behind.
        testing::Touch(manual, 5);
        ::chmod(s.db().c_str(), 0444);
        EXPECT_TRUE(AsAnotherUser([&] {
            Library lib(s.db(), s.folders(), IndexFileRole::Named);
            UpdateReport r = lib.Update();
            EXPECT_EQ(r.access, IndexAccess::ReadOnly) << c.what;
            EXPECT_TRUE(r.stale) << c.what;
            EXPECT_EQ(lib.Search("osprey", 50, true).size(), 1u) << c.what;
        })) << c.what;
    }
}

// A zstd frame that states `size` bytes of content (four bytes of size) and holds one
// RLE block of 128 KiB, as damage or a hostile file might leave.
std::string HugeFrame(uint32_t size) {
    std::string f = "\x28\xb5\x2f\xfd";  // magic
    f += '\xa0';                         // single segment, four-byte content size
    for (int i = 0; i < 4; ++i) f += static_cast<char>((size >> (8 * i)) & 0xff);
    f += std::string("\x03\x00\x10", 3);  // a last RLE block of 128 KiB
    f += 'a';
    return f;
}

TEST(IndexFile, ADamagedStoredTextIsNotInflatedAndItsManualIsIndexedAgain) {
    struct Case {
        const char* what;
        uint32_t stated;     // by the frame
        int64_t recordSize;  // by the row, -1 for the node's true size, left as it was
    } cases[] = {
        {"2 GiB stated, the record unchanged", 1u << 31, -1},
        {"2 GiB stated, the record agreeing", 1u << 31, int64_t{1} << 31},
        // Within the bound on a node's text, yet more than 16 bytes can hold.
        {"512 MiB stated, the record agreeing", 1u << 29, int64_t{1} << 29},
    };
    for (const Case& c : cases) {
        Shelf s(1);
        s.PutManual(0, "one", {{"Top", "Intro.\n"}, {"Birds", "First line.\nAn osprey here.\n"}});
        s.PutManual(0, "two", {{"Top", "An osprey too.\n"}});
        auto lib = s.Open();
        ASSERT_TRUE(lib->Update().error.empty()) << c.what;
        sqlite3* h = nullptr;
        ASSERT_EQ(sqlite3_open(s.db().c_str(), &h), SQLITE_OK);
        sqlite3_stmt* st = nullptr;
        ASSERT_EQ(sqlite3_prepare_v2(h,
                                     "UPDATE nodes SET body = ?1, size = iif(?2 < 0, size, ?2) "
                                     "WHERE fold = 'birds'",
                                     -1, &st, nullptr),
                  SQLITE_OK);
        std::string frame = HugeFrame(c.stated);
        sqlite3_bind_blob(st, 1, frame.data(), static_cast<int>(frame.size()), SQLITE_STATIC);
        sqlite3_bind_int64(st, 2, c.recordSize);
        ASSERT_EQ(sqlite3_step(st), SQLITE_DONE);
        sqlite3_finalize(st);
        sqlite3_close(h);

        struct rusage before {};
        ::getrusage(RUSAGE_SELF, &before);
        // Found by the index, the line not placed: the node is named instead.
        std::vector<SearchHit> hits = lib->Search("osprey", 50, false);
        ResultPreview preview;
        for (const SearchHit& hit : hits)
            if (hit.manual == "one") preview = lib->Preview(hit, "osprey");
        struct rusage after {};
        ::getrusage(RUSAGE_SELF, &after);
        EXPECT_LT(after.ru_maxrss - before.ru_maxrss, 64 * 1024) << c.what << ", kB";
        ASSERT_EQ(hits.size(), 2u) << c.what;
        EXPECT_TRUE(preview.text.empty()) << c.what;
        EXPECT_TRUE(lib->Stale()) << c.what;
        // The update takes that manual's rows out with its text read again and writes them
        // anew; the rest of the file stays.
        UpdateReport r = lib->Update();
        EXPECT_TRUE(r.error.empty()) << c.what << ": " << r.error;
        EXPECT_FALSE(r.rebuilt) << c.what;
        EXPECT_EQ(r.indexed, 1) << c.what;
        hits = lib->Search("osprey", 50, false);
        ASSERT_EQ(hits.size(), 2u) << c.what;
        for (const SearchHit& hit : hits) {
            EXPECT_EQ(hit.kind, HitKind::Text) << c.what << ", " << hit.manual;
            EXPECT_NE(hit.snippet.find("osprey"), std::string::npos)
                << c.what << ", " << hit.manual;
        }
        EXPECT_EQ(lib->Counts().nodes, 3) << c.what;
        EXPECT_FALSE(lib->Stale()) << c.what;
    }
}

}  // namespace
}  // namespace quillet
