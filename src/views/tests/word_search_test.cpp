#include "views/word_search.h"

#include <gtest/gtest.h>

#include "core/info_loader.h"
#include "support/test_engine.h"

namespace quillet {
namespace {

using testing::DataDir;
using testing::TempDir;
using testing::TestEngine;

// A plain document loaded from a text, searched for s.
struct Search : TestEngine {
    Search(const std::string& text, const std::string& s) {
        OpenFile(e, dir.Write("doc", text));
        FindMatches(doc(), files, s, index);
    }
    std::vector<std::string> Words() const {
        std::vector<std::string> w;
        for (const IniSection& s : index.Sections()) w.push_back(s.Name);
        return w;
    }
    std::string Count(const std::string& word, const std::string& node) const {
        return GetValue(index, word, node);
    }
    TempDir dir;
    IniFile index;
};

const std::string kTwoNodes =
    "preamble tree\n"
    "\x1f\nFile: doc,  Node: One,  Next: Two\n\nThe Tree has trees and a subtree: tree.\n"
    "\x1f\nFile: doc,  Node: Two,  Prev: One\n\nmore trees here\n";

TEST(WordSearch, WordsContainingTheTextWithCountsPerNode) {
    Search s(kTwoNodes, "tree");
    EXPECT_EQ(s.Words(), (std::vector<std::string>{"Tree", "trees", "subtree", "tree"}));
    EXPECT_EQ(s.Count("trees", "One"), "1");
    EXPECT_EQ(s.Count("trees", "Two"), "1");
    EXPECT_EQ(s.Count("Tree", "One"), "1");
    EXPECT_EQ(s.Count("tree", "One"), "1");
    EXPECT_EQ(s.Count("tree", "Two"), "");  // the preamble is never searched
    auto nodes = UpdateFound(s.index, {"Tree", "trees", "subtree", "tree"});
    EXPECT_EQ(nodes, (std::vector<std::pair<std::string, int64_t>>{{"One", 4}, {"Two", 1}}));
    // Dropping one word removes exactly its share.
    nodes = UpdateFound(s.index, {"Tree", "subtree", "tree"});
    EXPECT_EQ(nodes, (std::vector<std::pair<std::string, int64_t>>{{"One", 3}}));
    EXPECT_TRUE(UpdateFound(s.index, {}).empty());
    EXPECT_EQ(FoundEntry("Getting Started", 4), "Getting Started [4]");
}

TEST(WordSearch, DelimitersCountsAndEdges) {
    struct Case {
        std::string body, search;
        std::vector<std::pair<std::string, std::string>> expected;  // word, count
    } cases[] = {
        {"x a;b y", "b", {{"a;b", "1"}}},           // ";" delimits only forward
        {"x a;b y", "a", {{"a", "1"}}},
        {"aaa", "aa", {{"aaa", "2"}}},              // overlapping occurrences
        {"the beekeeper", "ee", {{"beekeeper", "2"}}},
        {"ends with word", "wor", {{"word", "1"}}},  // the last word keeps its last letter
        {"a .b", ".", {}},                          // an empty word is skipped
        {"it's `quoted'", "quot", {{"quoted", "1"}}},
        {"MiXeD", "mixed", {{"MiXeD", "1"}}},
    };
    for (const Case& c : cases) {
        Search s("p\n\x1f\nFile: doc,  Node: N\n\n" + c.body, c.search);
        std::vector<std::string> want;
        for (const auto& [w, n] : c.expected) {
            want.push_back(w);
            EXPECT_EQ(s.Count(w, "N"), n) << c.body;
        }
        // Header words hold the search text too for some cases; look only at the body's.
        std::vector<std::string> got;
        for (const std::string& w : s.Words()) {
            if (std::find(want.begin(), want.end(), w) != want.end()) got.push_back(w);
        }
        EXPECT_EQ(got, want) << c.body;
        if (c.expected.empty()) {
            EXPECT_TRUE(s.Words().empty()) << c.body;
        }
    }
}

TEST(WordSearch, HeaderWordsCountAndTagTableEntriesAreDiscarded) {
    std::string text = "p\n\x1f\nFile: doc,  Node: Foo,  Next: Bar\n\nbody\n"
                       "\x1f\nTag Table:\nNode: Foo\x7f" "2\n\x1f\nEnd Tag Table\n";
    Search s(text, "node");
    EXPECT_EQ(s.Count("Node", "Foo"), "2");  // the header's and the tag table's prefix
    Search f(text, "foo");
    EXPECT_EQ(f.Words(), std::vector<std::string>{"Foo"});
    EXPECT_EQ(f.Count("Foo", "Foo"), "1");  // the tag-table entry met DEL: discarded
    Search t(text, "table");
    EXPECT_EQ(t.Count("Table", "Foo"), "2");  // "Tag Table" and "End Tag Table"
}

TEST(WordSearch, SplitDocumentAttributesWordsToSubFileNodes) {
    TestEngine t;
    OpenFile(t.e, DataDir() + "split.info");
    IniFile index;
    FindMatches(t.doc(), t.files, "chapter", index);
    // Header (its own name and Next), title, text and cross-reference.
    EXPECT_EQ(GetValue(index, "Chapter", "Chapter 1"), "5");
    EXPECT_EQ(GetValue(index, "Chapter", "Top"), "13");  // Next, and two per menu entry
    EXPECT_EQ(GetValue(index, "Chapter", "Chapter 6"), "5");
    // A sub-file that cannot be read is skipped.
    t.doc().SubFiles[0] = "missing-sub-file";
    FindMatches(t.doc(), t.files, "chapter", index);
    EXPECT_EQ(GetValue(index, "Chapter", "Top"), "");
    EXPECT_EQ(GetValue(index, "Chapter", "Chapter 6"), "5");
}

TEST(WordSearch, NoStopBeyond32767Words) {
    std::string body;
    for (int i = 0; i < 33000; ++i) body += "w" + std::to_string(i) + " ";
    Search s("p\n\x1f\nFile: doc,  Node: N\n\n" + body + "\n", "w");
    EXPECT_EQ(s.index.Count(), 32767);
    EXPECT_EQ(s.Words().front(), "w0");
}

TEST(WordSearch, DebounceSearchesOnceTheTextHasStayed) {
    FindDebounce d;
    EXPECT_FALSE(d.Tick("tr"));
    EXPECT_FALSE(d.Tick("tree"));  // changed since the last tick
    EXPECT_TRUE(d.Tick("tree"));   // stayed one tick
    EXPECT_FALSE(d.Tick("tree"));  // already searched
    EXPECT_FALSE(d.Tick(""));      // emptying changes nothing
    EXPECT_EQ(d.TickFindText, "tree");
    EXPECT_FALSE(d.Tick("tree"));  // typed again: not searched again
    d.Clear();
    EXPECT_FALSE(d.Tick("tree"));
    EXPECT_TRUE(d.Tick("tree"));   // after a new document, the same text searches again
}

}  // namespace
}  // namespace quillet
