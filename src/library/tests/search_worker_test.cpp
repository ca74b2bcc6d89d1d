// SPDX-License-Identifier: GPL-3.0-or-later
#include "library/search_worker.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <mutex>

#include "library_fixture.h"

namespace quillet {
namespace {

using testing::Shelf;

// Three manuals, each word of its own, all holding "common".
std::unique_ptr<Library> ThreeManuals(Shelf& s) {
    // Each manual's name is also a word found in no other, so a hit's manual tells which query it
    // answers.
    for (const char* w : {"heron", "egret", "bittern"})
        s.PutManual(0, w, {{"Top", std::string("A common ") + w + ".\n"}});
    auto lib = s.Open();
    EXPECT_TRUE(lib->Update().error.empty());
    return lib;
}

TEST(SearchCancel, ACancelledSearchGivesNothingAndLeavesTheConnectionSound) {
    Shelf s(1);
    auto lib = ThreeManuals(s);
    int asked = 0;
    // The callback returns true from its first call, so the search is cancelled the first time it
    // asks; the count shows that it did ask.
    EXPECT_TRUE(lib->Search("common", 50, false, [&] { return ++asked > 0; }).empty());
    EXPECT_GT(asked, 0);  // asked while SQLite worked, not only at the end
    EXPECT_EQ(lib->Search("common", 50, false).size(), 3u);
    EXPECT_EQ(lib->Search("common", 50, false, [] { return false; }).size(), 3u);
}

TEST(SearchCancel, ARepeatedTermCountsOnce) {
    Shelf s(1);
    auto lib = ThreeManuals(s);
    std::string paste;
    // 20,000 copies of one prefix term; "co*" matches "common" in each manual, hence three hits.
    for (int i = 0; i < 20000; ++i) paste += "co* ";
    std::vector<SearchHit> hits = lib->Search(paste, 50, false);
    EXPECT_EQ(hits.size(), 3u);
    EXPECT_EQ(lib->Search("heron heron \"heron\"", 50, false).size(), 1u);
}

TEST(SearchWorker, TheNewestQueryIsAnswered) {
    Shelf s(1);
    auto lib = ThreeManuals(s);
    // These three are declared before the worker because its callback uses them: locals are
    // destroyed in reverse order, so they outlive it.
    std::mutex m;
    std::condition_variable cv;
    std::vector<SearchAnswer> answers;
    SearchWorker worker(*lib, [&](SearchAnswer a) {
        std::lock_guard<std::mutex> lock(m);
        answers.push_back(std::move(a));
        cv.notify_all();
    });
    worker.Submit("heron", 50);
    worker.Submit("egret", 50);
    uint64_t last = worker.Submit("bittern", 50);
    // Held to the end of the test except while waiting, so the reads of answers below cannot race
    // with the callback.
    std::unique_lock<std::mutex> lock(m);
    // The condition is tested before the first wait, so an answer that came before the lock was
    // taken is not missed.
    ASSERT_TRUE(cv.wait_for(lock, std::chrono::seconds(10),
                            [&] { return !answers.empty() && answers.back().ticket == last; }));
    // Older answers may come before the newest was asked, never after it.
    for (size_t i = 1; i < answers.size(); ++i) EXPECT_LT(answers[i - 1].ticket, answers[i].ticket);
    ASSERT_EQ(answers.back().hits.size(), 1u);
    EXPECT_EQ(answers.back().hits[0].manual, "bittern");
    EXPECT_FALSE(answers.back().stale);
}

}  // namespace
}  // namespace quillet
