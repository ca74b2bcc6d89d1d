// SPDX-License-Identifier: GPL-3.0-or-later
#include "lib/text_finder.h"

#include <gtest/gtest.h>

#include <random>

#include "lib/string_helpers.h"

namespace quillet {
namespace {

// Against the plain search of the lower-cased text, from every start, over texts whose
// candidates often fail late (a small alphabet) and whose lengths cross the blocks.
TEST(TextFinder, SameAsSearchingTheLowerCasedText) {
    const std::string alphabet = "aAbB \x1f;\x80";
    std::mt19937 rng(3);
    for (int round = 0; round < 4000; ++round) {
        std::string text(rng() % 90, ' ');
        for (char& c : text) c = alphabet[rng() % alphabet.size()];
        std::string s(1 + rng() % 6, ' ');
        for (char& c : s) c = alphabet[rng() % alphabet.size()];
        s = LowerCase(s);
        const TextFinder find(s);
        const std::string lower = LowerCase(text);
        for (size_t from = 0; from <= text.size() + 1; ++from) {
            ASSERT_EQ(find.Next(text, from), lower.find(s, from))
                << "text \"" << text << "\", s \"" << s << "\"";
        }
    }
}

TEST(TextFinder, Edges) {
    EXPECT_EQ(TextFinder("").Next("abc", 0), std::string::npos);
    EXPECT_EQ(TextFinder("abcd").Next("abc", 0), std::string::npos);
    EXPECT_EQ(TextFinder("c").Next("abC", 3), std::string::npos);
    // A letter's other case matches; a byte that only differs by the case bit does not.
    EXPECT_EQ(TextFinder("[").Next("{[", 0), 1u);
    EXPECT_EQ(TextFinder("z").Next(std::string(40, 'y') + "Z", 0), 40u);
}

}  // namespace
}  // namespace quillet
