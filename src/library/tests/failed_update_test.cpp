// SPDX-License-Identifier: GPL-3.0-or-later
// An update that fails for want of space is not run again in the same surroundings: every
// search would otherwise start another one bound to fail.
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <csignal>
#include <filesystem>
#include <functional>
#include <string>

#include "library_fixture.h"
#include "support/temp_dir.h"

namespace quillet {
namespace {

using testing::PageSpec;
using testing::Shelf;
using testing::Touch;

// Files of this process grow no larger than `bytes` while it lives: the disk is full.
class FullDisk {
  public:
    explicit FullDisk(rlim_t bytes) {
        ::getrlimit(RLIMIT_FSIZE, &old_);
        rlimit small = old_;
        small.rlim_cur = bytes;
        handler_ = ::signal(SIGXFSZ, SIG_IGN);
        ::setrlimit(RLIMIT_FSIZE, &small);
    }
    ~FullDisk() {
        ::setrlimit(RLIMIT_FSIZE, &old_);
        ::signal(SIGXFSZ, handler_);
    }
    FullDisk(const FullDisk&) = delete;
    FullDisk& operator=(const FullDisk&) = delete;

  private:
    rlimit old_{};
    void (*handler_)(int) = SIG_DFL;
};

// A manual whose index takes far more than the full disk leaves.
std::string PutLargeManual(const Shelf& s) {
    std::string body;
    for (int i = 0; i < 40000; ++i) body += "heron" + std::to_string(i * 7919) + "\n";
    return s.PutManual(0, "big", {{"Top", body}});
}

TEST(FailedUpdate, IsNotRetriedUntilAFileOrTheIndexChanges) {
    struct Case {
        const char* change;
        std::function<void(const Shelf&, const std::string& manual, const std::string& man)> apply;
    };
    const Case cases[] = {
        {"the manual's file changes",
         [](const Shelf&, const std::string& m, const std::string&) { Touch(m, 5); }},
        {"a file is added to its folder",
         [](const Shelf& s, const std::string&, const std::string&) {
             s.PutManual(0, "more", {{"Top", "Egret.\n"}});
         }},
        {"a page is added to the man path",
         [](const Shelf&, const std::string&, const std::string& man) {
             testing::PutPage(man, "egret", "1",
                              testing::PageSource("EGRET", "1", "egret \\- a bird", {}));
         }},
        {"the index file is removed",
         [](const Shelf& s, const std::string&, const std::string&) {
             for (const char* suffix : {"", "-wal", "-shm"})
                 std::filesystem::remove(s.db() + suffix);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.change);
        Shelf s(1);
        std::string manual = PutLargeManual(s);
        testing::TempDir man;
        std::filesystem::create_directories(man.path() + "man1");
        auto lib = s.Open();
        lib->SetManFolders({man.path()});
        {
            FullDisk full(256 * 1024);
            UpdateReport r = lib->Update();
            EXPECT_FALSE(r.error.empty());
            // The index still lacks the manual, yet nothing has changed that would let
            // another update succeed: neither a search nor the page starts one.
            EXPECT_FALSE(lib->Stale());
            lib->Search("heron7919", 50, true);
            EXPECT_FALSE(lib->Updating());
            lib->Wait();
            EXPECT_FALSE(lib->Stale());
        }
        c.apply(s, manual, man.path());
        EXPECT_TRUE(lib->Stale());
        lib->Search("heron7919", 50, true);
        lib->Wait();
        EXPECT_EQ(lib->Search("heron7919", 50, false).size(), 1u);
    }
}

// An update asked for runs even while a failed one is held back, and its success ends the
// hold.
TEST(FailedUpdate, ASuccessfulUpdateClearsTheHold) {
    Shelf s(1);
    std::string manual = PutLargeManual(s);
    auto lib = s.Open();
    {
        FullDisk full(256 * 1024);
        EXPECT_FALSE(lib->Update().error.empty());
    }
    EXPECT_TRUE(lib->Update().error.empty());  // asked for, an update runs all the same
    s.PutManual(0, "big", {{"Top", "A bittern.\n"}});
    Touch(manual, 9);
    EXPECT_TRUE(lib->Stale());
}

}  // namespace
}  // namespace quillet
