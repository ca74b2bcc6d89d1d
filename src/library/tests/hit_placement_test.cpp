// SPDX-License-Identifier: GPL-3.0-or-later
#include "library/hit_placement.h"

#include <gtest/gtest.h>

#include <string>

namespace quillet {
namespace {

// A match of `word` (phrase `phrase`) at each of its places in `text`.
std::vector<Match> Find(int column, int phrase, std::string_view text, std::string_view word) {
    std::vector<Match> out;
    // The search goes on one byte after the last start, so overlapping places would count too.
    // Matches come out in rising order, each end being one past its last byte.
    for (size_t at = text.find(word); at != std::string_view::npos; at = text.find(word, at + 1))
        out.push_back(
            {column, phrase, static_cast<uint32_t>(at), static_cast<uint32_t>(at + word.size())});
    return out;
}

TEST(HitPlacement, TheLineWithMostPhrasesWins) {
    struct Case {
        const char* what;
        std::string name, entries, body;
        int column;
        std::string line;  // the text from `first` to the end of its line
    };
    const Case cases[] = {
        {"both words on the second line", "", "", "alpha\nbeta\nalpha beta\nbeta alpha\n", 2,
         "alpha beta"},
        {"many hits of one word do not outweigh two words", "", "",
         "alpha alpha alpha alpha\nbeta alpha\n", 2, "beta alpha"},
        {"an entry's line beats the text's", "", "alpha beta", "alpha beta\n", 1, "alpha beta"},
        {"the text beats the name", "alpha beta", "", "x alpha beta\n", 2, "alpha beta"},
        {"the name when nothing else holds a hit", "alpha beta", "", "nothing\n", 0, "alpha beta"},
        {"a hit right after a line break belongs to that line", "", "", "beta\nalpha\nbeta alpha",
         2, "beta alpha"},
        {"the last line without a newline", "", "", "alpha\n\n\nbeta alpha", 2, "beta alpha"},
    };
    for (const Case& c : cases) {
        // A text's place in this array is its column number in a Match: 0 the name, 1 the entries,
        // 2 the body.
        const std::string_view texts[3] = {c.name, c.entries, c.body};
        std::vector<Match> m;
        // Within a column every alpha match precedes every beta match, so BestLine gets them out
        // of text order.
        for (int col = 0; col < 3; ++col) {
            for (auto [phrase, word] : {std::pair<int, const char*>{0, "alpha"}, {1, "beta"}}) {
                std::vector<Match> f = Find(col, phrase, texts[col], word);
                m.insert(m.end(), f.begin(), f.end());
            }
        }
        // No text has column -2, and it differs from the -1 the next test expects, so a column
        // left unset fails the check.
        int column = -2, lines = 0;
        uint32_t first = 0;
        BestLine(m, {}, {}, texts, column, first, lines);
        // This must stop the test on a mismatch, since the column indexes the array on the next
        // line.
        ASSERT_EQ(column, c.column) << c.what;
        std::string_view t = texts[column];
        // On a last line without a newline, find gives npos and substr stops at the text's end: in
        // "beta\nalpha\nbeta alpha" first is 11 and the ten bytes left are compared.
        EXPECT_EQ(t.substr(first, t.find('\n', first) - first), c.line) << c.what;
    }
}

TEST(HitPlacement, MatchesOutsideTheirTextAreLeftOut) {
    const std::string body = "short\n";
    const std::string_view texts[3] = {"", "", body};
    int column = 0;
    uint32_t first = 0;
    int lines = 0;
    // The first match starts far past the six bytes of the body; the second names column 7 where
    // there are three.
    BestLine({{2, 0, 4000, 4004}, {7, 0, 0, 1}}, {}, {}, texts, column, first, lines);
    EXPECT_EQ(column, -1);
}

TEST(HitPlacement, ALongLineOfHitsGivesThePartAroundTheFirst) {
    std::string body = "intro\n";
    // Each round adds three bytes after the six of "intro\n", so hits start at 6, 9, 12 and so on.
    for (int i = 0; i < 100000; ++i) body += "zz ";
    body += "\nafter\n";
    std::vector<Match> m = Find(2, 0, body, "zz");
    ASSERT_EQ(m.size(), 100000u);
    const std::string_view texts[3] = {"", "", body};
    int column = -1, lines = 0;
    uint32_t first = 0;
    BestLine(m, {}, {}, texts, column, first, lines);
    ASSERT_EQ(column, 2);
    EXPECT_EQ(first, 6u);
    std::vector<std::pair<uint32_t, uint32_t>> ranges;
    for (const Match& x : m) ranges.emplace_back(x.start, x.end);
    size_t line = 99;
    SearchHit h = LineAround(body, ranges, first, lines, line);
    EXPECT_EQ(line, 1u);
    EXPECT_LE(h.snippet.size(), kLongestSnippet);
    ASSERT_FALSE(h.ranges.empty());
    for (auto [s, e] : h.ranges) {
        ASSERT_LE(e, h.snippet.size());
        EXPECT_EQ(h.snippet.substr(s, e - s), "zz");
    }
    // For a snippet starting at a hit, this counts the whole hits in it, wherever it was cut: "zz
    // zz zz" has 8 bytes, and 9 / 3 gives 3.
    EXPECT_EQ(h.ranges.size(), (h.snippet.size() + 1) / 3);
}

}  // namespace
}  // namespace quillet
