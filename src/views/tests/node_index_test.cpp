// SPDX-License-Identifier: GPL-3.0-or-later
#include "views/node_index.h"

#include <gtest/gtest.h>

namespace quillet {
namespace {

// Pins the order of the index list and the entry chosen for each search text. The first test sorts
// a small node table, the second searches lists written out in order.
TEST(NodeIndex, SortedIgnoringCaseWithDuplicatesAndWithoutTheFirstNode) {
    auto d = std::make_unique<DocumentState>();
    const char* names[] = {"Top", "Overview", "copying", "Concepts", "copying", "Zeta", "alpha"};
    d->LastNode = 6;
    for (int i = 0; i <= 6; ++i) d->NodeNames(static_cast<size_t>(i)) = names[i];
    EXPECT_EQ(IndexEntries(*d), (std::vector<std::string>{"alpha", "Concepts", "copying", "copying",
                                                          "Overview", "Zeta"}));
}

TEST(NodeIndex, IncrementalSearchSequence) {
    std::vector<std::string> list{"Concepts", "copying", "Overview"};
    struct Step {
        const char* typed;
        int selected;
    } steps[] = {{"c", 0}, {"co", 0}, {"cop", 1}, {"x", 0}, {"OVER", 2}, {"", 0}, {"overview!", 0}};
    // "cop" passes over "Concepts" at its third letter. "x" and "overview!" match nothing and fall
    // back to 0, while the empty text reaches 0 by matching the first entry.
    for (const Step& s : steps) EXPECT_EQ(IncrementalMatch(list, s.typed), s.selected) << s.typed;
    EXPECT_EQ(IncrementalMatch({}, "c"), -1);
    // A search text longer than an entry compares the whole entry.
    EXPECT_EQ(IncrementalMatch({"ab", "abc"}, "abc"), 1);
}

}  // namespace
}  // namespace quillet
