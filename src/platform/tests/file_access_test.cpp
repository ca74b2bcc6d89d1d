// SPDX-License-Identifier: GPL-3.0-or-later
// The file layer against inputs made to hurt it: gzip data that lies about its size
// or explodes, names that are not regular files or too large to hold, and settings
// writes that are killed or refused. Each read is checked for its result and for what
// it cost: the buffer's capacity, and the process's peak resident memory.
#include "platform/file_access.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <chrono>
#include <filesystem>
#include <random>
#include <set>
#include <thread>

#include "platform/headless.h"
#include "support/hostile_files.h"
#include "support/temp_dir.h"

namespace quillet {
namespace {

using testing::FinishesWithin;
using testing::Gzip;
using testing::PeakResidentBytes;
using testing::TempDir;
using testing::WithTrailerSize;
using testing::ZeroMembers;

constexpr size_t kMiB = size_t(1) << 20;
// Above what a read legitimately holds, the process may grow by this much at most.
constexpr size_t kSlack = 100 * kMiB;

std::string Document() {
    std::string text = "Preamble\n\x1f\nFile: t,  Node: Top,  Up: (dir)\n\n";
    for (int i = 0; i < 40; ++i) text += "Line " + std::to_string(i) + " of the top node's text.\n";
    return text;
}

// The text's room: what a buffer may hold beyond its bytes is page rounding.
bool Tight(const TextBuffer& b) { return b.capacity() <= b.view().size() + 4096; }

struct Read {
    ReadOutcome outcome;
    std::shared_ptr<const TextBuffer> text;
};

// The same bytes read from a file on disk and from memory.
std::vector<Read> ReadBoth(const std::string& bytes, size_t limit = kMaxInflatedSize) {
    TempDir dir;
    std::string path = dir.Write("f.gz", bytes);
    DiskFileSystem disk;
    disk.inflateLimit = limit;
    MemoryFileSystem memory;
    memory.inflateLimit = limit;
    memory.files["f.gz"] = bytes;
    std::vector<Read> reads(2);
    reads[0].outcome = disk.ReadBuffer(path, reads[0].text);
    reads[1].outcome = memory.ReadBuffer("f.gz", reads[1].text);
    return reads;
}

TEST(GzipReading, EachKindOfInputGivesItsTextOrAReason) {
    const std::string doc = Document();
    const std::string a = doc.substr(0, 700), b = doc.substr(700);
    std::string sevenBytes = "\x13\x37\x42";
    for (uint32_t v = 1260000000u; sevenBytes.size() < 7; v >>= 8)
        sevenBytes += static_cast<char>(v & 0xFF);
    // A 20-byte member: an empty deflate block, its CRC, and a size of 2 GB.
    const std::string lying20("\x1f\x8b\x08\0\0\0\0\0\0\x03\x03\0\0\0\0\0\0\0\0\x80", 20);
    struct Case {
        const char* what;
        std::string bytes;
        bool ok;
        std::string text;    // when ok
        const char* reason;  // part of the reason, when not
    } cases[] = {
        {"one member", Gzip(doc), true, doc, ""},
        {"an empty member", Gzip(""), true, "", ""},
        {"two members", Gzip(a) + Gzip(b), true, a + b, ""},
        {"FF FF FF 7F after the member", Gzip(doc) + "\xff\xff\xff\x7f", true, doc, ""},
        {"seven bytes of garbage", Gzip(doc) + sevenBytes, true, doc, ""},
        {"garbage ends the text before a member", Gzip(a) + "xx" + Gzip(b), true, a, ""},
        {"20 bytes whose trailer claims 2 GB", lying20, false, "", "damaged"},
        {"a trailer smaller than the text", WithTrailerSize(Gzip(doc), 100), false, "", "damaged"},
        {"a trailer larger than the text", WithTrailerSize(Gzip(doc), 40000), false, "", "damaged"},
        {"a further member that is not gzip data", Gzip(a) + "\x1f\x8bjunk", false, "", "damaged"},
        {"truncated", Gzip(doc).substr(0, Gzip(doc).size() / 2), false, "", "truncated"},
    };
    size_t peak = PeakResidentBytes();
    for (const Case& c : cases) {
        for (const Read& r : ReadBoth(c.bytes)) {
            if (c.ok) {
                ASSERT_EQ(r.outcome.status, ReadStatus::Ok) << c.what << ": " << r.outcome.reason;
                EXPECT_EQ(r.text->view(), c.text) << c.what;
                EXPECT_TRUE(Tight(*r.text)) << c.what << ": capacity " << r.text->capacity();
            } else {
                EXPECT_EQ(r.outcome.status, ReadStatus::Failed) << c.what;
                EXPECT_NE(r.outcome.reason.find(c.reason), std::string::npos)
                    << c.what << ": " << r.outcome.reason;
            }
        }
        EXPECT_LE(PeakResidentBytes(), peak + kSlack) << c.what;
    }
}

TEST(GzipReading, InflatedSizeIsLimited) {
    struct Case {
        const char* what;
        std::string bytes;
        size_t limit;
        size_t size;  // of the text, or 0 when the read fails
    } cases[] = {
        // Cheap to make: 129 members of 8 MiB of zeros, 4.6 MB of input.
        {"a bomb past the real limit", ZeroMembers(8 * kMiB, 129), kMaxInflatedSize, 0},
        {"one byte past a small limit", Gzip(std::string(4 * kMiB + 1, 'x')), 4 * kMiB, 0},
        {"exactly a small limit", ZeroMembers(kMiB, 4), 4 * kMiB, 4 * kMiB},
        // Too large to decode straight into a buffer: counted first.
        {"a large text within the limit", ZeroMembers(8 * kMiB, 5), kMaxInflatedSize, 40 * kMiB},
    };
    size_t peak = PeakResidentBytes();
    for (const Case& c : cases) {
        for (const Read& r : ReadBoth(c.bytes, c.limit)) {
            if (c.size) {
                ASSERT_EQ(r.outcome.status, ReadStatus::Ok) << c.what << ": " << r.outcome.reason;
                EXPECT_EQ(r.text->view().size(), c.size) << c.what;
                EXPECT_TRUE(Tight(*r.text)) << c.what << ": capacity " << r.text->capacity();
            } else {
                EXPECT_EQ(r.outcome.status, ReadStatus::Failed) << c.what;
                EXPECT_NE(r.outcome.reason.find("limit"), std::string::npos)
                    << c.what << ": " << r.outcome.reason;
            }
        }
        // Nothing of a bomb is kept, so it may cost no more than the slack.
        EXPECT_LE(PeakResidentBytes(), peak + 2 * c.size + kSlack) << c.what;
    }
}

TEST(FileReading, OnlyRegularFilesBelowTheSizeLimitAreRead) {
    TempDir dir;
    std::string fifo = dir.path() + "fifo";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    std::filesystem::create_directory(dir.path() + "folder");
    testing::MakeSparse(dir.path() + "limit", kFileSizeLimit, "x\n\x1f\nFile: s,  Node: Top\n\n");
    testing::MakeSparse(dir.path() + "huge", uint64_t(100) << 30);
    struct Case {
        std::string path;
        const char* reason;
    } cases[] = {
        {fifo, "not a regular file"},
        {"/dev/zero", "not a regular file"},  // a read of it would never end
        {dir.path() + "folder", "not a regular file"},
        {dir.path() + "limit", "too large"},
        {dir.path() + "huge", "too large"},
    };
    size_t peak = PeakResidentBytes();
    for (const Case& c : cases) {
        ReadOutcome buffered, whole, reused;
        bool inTime = FinishesWithin(
            std::chrono::seconds(5),
            [&] {
                std::shared_ptr<const TextBuffer> text;
                std::string bytes;
                ReusedBuffer kept;
                std::string_view view;
                buffered = Disk().ReadBuffer(c.path, text);
                whole = Disk().ReadWhole(c.path, bytes);
                reused = Disk().ReadReusing(c.path, kept, view);
            },
            [&] { testing::ReleaseFifo(c.path); });
        EXPECT_TRUE(inTime) << c.path << " blocked the reader";
        for (const ReadOutcome& r : {buffered, whole, reused}) {
            EXPECT_EQ(r.status, ReadStatus::Failed) << c.path;
            EXPECT_NE(r.reason.find(c.reason), std::string::npos) << c.path << ": " << r.reason;
        }
    }
    // The same files as the sub-files of one load: planning the reads looks at them
    // without blocking (a FIFO also behind a ".gz" name), and each read fails alike.
    std::string pipe = dir.path() + "pipe";
    ASSERT_EQ(::mkfifo((pipe + ".gz").c_str(), 0600), 0);
    std::vector<std::string> names{pipe, dir.path() + "small"};
    dir.Write("small", std::string(300 * 1024, 's'));
    for (const Case& c : cases) names.push_back(c.path);
    std::vector<ReadOutcome> inArena(names.size());
    bool inTime = FinishesWithin(
        std::chrono::seconds(5),
        [&] {
            FileSystem::ReadPlan plan = Disk().PlanReads(names);
            ASSERT_TRUE(plan.arena);
            for (size_t k = 0; k < names.size(); ++k) {
                std::shared_ptr<const TextBuffer> text;
                inArena[k] = Disk().ReadBufferIn(names[k], text, *plan.arena);
            }
        },
        [&] {
            testing::ReleaseFifo(fifo);
            testing::ReleaseFifo(pipe + ".gz");
        });
    EXPECT_TRUE(inTime) << "planning or reading the sub-files blocked";
    EXPECT_EQ(inArena[1].status, ReadStatus::Ok);
    for (size_t k = 0; k < names.size(); ++k) {
        if (k != 1) {
            EXPECT_EQ(inArena[k].status, ReadStatus::Failed) << names[k];
        }
    }
    EXPECT_LE(PeakResidentBytes(), peak + kSlack);
}

// A file read ahead is given to the read that opens that same file unchanged, and to no
// other: a replaced or rewritten file is read again, and a failed read ahead changes
// nothing. A file rewritten in place with its size and time put back is told by its
// inode's change time, which no one can set back.
TEST(ReadingAhead, OnlyTheSameUnchangedFileTakesTheTextReadAhead) {
    enum class Change { None, KeptTime, Replaced, Rewritten, Removed };
    struct Case {
        const char* what;
        Change change;
        bool gzip;
        const char* expected;  // "" for a failed read
    } cases[] = {
        {"unchanged, taken", Change::None, false, "old"},
        {"rewritten with its size and time put back", Change::KeptTime, false, "new"},
        {"replaced by a new file", Change::Replaced, false, "new"},
        {"rewritten in place", Change::Rewritten, true, "new"},
        {"removed", Change::Removed, false, ""},
        {"a gzip file never changed", Change::None, true, "old"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        auto bytes = [&](const char* word) {
            std::string text = Document() + word + "\n";
            return c.gzip ? Gzip(text) : text;
        };
        std::string path = dir.Write("doc", bytes("old"));
        std::string other = dir.Write("other", "other\n");
        DiskFileSystem disk;
        disk.StartReadAhead(path);
        {
            // Another file read first waits for the read ahead and leaves it be.
            std::shared_ptr<const TextBuffer> text;
            ASSERT_EQ(disk.ReadBuffer(other, text).status, ReadStatus::Ok);
            EXPECT_EQ(text->view(), "other\n");
        }
        struct stat before {};
        ASSERT_EQ(::stat(path.c_str(), &before), 0);
        switch (c.change) {
            case Change::None:
                break;
            case Change::KeptTime: {
                dir.Write("doc", bytes("new"));  // same size, then the old time again
                timespec times[2] = {before.st_atim, before.st_mtim};
                ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
                break;
            }
            case Change::Replaced:
                dir.Write("doc.next", bytes("new"));
                std::filesystem::rename(path, dir.path() + "doc.old");
                std::filesystem::rename(dir.path() + "doc.next", path);
                break;
            case Change::Rewritten: {
                dir.Write("doc", bytes("new"));
                timespec times[2] = {before.st_atim, {before.st_mtim.tv_sec + 2, 0}};
                ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
                break;
            }
            case Change::Removed:
                std::filesystem::remove(path);
                break;
        }
        std::shared_ptr<const TextBuffer> text;
        ReadOutcome r = disk.ReadBuffer(path, text);
        if (*c.expected == 0) {
            EXPECT_NE(r.status, ReadStatus::Ok);
            continue;
        }
        ASSERT_EQ(r.status, ReadStatus::Ok) << r.reason;
        EXPECT_EQ(r.actualPath, path);
        EXPECT_EQ(text->view(), Document() + c.expected + "\n");
        // Taken once: the next read is the disk's own.
        dir.Write("doc", bytes("two"));
        ASSERT_EQ(disk.ReadBuffer(path, text).status, ReadStatus::Ok);
        EXPECT_EQ(text->view(), Document() + "two\n");
    }
    {
        // A text let go is not taken by a later read.
        TempDir dir;
        std::string path = dir.Write("doc", "old\n");
        DiskFileSystem disk;
        disk.StartReadAhead(path);
        disk.DropReadAhead();
        struct stat before {};
        ASSERT_EQ(::stat(path.c_str(), &before), 0);
        dir.Write("doc", "new\n");
        timespec times[2] = {before.st_atim, before.st_mtim};
        ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
        std::shared_ptr<const TextBuffer> text;
        ASSERT_EQ(disk.ReadBuffer(path, text).status, ReadStatus::Ok);
        EXPECT_EQ(text->view(), "new\n");
    }
    // Reading ahead what cannot be read blocks nothing and changes nothing.
    TempDir dir;
    std::string fifo = dir.path() + "fifo";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    DiskFileSystem disk;
    bool inTime = FinishesWithin(
        std::chrono::seconds(5),
        [&] {
            disk.StartReadAhead(fifo);
            std::shared_ptr<const TextBuffer> text;
            ReadOutcome r = disk.ReadBuffer(fifo, text);
            EXPECT_NE(r.reason.find("not a regular file"), std::string::npos) << r.reason;
        },
        [&] { testing::ReleaseFifo(fifo); });
    EXPECT_TRUE(inTime);
}

// The loader reads a split document's sub-files on several threads at once: each read
// of a .gz file must see its own bytes, whatever the others read meanwhile.
TEST(GzipReading, ThreadsReadingAtOnceEachGetTheirOwnText) {
    TempDir dir;
    std::vector<std::string> texts;
    for (int k = 0; k < 8; ++k) {
        std::string t;
        for (int i = 0; i < 2000 * (k + 1); ++i)
            t += "file " + std::to_string(k) + " line " + std::to_string(i) + "\n";
        texts.push_back(t);
        dir.Write("part-" + std::to_string(k) + ".gz", Gzip(t));
    }
    std::vector<int> wrong(texts.size(), 0);
    std::vector<std::thread> readers;
    for (size_t k = 0; k < texts.size(); ++k) {
        readers.emplace_back([&, k] {
            for (int round = 0; round < 20; ++round) {
                std::shared_ptr<const TextBuffer> got;
                ReadOutcome r = Disk().ReadBuffer(dir.path() + "part-" + std::to_string(k), got);
                if (r.status != ReadStatus::Ok || got->view() != texts[k]) ++wrong[k];
            }
        });
    }
    for (std::thread& t : readers) t.join();
    EXPECT_EQ(wrong, std::vector<int>(texts.size(), 0));
}

TEST(TextBuffer, GrowsKeepingItsBytesAndGivesBackTheRest) {
    struct Case {
        size_t start, grown, final;
    } cases[] = {
        {100, 200 * 1024, 150 * 1024},     // on the heap
        {100, 3 * kMiB, 100},              // from the heap to a mapping
        {300 * 1024, 5 * kMiB, 4 * kMiB},  // a mapping that becomes one of huge pages
        {3 * kMiB, 40 * kMiB, 21 * kMiB},
    };
    for (const Case& c : cases) {
        std::unique_ptr<TextBuffer> b = TextBuffer::Allocate(c.start);
        ASSERT_TRUE(b);
        ASSERT_GE(b->capacity(), c.start);
        for (size_t i = 0; i < c.start; ++i) b->data()[i] = static_cast<char>(i * 31 + 7);
        ASSERT_TRUE(b->Grow(c.grown));
        ASSERT_GE(b->capacity(), c.grown);
        b->data()[c.grown - 1] = 'z';
        bool kept = true;
        for (size_t i = 0; i < c.start; ++i)
            kept = kept && b->data()[i] == static_cast<char>(i * 31 + 7);
        EXPECT_TRUE(kept) << c.start << " -> " << c.grown;
        b->Finish(c.final);
        EXPECT_EQ(b->view().size(), c.final);
        EXPECT_TRUE(Tight(*b)) << c.start << " -> " << c.grown << ": capacity " << b->capacity();
    }
}

// Pieces of one arena are filled on several threads at once; each keeps its own bytes
// whatever its neighbours do: end short (giving room back), grow past their room
// (moving out), or outlive the arena's last other owner.
TEST(TextArena, PiecesKeepTheirBytesWhateverTheirNeighboursDo) {
    std::shared_ptr<TextArena> arena = TextArena::Reserve(12 * kMiB);
    ASSERT_TRUE(arena);
    struct Piece {
        size_t room, final;
        std::unique_ptr<TextBuffer> buffer;
    };
    std::vector<Piece> pieces;
    for (size_t k = 0; k < 24; ++k) {
        size_t room = 1 + k * 37 * 1024;
        size_t final = k % 3 == 0   ? room / 2
                       : k % 3 == 1 ? room
                                    : room * 2 + 4096;  // short, exact, grown
        pieces.push_back({room, final, nullptr});
    }
    auto pattern = [](size_t k, size_t i) {
        return static_cast<char>(k * 131 + i * 7 + (i >> 12));
    };
    std::vector<std::thread> fillers;
    for (size_t t = 0; t < 4; ++t) {
        fillers.emplace_back([&, t] {
            for (size_t k = t; k < pieces.size(); k += 4) {
                Piece& p = pieces[k];
                p.buffer = arena->Take(p.room);
                if (!p.buffer) continue;
                for (size_t i = 0; i < p.room; ++i) p.buffer->data()[i] = pattern(k, i);
                if (p.final > p.room) {
                    if (!p.buffer->Grow(p.final)) continue;
                    for (size_t i = p.room; i < p.final; ++i) p.buffer->data()[i] = pattern(k, i);
                }
                p.buffer->Finish(p.final);
            }
        });
    }
    for (std::thread& t : fillers) t.join();
    // No more room than was reserved is handed out.
    EXPECT_FALSE(
        arena->Take(arena->used() > 12 * kMiB ? 1 : 12 * kMiB + 1 - arena->used() + 2 * kMiB));
    arena->Trim();
    arena.reset();  // the pieces keep the memory
    for (size_t k = 0; k < pieces.size(); ++k) {
        const Piece& p = pieces[k];
        ASSERT_TRUE(p.buffer) << k;
        std::string_view v = p.buffer->view();
        ASSERT_EQ(v.size(), p.final) << k;
        size_t bad = 0;
        for (size_t i = 0; i < v.size(); ++i) bad += v[i] != pattern(k, i);
        EXPECT_EQ(bad, 0u) << "piece " << k;
    }
}

// The loader's reads of a document's files into one arena give each file's text as a
// read of it alone does, and the plan knows which are compressed. Files that changed
// after the plan was made (grown, shrunk, gzip data of two members, whose trailer gives
// only the last one's size) are still read whole, as they are at the read.
// An arena, or one buffer filled again from file to file (larger files before a smaller
// one, whose text must not show what the earlier ones left behind it).
TEST(FileReading, ReadsIntoAnArenaOrAKeptBufferGiveWhatReadingAloneGives) {
    TempDir dir;
    std::vector<std::string> names;
    std::vector<std::string> texts;
    for (int k = 0; k < 6; ++k) {
        std::string t;
        for (int i = 0; i < 9000 * (k + 1); ++i)
            t += "file " + std::to_string(k) + " line " + std::to_string(i) + "\n";
        texts.push_back(t);
        std::string name = "doc-" + std::to_string(k);
        if (k % 2) {
            dir.Write(name + ".gz", Gzip(t));
        } else {
            dir.Write(name, t);
        }
        names.push_back(dir.path() + name);
    }
    names.push_back(dir.path() + "missing");
    DiskFileSystem disk;
    FileSystem::ReadPlan plan = disk.PlanReads(names);
    ASSERT_TRUE(plan.arena);
    EXPECT_EQ(plan.compressed, 3u);
    EXPECT_EQ(plan.largestPlain, texts[4].size());
    // Changed since the plan: one plain file grown, one shrunk, a gzip file that now
    // holds more than its trailer says.
    texts[0] += std::string(3 * kMiB, 'g');
    dir.Write("doc-0", texts[0]);
    texts[2].resize(100);
    dir.Write("doc-2", texts[2]);
    dir.Write("doc-3.gz", Gzip(texts[3]) + Gzip("the second member\n"));
    texts[3] += "the second member\n";
    // The kept buffer made for the largest plain file as planned, which one file has
    // since outgrown.
    ReusedBuffer kept;
    kept.Reserve(plan.largestPlain);
    ASSERT_TRUE(kept.buffer);
    for (size_t k = 0; k < names.size(); ++k) {
        std::shared_ptr<const TextBuffer> alone, inArena;
        std::string_view reused = "stale";
        ReadOutcome a = disk.ReadBuffer(names[k], alone);
        ReadOutcome b = disk.ReadBufferIn(names[k], inArena, *plan.arena);
        ReadOutcome c = disk.ReadReusing(names[k], kept, reused);
        EXPECT_EQ(a.status, b.status) << names[k];
        EXPECT_EQ(a.status, c.status) << names[k];
        EXPECT_EQ(a.actualPath, b.actualPath) << names[k];
        EXPECT_EQ(a.actualPath, c.actualPath) << names[k];
        if (k < texts.size()) {
            ASSERT_EQ(b.status, ReadStatus::Ok) << names[k] << ": " << b.reason;
            EXPECT_TRUE(alone->view() == texts[k] && inArena->view() == texts[k]) << names[k];
            EXPECT_TRUE(reused == texts[k]) << names[k] << ": " << reused.size();
        } else {
            EXPECT_EQ(b.status, ReadStatus::Missing);
            EXPECT_TRUE(reused.empty());
        }
    }
    // The plain files were all read into the one buffer, made for the largest.
    ASSERT_TRUE(kept.buffer);
    EXPECT_GT(kept.buffer->capacity(), texts[0].size());
}

std::set<std::string> Names(const std::string& dir) {
    std::set<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(dir))
        names.insert(e.path().filename().string());
    return names;
}

std::string Contents(const std::string& path) {
    std::string text;
    Disk().ReadWhole(path, text);
    return text;
}

TEST(SettingsWriting, LeftoversOfStoppedWritesAreRemovedAndNothingElse) {
    TempDir dir;
    std::string path = dir.Write("quillet.ini", "old\r\n");
    const std::set<std::string> others = {"quillet.ini.tmp-AbC12", "quillet.ini.tmp-AbC12!",
                                          "quillet.ini.backup", "other.ini.tmp-AbC123",
                                          "quillet.ini.Ab3xYz"};
    for (const std::string& n : others) dir.Write(n, "keep");
    dir.Write("quillet.ini.tmp-AbC123", std::string(100000, 's'));
    dir.Write("quillet.ini.tmp-9zZ9zZ", "stopped");
    // A temporary file a write still going on holds locked is left alone.
    std::string busy = dir.Write("quillet.ini.tmp-Busy00", "writing");
    int fd = ::open(busy.c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_EQ(::flock(fd, LOCK_EX), 0);

    WriteOutcome w = Disk().WriteReplacing(path, "new\r\n");
    ::close(fd);
    ASSERT_TRUE(w) << w.reason;
    std::set<std::string> expected = others;
    expected.insert({"quillet.ini", "quillet.ini.tmp-Busy00"});
    EXPECT_EQ(Names(dir.path()), expected);
    EXPECT_EQ(Contents(path), "new\r\n");
}

TEST(SettingsWriting, FailedWritesSayWhyAndKeepTheOldFile) {
    TempDir dir;
    std::string path = dir.Write("quillet.ini", "old\r\n");
    dir.Write("plain", "a file, not a folder");
    std::filesystem::create_directory(dir.path() + "readonly");
    std::filesystem::permissions(dir.path() + "readonly", std::filesystem::perms::owner_read |
                                                              std::filesystem::perms::owner_exec);
    struct Case {
        std::string path;
        const char* reason;
        bool diskFull;  // writes beyond 1 KB fail as on a full disk
    } cases[] = {
        {dir.path() + "no/such/folder/quillet.ini", "No such file or directory", false},
        {dir.path() + "plain/quillet.ini", "Not a directory", false},
        {dir.path() + "readonly/quillet.ini", "Permission denied", false},
        {path, "File too large", true},
    };
    for (const Case& c : cases) {
        if (c.path.find("readonly") != std::string::npos && ::geteuid() == 0)
            continue;  // root may write
        rlimit old{};
        ::getrlimit(RLIMIT_FSIZE, &old);
        void (*oldHandler)(int) = SIG_DFL;
        if (c.diskFull) {
            rlimit small = old;
            small.rlim_cur = 1024;
            oldHandler = ::signal(SIGXFSZ, SIG_IGN);
            ::setrlimit(RLIMIT_FSIZE, &small);
        }
        WriteOutcome w = Disk().WriteReplacing(c.path, std::string(64 * 1024, 'n'));
        if (c.diskFull) {
            ::setrlimit(RLIMIT_FSIZE, &old);
            ::signal(SIGXFSZ, oldHandler);
        }
        EXPECT_FALSE(w) << c.path;
        EXPECT_NE(w.reason.find(c.path), std::string::npos) << w.reason;
        EXPECT_NE(w.reason.find(c.reason), std::string::npos) << w.reason;
        EXPECT_EQ(Contents(path), "old\r\n") << c.path;
        EXPECT_EQ(Names(dir.path()), (std::set<std::string>{"quillet.ini", "plain", "readonly"}))
            << c.path;
    }
}

// A settings file that is a link (a dotfiles folder, say) stays one: the file it names
// takes the text, its temporary file made beside it, where the rename is atomic.
TEST(SettingsWriting, ALinkIsKeptAndTheFileItNamesReplaced) {
    TempDir dir;
    std::filesystem::create_directories(dir.path() + "dots/deep");
    dir.Write("dots/deep/quillet.ini", "old\r\n");
    struct Case {
        const char* what;
        std::string link, linkTo, target;
    } cases[] = {
        {"absolute", "abs.ini", dir.path() + "dots/deep/quillet.ini",
         dir.path() + "dots/deep/quillet.ini"},
        {"relative to the link's folder", "rel.ini", "dots/deep/quillet.ini",
         dir.path() + "dots/deep/quillet.ini"},
        {"a link to a link", "chain.ini", "rel.ini", dir.path() + "dots/deep/quillet.ini"},
        {"to a file not made yet", "new.ini", "dots/new.ini", dir.path() + "dots/new.ini"},
    };
    for (const Case& c : cases) {
        std::filesystem::create_symlink(c.linkTo, dir.path() + c.link);
        WriteOutcome w = Disk().WriteReplacing(dir.path() + c.link, std::string("new ") + c.what);
        ASSERT_TRUE(w) << c.what << ": " << w.reason;
        EXPECT_TRUE(std::filesystem::is_symlink(dir.path() + c.link)) << c.what;
        EXPECT_EQ(std::filesystem::read_symlink(dir.path() + c.link), c.linkTo) << c.what;
        EXPECT_EQ(Contents(c.target), std::string("new ") + c.what) << c.what;
    }
    EXPECT_EQ(Names(dir.path() + "dots/deep"), std::set<std::string>{"quillet.ini"});
    // A loop of links is refused, and left as it was.
    std::filesystem::create_symlink("loop-b.ini", dir.path() + "loop-a.ini");
    std::filesystem::create_symlink("loop-a.ini", dir.path() + "loop-b.ini");
    WriteOutcome w = Disk().WriteReplacing(dir.path() + "loop-a.ini", "x");
    EXPECT_FALSE(w);
    EXPECT_NE(w.reason.find("Too many levels of symbolic links"), std::string::npos) << w.reason;
    EXPECT_TRUE(std::filesystem::is_symlink(dir.path() + "loop-a.ini"));
}

// A rewritten file keeps its mode (a private 0600 settings file stays private, through a
// link too); a new file gets the usual mode, 0666 less the umask.
TEST(SettingsWriting, TheReplacedFileKeepsItsModeAndANewOneFollowsTheUmask) {
    TempDir dir;
    struct Case {
        const char* what;
        const char* name;
        int mode;  // of the file before, -1 when there is none
        mode_t umask;
        bool link;  // written through a link to the file
        int expected;
    } cases[] = {
        {"private", "a.ini", 0600, 022, false, 0600},
        {"group-readable", "b.ini", 0640, 077, false, 0640},
        {"private, through a link", "c.ini", 0600, 022, true, 0600},
        {"new, usual umask", "d.ini", -1, 022, false, 0644},
        {"new, private umask", "e.ini", -1, 077, false, 0600},
    };
    for (const Case& c : cases) {
        std::string target = dir.path() + c.name;
        if (c.mode >= 0) {
            dir.Write(c.name, "old\r\n");
            ASSERT_EQ(::chmod(target.c_str(), static_cast<mode_t>(c.mode)), 0);
        }
        std::string named = target;
        if (c.link) {
            named = dir.path() + "link-" + c.name;
            std::filesystem::create_symlink(c.name, named);
        }
        mode_t before = ::umask(c.umask);
        WriteOutcome w = Disk().WriteReplacing(named, "new\r\n");
        ::umask(before);
        ASSERT_TRUE(w) << c.what << ": " << w.reason;
        struct stat st {};
        ASSERT_EQ(::stat(target.c_str(), &st), 0) << c.what;
        EXPECT_EQ(st.st_mode & 07777, static_cast<mode_t>(c.expected)) << c.what;
        EXPECT_EQ(Contents(target), "new\r\n") << c.what;
    }
}

TEST(SettingsWriting, WritersKilledAtAnyMomentLeaveNoTornFileAndNoLeftovers) {
    TempDir dir;
    const std::string path = dir.path() + "quillet.ini";
    const std::string first(1 << 20, 'a'), second(1 << 20, 'b');
    ASSERT_TRUE(Disk().WriteReplacing(path, first));
    std::mt19937 random(7);
    for (int round = 0; round < 20; ++round) {
        pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            for (int i = 0;; ++i) Disk().WriteReplacing(path, i % 2 ? first : second);
        }
        std::this_thread::sleep_for(std::chrono::microseconds(random() % 20000));
        ::kill(child, SIGKILL);
        ::waitpid(child, nullptr, 0);
        std::string now = Contents(path);
        ASSERT_TRUE(now == first || now == second)
            << "torn after round " << round << ": " << now.size() << " bytes";
        // Each write removes what the killed ones before it left: at most the last one's.
        EXPECT_LE(Names(dir.path()).size(), 2u) << "after round " << round;
    }
    ASSERT_TRUE(Disk().WriteReplacing(path, "last\r\n"));
    EXPECT_EQ(Names(dir.path()), std::set<std::string>{"quillet.ini"});
    EXPECT_EQ(Contents(path), "last\r\n");
}

}  // namespace
}  // namespace quillet
