// SPDX-License-Identifier: GPL-3.0-or-later
// Prefix terms: one to three characters come from the index's own prefix lists; a longer
// prefix shared by a huge vocabulary stands for its first 1,000 terms only.
#include <gtest/gtest.h>

#include <string>

#include "library_fixture.h"
#include "support/temp_dir.h"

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

// The man pages' table is bounded by its own vocabulary: a prefix few manuals' words
// begin may begin thousands of pages' words, and a prefix the manuals' words bound
// stands in the pages for the pages' own words, not the manuals'. Prefixes written
// otherwise are bounded as well.
TEST(PrefixTerms, AreBoundedInEachTableByItsOwnWords) {
    Shelf s(1);
    std::vector<PageSpec> nodes = {{"Top", "Terms, and one qrst0.\n"}};
    for (int i = 0; i < 1200; ++i)
        nodes.push_back({"N" + std::to_string(i), "A wxyz" + std::to_string(i) + " here.\n"});
    s.PutManual(0, "terms", nodes);
    // One page with 1,200 sections, each holding a word of its own.
    std::vector<PageSpec> sections = {{"ONLY", "A wxyzpage, a word no manual holds."}};
    for (int i = 0; i < 1200; ++i)
        sections.push_back({"S" + std::to_string(i), "A qrst" + std::to_string(i) + " here."});
    testing::TempDir man;
    testing::PutPage(man.path(), "many", "1",
                     testing::PageSource("MANY", "1", "many \\- many words", sections));
    auto lib = s.Open();
    lib->SetManFolders({man.path()});
    UpdateReport r = lib->Update();
    ASSERT_TRUE(r.error.empty()) << r.error;
    ASSERT_EQ(r.indexed, 2);
    struct Case {
        const char* query;
        size_t nodes, sections;  // the manual's nodes, the page's sections found
    };
    const Case cases[] = {
        {"qrst*", 1, 1000},  // one manual's word, 1,200 pages' words: their first 1,000
        {"qrst1*", 0, 311},  // qrst1, qrst10-19, ... qrst1000-1199: every one
        {"wxyz*", 1000, 1},  // the manual's first 1,000 words, the page's own word
        {"wxyzpa*", 0, 1},
        // A prefix the index keeps otherwise is bounded by the token it gives, and a
        // phrase's last word by the words after the phrase's others.
        {"QRŚT*", 1, 1000},
        {"\"a qrst\"*", 0, 1000},
        {"\"a qrst1\"*", 0, 311},
    };
    for (const Case& c : cases) {
        size_t nodes = 0, sections = 0;
        for (const SearchHit& h : lib->Search(c.query, 5000, false))
            ++(h.kind == HitKind::Man ? sections : nodes);
        EXPECT_EQ(nodes, c.nodes) << c.query;
        EXPECT_EQ(sections, c.sections) << c.query;
    }
}

}  // namespace
}  // namespace quillet
