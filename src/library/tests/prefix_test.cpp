// SPDX-License-Identifier: GPL-3.0-or-later
// Prefix terms: one to three characters come from the index's own prefix lists; a longer
// prefix shared by a huge vocabulary stands for its first 1,000 terms only.
#include <gtest/gtest.h>

#include <string>

#include "library_fixture.h"

namespace quillet {
namespace {

using testing::PageSpec;
using testing::Shelf;

TEST(PrefixTerms, AreBoundedAndStillFound) {
    Shelf s(1);
    std::vector<PageSpec> nodes = {{"Top", "Terms.\n"}};
    for (int i = 0; i < 1200; ++i)
        nodes.push_back({"N" + std::to_string(i), "A wxyz" + std::to_string(i) + " here.\n"});
    s.PutManual(0, "terms", nodes);
    auto lib = s.Open();
    ASSERT_TRUE(lib->Update().error.empty());
    struct Case {
        const char* query;
        size_t found;
    };
    const Case cases[] = {
        {"w*", 1200},     // one character: the index's prefix list
        {"wx*", 1200},    // two and three likewise
        {"wxyz1*", 311},  // wxyz1, wxyz10-19, wxyz100-199, wxyz1000-1199: every one
        {"wxyz*", 1000},  // 1,200 terms: the first 1,000 stand for the prefix
        {"wxyzq*", 0},
    };
    for (const Case& c : cases) {
        std::vector<SearchHit> hits = lib->Search(c.query, 5000, false);
        EXPECT_EQ(hits.size(), c.found) << c.query;
        // Every hit shown has its word marked.
        for (const SearchHit& h : hits) {
            ASSERT_FALSE(h.ranges.empty()) << c.query << " " << h.node;
            EXPECT_EQ(h.snippet.compare(h.ranges[0].first, 4, "wxyz"), 0) << h.snippet;
        }
    }
}

}  // namespace
}  // namespace quillet
