// SPDX-License-Identifier: GPL-3.0-or-later
// Searching the open manual: forward and backward through its nodes and round from the
// other end, regular expressions and literal texts, letter case, and what is no match.
#include "nav/document_search.h"

#include <gtest/gtest.h>

#include <cstring>

#include "core/node_jump.h"
#include "nav/reading_order.h"
#include "support/test_engine.h"

namespace quillet {
namespace {

using testing::DataDir;
using testing::TestEngine;

// search.info (tests/data/src/search.texi): Top, Alpha ("a Hard Link and a hard link"),
// Beta, Gamma (ending in "omega"), Words (the index, with its marker).
struct Manual : TestEngine {
    Manual() { doc().CurDir = DataDir(); }
    void At(const std::string& node) {
        GoToNode(e, "(search.info)" + node, true);
        ASSERT_EQ(doc().ShownNode.node, node);
    }
    // Byte offset of the n-th (from 0) occurrence of `what` in the node shown.
    int32_t Offset(const std::string& what, int n = 0) {
        size_t at = doc().NodeText.find(what);
        while (n-- > 0) at = doc().NodeText.find(what, at + 1);
        EXPECT_NE(at, std::string::npos) << what;
        return static_cast<int32_t>(at);
    }
    // Where a hit lands, as "Node:matched text" ("" when nothing was found), with "+"
    // after it when the search went round the document's end.
    std::string Landed(const DocumentHit& h) {
        if (!h.found) return "";
        std::string text = h.slot == ShownSlot(doc()) ? doc().NodeText : *NodeTextOf(e, h.slot);
        return doc().NodeNames(h.slot) + ":" +
               text.substr(static_cast<size_t>(h.match.offset),
                           static_cast<size_t>(h.match.length)) +
               (h.wrapped ? "+" : "");
    }
};

TEST(DocumentSearch, ForwardThroughTheFollowingNodesAndRoundFromTheFirst) {
    struct Case {
        SearchPattern pattern;
        const char* node;
        const char* after;  // the search starts after this text's first occurrence ("": at 0)
        const char* landed;
    } cases[] = {
        {{"needle", false}, "Top", "", "Top:needle"},
        // Small letters find either case; a capital makes the case count.
        {{"hard link"}, "Top", "", "Alpha:Hard Link"},
        {{"hard link"}, "Alpha", "Hard Link", "Alpha:hard link"},
        {{"Hard Link"}, "Alpha", "Hard Link", "Alpha:Hard Link+"},
        {{"HARD LINK", true, LetterCase::Ignore}, "Beta", "", "Gamma:hard link"},
        {{"hard link", true, LetterCase::Match}, "Top", "", "Alpha:hard link"},
        // Extended syntax; a literal search takes the same text as it is.
        {{"hay(stack)?"}, "Top", "", "Alpha:haystack"},
        {{"hay(stack)?", false}, "Top", "", ""},
        // From the last match on, round through Top to the node the search left.
        {{"needle"}, "Gamma", "", "Top:needle+"},
        {{"hard link"}, "Gamma", "hard link", "Alpha:Hard Link+"},
        {{"needle"}, "Top", "needle", "Top:needle+"},
        // `^` is a line's start, also where the search starts inside a line.
        {{"^has"}, "Beta", "Beta ", ""},
        {{"^Beta has"}, "Alpha", "", "Beta:Beta has"},
        // A match may end with the node's last byte; what follows the last node is none.
        {{"omega[[:space:]]*"}, "Top", "", "Gamma:omega\n"},
        {{"Tag Table"}, "Top", "", ""},
        {{"nowhere"}, "Beta", "", ""},
    };
    for (const Case& c : cases) {
        Manual m;
        m.At(c.node);
        int32_t from = 0;
        if (*c.after) from = m.Offset(c.after) + static_cast<int32_t>(strlen(c.after));
        PatternMatcher p(c.pattern);
        EXPECT_EQ(m.Landed(SearchForward(m.e, p, from)), c.landed)
            << c.pattern.text << " in " << c.node;
    }
    // The match at the node's end is the node's last bytes.
    Manual m;
    m.At("Top");
    DocumentHit end = SearchForward(m.e, PatternMatcher({"omega[[:space:]]*"}), 0);
    ASSERT_TRUE(end.found);
    EXPECT_EQ(static_cast<size_t>(end.match.offset + end.match.length),
              NodeTextOf(m.e, end.slot)->size());
}

TEST(DocumentSearch, BackwardThroughTheNodesBeforeAndRoundFromTheLast) {
    struct Case {
        const char* text;
        const char* node;
        const char* before;  // the search looks before this text's first occurrence
        int nth;
        const char* landed;
    } cases[] = {
        {"hard link", "Alpha", "hard link", 0, "Alpha:Hard Link"},
        {"hard link", "Beta", "Beta", 0, "Alpha:hard link"},
        {"hard link", "Alpha", "Hard Link", 0, "Gamma:hard link+"},
        {"needle", "Top", "needle", 0, "Top:needle+"},
        {"nowhere", "Gamma", "omega", 0, ""},
    };
    for (const Case& c : cases) {
        Manual m;
        m.At(c.node);
        PatternMatcher p({c.text});
        EXPECT_EQ(m.Landed(SearchBackward(m.e, p, m.Offset(c.before, c.nth))), c.landed)
            << c.text << " in " << c.node;
    }
}

TEST(DocumentSearch, ABadRegularExpressionSaysWhyAndMatchesNothing) {
    Manual m;
    m.At("Top");
    for (const char* bad : {"a(b", "[z-a]", "x{2,1}"}) {
        PatternMatcher p({bad});
        EXPECT_FALSE(p.Error().empty()) << bad;
        EXPECT_FALSE(SearchForward(m.e, p, 0).found) << bad;
    }
    EXPECT_EQ(PatternMatcher({"a(b"}).Error(), "Unmatched ( or \\(");
    // The same text taken literally is no error.
    EXPECT_TRUE(PatternMatcher({"a(b", false}).Error().empty());
    EXPECT_TRUE(PatternMatcher({"hard (link)"}).Error().empty());
}

TEST(DocumentSearch, MarkupAndEmptyMatchesAreNoMatches) {
    Manual m;
    m.At("Top");
    // "index" is only in the index marker at the top of Words, which is not text.
    EXPECT_EQ(m.Landed(SearchForward(m.e, PatternMatcher({"index"}), 0)), "");
    EXPECT_EQ(m.Landed(SearchForward(m.e, PatternMatcher({"index", false}), 0)), "");
    EXPECT_EQ(m.Landed(SearchBackward(m.e, PatternMatcher({"index"}), 0)), "");
    // The entries after the marker are text.
    EXPECT_EQ(m.Landed(SearchForward(m.e, PatternMatcher({"omega:"}), 0)), "Words:omega:");
    // A pattern that matches the empty text everywhere finds only real matches, and an
    // empty search text nothing.
    EXPECT_EQ(m.Landed(SearchForward(m.e, PatternMatcher({"z*"}), 0)), "");
    EXPECT_EQ(m.Landed(SearchForward(m.e, PatternMatcher({"(needle)?"}), 0)), "Top:needle");
    EXPECT_EQ(m.Landed(SearchForward(m.e, PatternMatcher({""}), 0)), "");
}

TEST(DocumentSearch, GoesOnIntoTheOtherFilesOfASplitManual) {
    Manual m;
    GoToNode(m.e, "(split.info)Top", true);
    ASSERT_TRUE(m.doc().Indirect);
    EXPECT_EQ(m.Landed(SearchForward(m.e, PatternMatcher({"Chapter 6 text"}), 0)),
              "Chapter 6:Chapter 6 text");
}

TEST(MatchesIn, EveryMatchInTextOrderUpToTheLimit) {
    using namespace std::string_literals;
    const std::string T = "aXa aa\na\x00\x08[index\x00\x08]a"s;
    PatternMatcher a({"a+"});
    std::vector<TextMatch> all = MatchesIn(a, T, 100);
    // "a", "a", "aa", "a", then the last "a" after the marker; none inside it.
    std::vector<TextMatch> want{
        {0, 1}, {2, 1}, {4, 2}, {7, 1}, {static_cast<int32_t>(T.size()) - 1, 1}};
    EXPECT_EQ(all, want);
    EXPECT_EQ(MatchesIn(a, T, 2).size(), 2u);
    EXPECT_TRUE(MatchesIn(PatternMatcher({"a(", true}), T, 100).empty());
}

}  // namespace
}  // namespace quillet
