// SPDX-License-Identifier: GPL-3.0-or-later
// The head of a file: bounded whatever the file is (large, a gzip bomb, a pipe), and
// enough of it to tell an Info file by.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include <fstream>
#include <string>

#include "core/info_path.h"
#include "platform/file_head.h"
#include "support/test_engine.h"

namespace quillet {
namespace {

using testing::TempDir;

// gzip data of `text` followed by `zeros` zero bytes, made a piece at a time.
std::string Gzip(const std::string& text, size_t zeros = 0) {
    z_stream z{};
    // Adding 16 to the window bits makes zlib write a gzip header and trailer instead of its own
    // format.
    EXPECT_EQ(deflateInit2(&z, 9, Z_DEFLATED, 16 + MAX_WBITS, 9, Z_DEFAULT_STRATEGY), Z_OK);
    std::string out;
    // One block is fed again and again, so a long run of zeros is compressed without being held in
    // memory, which would raise the peak that PeakKb reports.
    const std::string block(1 << 20, '\0');
    auto feed = [&](const char* data, size_t n, int flush) {
        z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data));
        z.avail_in = static_cast<uInt>(n);
        // A full buffer may mean that deflate has more to give, so it is called until it leaves
        // room. Stopping earlier could lose output, and with Z_FINISH the end of the stream.
        do {
            char buf[1 << 16];
            z.next_out = reinterpret_cast<Bytef*>(buf);
            z.avail_out = sizeof buf;
            deflate(&z, flush);
            out.append(buf, sizeof buf - z.avail_out);
        } while (z.avail_out == 0);
    };
    feed(text.data(), text.size(), Z_NO_FLUSH);
    // The step subtracts the amount the body has just fed, so the unsigned count reaches 0 exactly
    // and cannot wrap: two and a half blocks of zeros take two full rounds and a half one.
    for (size_t left = zeros; left > 0; left -= std::min(left, block.size()))
        feed(block.data(), std::min(left, block.size()), Z_NO_FLUSH);
    feed(nullptr, 0, Z_FINISH);
    deflateEnd(&z);
    return out;
}

// Linux gives ru_maxrss in kilobytes. It is a high-water mark that does not fall when memory is
// freed, so a step's cost shows as the difference between two calls.
long PeakKb() {
    rusage u{};
    ::getrusage(RUSAGE_SELF, &u);
    return u.ru_maxrss;
}

const std::string kNode = "\x1f\nFile: m.info,  Node: Top,  Up: (dir)\n\nText.\n";

TEST(FileHead, ReadsNoMoreThanAskedWhateverTheFile) {
    TempDir dir;
    const std::string plain(200000, 'p');
    dir.Write("plain", plain);
    dir.Write("two-members", Gzip("first ") + Gzip("second"));
    // The 50000 bytes are fewer than the 65536 asked for below, so a short result comes from the
    // damage and not from the limit.
    std::string cut = Gzip(std::string(50000, 'c'));
    dir.Write("truncated", cut.substr(0, cut.size() / 2));
    dir.Write("empty", "");
    struct Case {
        const char* file;
        bool ok;
        std::string head;
    };
    const Case cases[] = {
        {"plain", true, plain.substr(0, 65536)},
        {"two-members", true, "first second"},
        {"empty", true, ""},
        {"missing", false, ""},
    };
    for (const Case& c : cases) {
        std::string out;
        ReadOutcome r = ReadHead(dir.path() + c.file, 65536, out);
        EXPECT_EQ(r.status == ReadStatus::Ok, c.ok) << c.file;
        EXPECT_EQ(out, c.head) << c.file;
    }
    // Damaged data gives what inflated before the damage.
    std::string out;
    EXPECT_EQ(ReadHead(dir.path() + "truncated", 65536, out).status, ReadStatus::Ok);
    EXPECT_GT(out.size(), 0u);
    // How much inflates depends on where the cut falls, so the content is compared at whatever
    // length came out.
    EXPECT_EQ(out, std::string(out.size(), 'c'));
}

TEST(FileHead, APipeIsNotWaitedOn) {
    TempDir dir;
    // Nothing opens the other end, so a plain blocking open for reading would hang the test.
    ASSERT_EQ(::mkfifo((dir.path() + "fifo").c_str(), 0600), 0);
    std::string out;
    ReadOutcome r = ReadHead(dir.path() + "fifo", 65536, out);
    EXPECT_EQ(r.status, ReadStatus::Failed);
    EXPECT_EQ(r.reason, "not a regular file");
    EXPECT_FALSE(LooksLikeInfoFile(dir.path() + "fifo"));
}

// Files without an extension on the Info path are probed: a large one and a gzip bomb
// cost their head, not their size.
TEST(FileHead, ProbingALargeFileOrABombCostsItsHead) {
    TempDir dir;
    {
        // The block closes the stream, which flushes the text before the file is extended below.
        std::ofstream big(dir.path() + "big", std::ios::binary);
        big << "not a manual\n";
    }
    ASSERT_EQ(::truncate((dir.path() + "big").c_str(), 1500L << 20), 0);  // 1.5 GB, sparse
    dir.Write("bomb", Gzip("This is m.info.\n", size_t(256) << 20));      // 256 MB of zeros
    // Taken after the files are made, so building them does not count.
    long before = PeakKb();
    EXPECT_FALSE(LooksLikeInfoFile(dir.path() + "big"));
    EXPECT_FALSE(LooksLikeInfoFile(dir.path() + "bomb"));
    // That is 32 MB, well under the 256 MB the bomb would take if inflated whole.
    EXPECT_LT(PeakKb() - before, 32 * 1024) << "kB more at peak";
}

TEST(FileHead, AnInfoFileIsToldByItsHead) {
    TempDir dir;
    const std::string preamble = "This is m.info, produced by makeinfo.\n\n";
    struct Case {
        const char* file;
        std::string text;
        bool info;
    };
    // The filler of "past-the-head" is kProbedHead bytes by itself, so its separator lies beyond
    // what is read; the 9000 bytes in the gzipped case still leave theirs within reach.
    const Case cases[] = {
        {"short", preamble + kNode, true},
        {"long-preamble.gz", Gzip(preamble + std::string(9000, 'x') + "\n" + kNode), true},
        {"indirect", preamble + "\x1f\nIndirect:\nm-1: 100\n", true},
        {"past-the-head", preamble + std::string(kProbedHead, 'x') + "\n" + kNode, false},
        {"no-separator", "File: m.info,  Node: Top\n", false},
    };
    for (const Case& c : cases) {
        dir.Write(c.file, c.text);
        EXPECT_EQ(LooksLikeInfoFile(dir.path() + c.file), c.info) << c.file;
    }
}

}  // namespace
}  // namespace quillet
