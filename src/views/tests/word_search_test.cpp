// SPDX-License-Identifier: GPL-3.0-or-later
#include "views/word_search.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <random>

#include "core/info_loader.h"
#include "core/markup_cookies.h"
#include "core/node_jump.h"
#include "lib/string_helpers.h"
#include "support/hostile_files.h"
#include "support/test_engine.h"

namespace quillet {
namespace {

using namespace std::string_literals;
using testing::DataDir;
using testing::Gzip;
using testing::TempDir;
using testing::TestEngine;

// The count of a word in a node; 0 when the index does not hold them.
int64_t CountOf(const DocumentState& d, const WordIndex& index, const std::string& word,
                const std::string& node) {
    int32_t w = index.FindWord(word);
    if (w < 0) return 0;
    for (const WordIndex::NodeCount& n : index.Nodes(w)) {
        if (d.NodeNames(n.node) == node) return n.count;
    }
    return 0;
}

std::vector<std::string> WordsOf(const WordIndex& index) {
    std::vector<std::string> w;
    for (int32_t i = 0; i < index.Count(); ++i) w.emplace_back(index.Word(i));
    return w;
}

std::vector<std::pair<std::string, int64_t>> Totals(const DocumentState& d, const WordIndex& index,
                                                    const std::vector<std::string>& words) {
    std::vector<std::pair<std::string, int64_t>> out;
    for (const NodeTotal& t : UpdateFound(index, words))
        out.push_back({d.NodeNames(t.node), t.count});
    return out;
}

// A plain document loaded from a text, searched for s.
struct Search : TestEngine {
    Search(const std::string& text, const std::string& s) {
        OpenFile(e, dir.Write("doc", text));
        FindMatches(doc(), s, index);
    }
    std::vector<std::string> Words() const { return WordsOf(index); }
    int64_t Count(const std::string& word, const std::string& node) const {
        return CountOf(*e.doc, index, word, node);
    }
    TempDir dir;
    WordIndex index;
};

const std::string kTwoNodes =
    "preamble tree\n"
    "\x1f\nFile: doc,  Node: One,  Next: Two\n\nThe Tree has trees and a subtree: tree.\n"
    "\x1f\nFile: doc,  Node: Two,  Prev: One\n\nmore trees here\n";

TEST(WordSearch, WordsContainingTheTextWithCountsPerNode) {
    Search s(kTwoNodes, "tree");
    EXPECT_EQ(s.Words(), (std::vector<std::string>{"Tree", "trees", "subtree", "tree"}));
    EXPECT_EQ(s.Count("trees", "One"), 1);
    EXPECT_EQ(s.Count("trees", "Two"), 1);
    EXPECT_EQ(s.Count("Tree", "One"), 1);
    EXPECT_EQ(s.Count("tree", "One"), 1);
    EXPECT_EQ(s.Count("tree", "Two"), 0);  // the preamble is never searched
    auto nodes = Totals(s.doc(), s.index, {"Tree", "trees", "subtree", "tree"});
    EXPECT_EQ(nodes, (std::vector<std::pair<std::string, int64_t>>{{"One", 4}, {"Two", 1}}));
    // Dropping one word removes exactly its share.
    nodes = Totals(s.doc(), s.index, {"Tree", "subtree", "tree"});
    EXPECT_EQ(nodes, (std::vector<std::pair<std::string, int64_t>>{{"One", 3}}));
    EXPECT_TRUE(UpdateFound(s.index, {}).empty());
    EXPECT_EQ(FoundEntry("Getting Started", 4), "Getting Started [4]");
}

TEST(WordSearch, DelimitersCountsAndEdges) {
    struct Case {
        std::string body, search;
        std::vector<std::pair<std::string, int64_t>> expected;  // word, count
    } cases[] = {
        {"x a;b y", "b", {{"a;b", 1}}},  // ";" delimits only forward
        {"x a;b y", "a", {{"a", 1}}},
        {"aaa", "aa", {{"aaa", 2}}},  // overlapping occurrences
        {"the beekeeper", "ee", {{"beekeeper", 2}}},
        {"ends with word", "wor", {{"word", 1}}},  // the last word keeps its last letter
        {"a .b", ".", {}},                         // an empty word is skipped
        {"it's `quoted'", "quot", {{"quoted", 1}}},
        {"MiXeD", "mixed", {{"MiXeD", 1}}},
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

// Markup cookies are hidden in the view and hold no words; the words beside them stay
// whole, and bytes that are no complete cookie in the node stay text, as the view shows
// them.
TEST(WordSearch, MarkupCookiesHoldNoWords) {
    const std::string index = "\0\b[index\0\b]"s;
    const std::string image = "\0\b[image src=\"gnupg.png\" alt=\"GnuPG modules\"\0\b]"s;
    struct Case {
        std::string body, search;
        std::vector<std::pair<std::string, int64_t>> expected;  // word, count in node N
    } cases[] = {
        // The index marker's line, and the entries under it.
        {index + "\n* Menu:\n\n* indexed: Top. (line 3)\n", "index", {{"indexed", 1}}},
        {index + "\n", "[", {}},
        {index + "\n", "\b", {}},
        {index + "\n", "]", {}},
        // A cookie between two words, with no blank beside it: neither grows into it.
        {"word\0\b[x word\0\b]more\n"s, "or", {{"word", 1}, {"more", 1}}},
        {"word\0\b[x word\0\b]more\n"s, "dm", {}},
        {"a" + index + "a" + index + "a\n", "a", {{"a", 3}}},
        // The image's attributes are not words; the same word outside counts.
        {"See " + image + " modules.\n", "modules", {{"modules", 1}}},
        {"See " + image + " modules.\n", "gnupg", {}},
        {"See " + image + " modules.\n", "src", {}},
        {"See " + image + " modules.\n", "=", {}},
        // A delimiter beside a cookie, and a delimiter inside one (not a stop there).
        {"x." + index + ".y\n", "x", {{"x", 1}}},
        {"pre\0\b[a;b.c\0\b]post;\n"s, "p", {{"pre", 1}, {"post", 1}}},
        // A DEL inside a cookie discards nothing.
        {"keep\0\b[\x7f\0\b]keep\n"s, "keep", {{"keep", 2}}},
        // At the start of the node's text, and at its end before the line break.
        {index + "entries\n", "entr", {{"entries", 1}}},
        {"entries" + index + "\n", "entr", {{"entries", 1}}},
        // An occurrence that starts before a cookie belongs to the word before it.
        {"ab" + index + "\n", "b\0"s, {{"ab", 1}}},
        // An opening without a closing stays text, and so does an opening before a nearer one.
        {"the \0\b[index line\n"s, "index", {{"\0\b[index"s, 1}}},
        {"\0\b[stray "s + index + "\n", "a", {{"\0\b[stray"s, 1}}},
        {"open \0\b[index\n"s, "ind", {{"\0\b[index"s, 1}}},
        // The last byte of the text is not part of the node: a cookie closing there is text.
        {"end " + index, "index", {{index, 1}}},
    };
    for (const Case& c : cases) {
        Search s("p\n\x1f\nFile: doc,  Node: N\n\n" + c.body, c.search);
        std::vector<std::string> want;
        for (const auto& [w, n] : c.expected) {
            want.push_back(w);
            EXPECT_EQ(s.Count(w, "N"), n) << ::testing::PrintToString(c.body) << " / " << c.search;
        }
        EXPECT_EQ(s.Words(), want) << ::testing::PrintToString(c.body) << " / " << c.search;
    }
}

// A cookie is found in one node's text: bytes that open in one node and close in the
// next are no cookie in either and stay words.
TEST(WordSearch, CookieBytesAcrossNodesStayText) {
    Search s(
        "p\n\x1f\nFile: doc,  Node: N\n\nx \0\b[abc\n\x1f\nFile: doc,  Node: M\n\nabc\0\b] y\n"s,
        "abc");
    EXPECT_EQ(s.Words(), (std::vector<std::string>{"\0\b[abc"s, "abc\0\b]"s}));
    EXPECT_EQ(s.Count("\0\b[abc"s, "N"), 1);
    EXPECT_EQ(s.Count("abc\0\b]"s, "M"), 1);
}

// The manual made by makeinfo: its index marker and its images' attributes give no
// words, the index node's other words are counted as before.
TEST(WordSearch, MakeinfoCookiesGiveNoWords) {
    TestEngine t;
    OpenFile(t.e, DataDir() + "display.info");
    WordIndex index;
    for (const char* search : {"index", "image", "lost", "src", "[", "\b"}) {
        FindMatches(t.doc(), search, index);
        for (const std::string& w : WordsOf(index)) {
            EXPECT_EQ(w.find_first_of("\0\b"s), std::string::npos)
                << search << ": " << ::testing::PrintToString(w);
        }
    }
    FindMatches(t.doc(), "index", index);
    EXPECT_EQ(WordsOf(index), std::vector<std::string>{"Index"});
    EXPECT_EQ(CountOf(t.doc(), index, "Index", "Concept Index"),
              2);  // the header's and the title's
    FindMatches(t.doc(), "image", index);
    EXPECT_EQ(CountOf(t.doc(), index, "images", "Concept Index"), 1);  // the entry "images, inline"
    EXPECT_EQ(CountOf(t.doc(), index, "Images", "Pictures"), 0);
}

TEST(WordSearch, HeaderWordsCountAndTagTableEntriesAreDiscarded) {
    std::string text =
        "p\n\x1f\nFile: doc,  Node: Foo,  Next: Bar\n\nbody\n"
        "\x1f\nTag Table:\nNode: Foo\x7f"
        "2\n\x1f\nEnd Tag Table\n";
    Search s(text, "node");
    EXPECT_EQ(s.Count("Node", "Foo"), 2);  // the header's and the tag table's prefix
    Search f(text, "foo");
    EXPECT_EQ(f.Words(), std::vector<std::string>{"Foo"});
    EXPECT_EQ(f.Count("Foo", "Foo"), 1);  // the tag-table entry met DEL: discarded
    Search t(text, "table");
    EXPECT_EQ(t.Count("Table", "Foo"), 2);  // "Tag Table" and "End Tag Table"
}

TEST(WordSearch, SplitDocumentAttributesWordsToSubFileNodes) {
    TestEngine t;
    OpenFile(t.e, DataDir() + "split.info");
    WordIndex index;
    FindMatches(t.doc(), "chapter", index);
    // Header (its own name and Next), title, text and cross-reference.
    EXPECT_EQ(CountOf(t.doc(), index, "Chapter", "Chapter 1"), 5);
    EXPECT_EQ(CountOf(t.doc(), index, "Chapter", "Top"), 13);  // Next, and two per menu entry
    EXPECT_EQ(CountOf(t.doc(), index, "Chapter", "Chapter 6"), 5);
    // A sub-file whose text the document does not hold is skipped.
    t.doc().SubFileTexts[0] = SharedText();
    FindMatches(t.doc(), "chapter", index);
    EXPECT_EQ(CountOf(t.doc(), index, "Chapter", "Top"), 0);
    EXPECT_EQ(CountOf(t.doc(), index, "Chapter", "Chapter 6"), 5);
}

// A split document whose sub-files are rewritten on disk and dropped from the cache after
// the load: the search counts the texts the node table was scanned from, reading nothing.
TEST(WordSearch, SubFileChangedOnDiskAfterTheLoad) {
    TempDir dir;
    auto sub = [](const std::string& nodes) { return "p\n" + nodes; };
    const std::string one = "\x1f\nFile: m,  Node: One\n\nword\n";
    const std::string two = "\x1f\nFile: m,  Node: Two\n\nword word word word word\n";
    dir.Write("m-1", sub(one));
    dir.Write("m-2", sub(two));
    const std::string main =
        "p\n\x1f\nIndirect:\nm-1: 2\nm-2: 40\n\x1f\nTag Table:\n(Indirect)\n"
        "Node: One\x7f"
        "2\nNode: Two\x7f"
        "40\n\x1f\nEnd Tag Table\n";
    TestEngine t;
    OpenFile(t.e, dir.Write("m", main));
    ASSERT_EQ(t.Names(), (std::vector<std::string>{"One", "Two"}));
    // Many more matches now, in a node that the node table does not know, and fewer in Two.
    std::string many;
    for (int i = 0; i < 32; ++i) many += "word ";
    dir.Write("m-2", sub("\x1f\nFile: m,  Node: New\n\n" + many +
                         "\n\x1f\nFile: m,  Node: Two\n\nword word\n"));
    dir.Write("m-1", sub(""));
    const auto held = std::vector<std::pair<std::string, int64_t>>{{"One", 1}, {"Two", 5}};

    const int reads = t.files.totalReads;
    WordIndex index;
    FindMatches(t.doc(), "word", index);
    EXPECT_EQ(Totals(t.doc(), index, {"word"}), held);
    // The cache gives its texts up; the document still holds them.
    for (std::string& name : t.doc().CacheNames) name.clear();
    FindMatches(t.doc(), "word", index);
    EXPECT_EQ(Totals(t.doc(), index, {"word"}), held);
    EXPECT_EQ(t.files.totalReads, reads);
}

// Every word found, with its nodes and counts, and the load's messages.
struct FoundAll {
    std::vector<std::string> words;
    std::vector<std::vector<std::pair<std::string, int64_t>>> nodes;
    std::vector<std::string> messages;
    bool operator==(const FoundAll& o) const {
        return words == o.words && nodes == o.nodes && messages == o.messages;
    }
};
FoundAll AllOf(TestEngine& t, const WordIndex& index) {
    FoundAll f{WordsOf(index), {}, t.dialogs.messages};
    for (int32_t w = 0; w < index.Count(); ++w) {
        f.nodes.emplace_back();
        for (const WordIndex::NodeCount& n : index.Nodes(w))
            f.nodes.back().push_back({t.doc().NodeNames(n.node), n.count});
    }
    return f;
}

// The sub-files searched as the load reads them, none kept, give the index of a whole
// load searched afterwards, and the same messages: after a load of the main file alone
// (the window), or in one load from the start (quillet-print).
TEST(WordSearch, SubFilesSearchedAsTheyAreReadAsWhenKept) {
    TempDir dir;
    auto sub = [](const std::string& nodes) { return "p\n" + nodes; };
    // Names repeated across sub-files count under the first; a large sub-file before a
    // smaller one, and a larger one last (the one read buffer made for it at the start),
    // a word at its very end; a word across the edge of a cookie.
    std::string big = "\x1f\nFile: m,  Node: One\n\n";
    for (int i = 0; i < 4000; ++i) big += "filler line of the first node\n";
    big += "word at the end\n";
    dir.Write("m-1", sub(big));
    dir.Write("m-2", sub("\x1f\nFile: m,  Node: Two\n\nword words\n"));
    dir.Write("m-3.gz", Gzip(sub("\x1f\nFile: m,  Node: One\n\nwordy "s + "\0\b[index\0\b]"s +
                                 "word\n\x1f\nFile: m,  Node: Three\n\nWORD\n")));
    std::string last = "\x1f\nFile: m,  Node: Four\n\n";
    for (int i = 0; i < 9000; ++i) last += "filler line of the last node\n";
    dir.Write("m-4", sub(last + "last word"));
    const std::string main =
        "p\n\x1f\nIndirect:\nm-1: 2\nm-2: 200000\nm-3: 300000\nm-4: 400000\n\x1f\n"
        "Tag Table:\n(Indirect)\n"
        "Node: One\x7f"
        "2\nNode: Two\x7f"
        "200000\nNode: Three\x7f"
        "300010\nNode: Four\x7f"
        "400000\n\x1f\nEnd Tag Table\n";
    dir.Write("m", main);
    dir.Write("gone", main.substr(0, main.find("m-3")) + "m-9: 300000\n" +
                          main.substr(main.find("\x1f\nTag")));
    struct Case {
        const char* what;
        std::string file;
        const char* shownFirst;  // a node shown before the rest is read ("" for none)
        const char* search;
    } cases[] = {
        {"the whole document read for the search", "m", "", "word"},
        {"a node shown first, its sub-file kept", "m", "Two", "word"},
        {"a sub-file missing: the load stops there", "gone", "Two", "word"},
        {"split by makeinfo", DataDir() + "split.info", "Chapter 3", "chapter"},
        {"a document in one file", DataDir() + "sample.info", "", "tree"},
    };
    for (const Case& c : cases) {
        const std::string file = c.file[0] == '/' ? c.file : dir.path() + c.file;
        const std::string search = c.search;
        TestEngine whole;
        OpenFile(whole.e, file);
        WordIndex wholeIndex;
        FindMatches(whole.doc(), search, wholeIndex);

        for (bool atOnce : {false, true}) {
            if (atOnce && *c.shownFirst) continue;  // no node is shown in one load
            const std::string what = std::string(c.what) + (atOnce ? ", in one load" : "");
            TestEngine streamed;
            streamed.e.subFilesOnDemand = !atOnce;
            WordIndex index;
            StreamedFind find(search, index);
            int taken = 0;
            auto take = [&](int32_t sub, std::string_view text) {
                ++taken;
                find.Take(streamed.doc(), sub, text);
            };
            if (atOnce) streamed.e.subFileStream = take;
            OpenFile(streamed.e, file);
            if (*c.shownFirst) GoToNode(streamed.e, c.shownFirst, true);
            streamed.e.subFileStream = take;
            FinishLoad(streamed.e);
            find.Finish(streamed.doc());
            EXPECT_TRUE(AllOf(streamed, index) == AllOf(whole, wholeIndex)) << what;
            EXPECT_EQ(streamed.Names(), whole.Names()) << what;
            int read = 0;  // the sub-files the whole load read and kept
            for (int32_t i = 0; whole.doc().Indirect && i <= whole.doc().LastSubFile; ++i)
                read += !SubFileText(whole.doc(), i).empty();
            EXPECT_EQ(taken, read) << what;
            EXPECT_GT(index.Count(), 0) << what;
            // Of the sub-files only one shown before can still be held.
            int held = 0;
            for (int32_t i = 0; i <= streamed.doc().LastSubFile; ++i)
                held += !SubFileText(streamed.doc(), i).empty();
            EXPECT_LE(held, *c.shownFirst ? 1 : 0) << what;
        }
    }
}

TEST(WordSearch, NoStopBeyond32767Words) {
    std::string body;
    for (int i = 0; i < 33000; ++i) body += "w" + std::to_string(i) + " ";
    Search s("p\n\x1f\nFile: doc,  Node: N\n\n" + body + "\n", "w");
    EXPECT_EQ(s.index.Count(), 32767);
    EXPECT_EQ(s.Count("w5", "N"), 1);
    EXPECT_EQ(s.Words().front(), "w0");
}

// The search as plainly as it can be written: a lower-cased copy of each text, every
// occurrence found in turn, a scan back and a scan forward from it character by
// character, the node as the highest qualifying index, and lists searched linearly.
// Bytes of a cookie, found in each node's text as the node reader cuts it, are marked
// hidden: no occurrence starts there and both scans stop at them.
struct Reference {
    std::vector<std::string> words;
    std::vector<std::vector<std::pair<std::string, int64_t>>> nodes;
};

Reference ReferenceSearch(const DocumentState& d, const std::vector<std::string>& texts,
                          const std::string& text) {
    Reference r;
    const std::string s = LowerCase(text);
    auto discards = [](const std::string& L, size_t x) {
        return L[x] == '\x7f' || (L[x] == '\x1f' && (L.compare(x + 1, 9, "tag table") == 0 ||
                                                     L.compare(x + 1, 8, "indirect") == 0));
    };
    auto backDelimiter = [](char c) {
        return std::string(" \r\n.,:'`\x1f").find(c) != std::string::npos;
    };
    for (size_t i = 0; i < texts.size(); ++i) {
        const std::string& T = texts[i];
        const std::string L = LowerCase(T);
        size_t j = L.find('\x1f');
        if (j == std::string::npos || s.empty()) continue;
        std::vector<bool> hidden(T.size(), false);
        for (size_t p = j; p != std::string::npos; p = T.find('\x1f', p + 1)) {
            const size_t q = std::min(T.find('\x1f', p + 1), T.size());
            const size_t nodeBytes = q >= p + 2 ? q - p - 2 : 0;
            for (const ByteRange& c : CookieRanges(std::string_view(T).substr(p + 1, nodeBytes))) {
                for (int32_t k = 0; k < c.length; ++k)
                    hidden[p + 1 + static_cast<size_t>(c.offset + k)] = true;
            }
        }
        for (j = L.find(s, j); j != std::string::npos; j = L.find(s, j + 1)) {
            if (hidden[j]) continue;
            bool discard = false;
            size_t a = 0, b = L.size();
            for (size_t x = j;; --x) {
                if (hidden[x]) {
                    a = x;
                    break;
                }
                if (discards(L, x)) discard = true;
                if (discard || backDelimiter(L[x])) {
                    a = x;
                    break;
                }
            }
            for (size_t x = j; x < L.size() && !discard; ++x) {
                if (hidden[x]) {
                    b = x;
                    break;
                }
                if (discards(L, x)) discard = true;
                if (discard || backDelimiter(L[x]) || L[x] == ';') {
                    b = x;
                    break;
                }
            }
            if (discard || b <= a + 1) continue;
            std::string w = T.substr(a + 1, b - a - 1);
            int k = 0;
            for (int c = d.LastNode; c >= 1; --c) {
                if (d.NodePos(c) < static_cast<int64_t>(j) + 1 &&
                    (!d.Indirect || d.NodeFiles(c) == d.SubFiles[i])) {
                    k = c;
                    break;
                }
            }
            const std::string& node = d.NodeNames(k);
            size_t wi =
                static_cast<size_t>(std::find(r.words.begin(), r.words.end(), w) - r.words.begin());
            if (wi == r.words.size()) {
                if (r.words.size() >= static_cast<size_t>(kMaxFoundWords)) continue;
                r.words.push_back(w);
                r.nodes.emplace_back();
            }
            auto& list = r.nodes[wi];
            auto it = std::find_if(list.begin(), list.end(),
                                   [&](const auto& n) { return n.first == node; });
            if (it == list.end()) {
                list.push_back({node, 1});
            } else {
                ++it->second;
            }
        }
    }
    return r;
}

// Generated documents of letters, delimiters, DEL, separators, the words that make a
// separator discard and the pieces of markup cookies (whole, unclosed, over separators),
// with node tables of arbitrary positions (inside words too) and repeated names, plain
// and split: the search gives exactly the reference's index.
TEST(WordSearch, SameIndexAsThePlainReference) {
    const std::string pieces[] = {"a",
                                  "b",
                                  "A",
                                  "B",
                                  "ab",
                                  "ba",
                                  " ",
                                  ";",
                                  ".",
                                  ":",
                                  "'",
                                  "`",
                                  ",",
                                  "\n",
                                  "\r",
                                  "\x7f",
                                  "\x1f",
                                  "\x1f\n",
                                  "tag table",
                                  "Tag Table",
                                  "indirect",
                                  "INDIRECT",
                                  "tag tabl",
                                  "\0\b["s,
                                  "\0\b]"s,
                                  "\0\b[index\0\b]"s,
                                  "\0\b[a b\0\b]"s,
                                  "\0\b"s,
                                  "[",
                                  "]"};
    const std::string searches[] = {"a",  "b",  "ab",   "ba",   "aa",    "A;",  ";",
                                    ";b", " a", "\x7f", "\x1f", "a\x1f", "Tag", "t",
                                    "[",  "\b", "b\0"s, "de",   "]\n"};
    const char* names[] = {"N", "M", "Top", "N"};
    std::mt19937 rng(7);
    auto pick = [&](size_t n) { return static_cast<size_t>(rng() % n); };
    auto d = std::make_unique<DocumentState>();
    for (int round = 0; round < 3000; ++round) {
        const bool split = round % 3 == 2;
        const size_t textCount = split ? 1 + pick(3) : 1;
        std::vector<std::string> texts;
        for (size_t i = 0; i < textCount; ++i) {
            std::string t;
            for (size_t n = pick(60); n > 0; --n) t += pieces[pick(std::size(pieces))];
            texts.push_back(t);
        }
        *d = DocumentState();
        d->Indirect = split;
        d->LastNode = static_cast<int16_t>(static_cast<int>(pick(6)) - 1);
        for (int k = 0; k <= d->LastNode; ++k) {
            d->NodeNames(k) = names[pick(std::size(names))] + std::to_string(pick(3));
            d->NodePos(k) = static_cast<int32_t>(pick(70)) - 2;
            d->Nodes[static_cast<size_t>(k)].sub = static_cast<int16_t>(pick(textCount + 1));
        }
        if (split) {
            d->LastSubFile = static_cast<int32_t>(textCount) - 1;
            d->SubFiles[textCount] = "s" + std::to_string(textCount);  // named, never read
            for (size_t i = 0; i < textCount; ++i) {
                d->SubFiles[i] = "s" + std::to_string(i);
                d->SubFileTexts[i] = SharedText(texts[i]);
            }
        } else {
            d->FileText = SharedText(texts[0]);
        }
        const std::string search = searches[pick(std::size(searches))];
        WordIndex index;
        FindMatches(*d, search, index);
        Reference want = ReferenceSearch(*d, texts, search);
        std::string where = "round " + std::to_string(round) + ", search \"" + search + "\"";
        ASSERT_EQ(WordsOf(index), want.words) << where;
        for (size_t w = 0; w < want.words.size(); ++w) {
            std::vector<std::pair<std::string, int64_t>> got;
            for (const WordIndex::NodeCount& n : index.Nodes(static_cast<int32_t>(w))) {
                got.push_back({d->NodeNames(n.node), n.count});
            }
            ASSERT_EQ(got, want.nodes[w]) << where << ", word " << want.words[w];
        }
    }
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
    EXPECT_TRUE(d.Tick("tree"));  // after a new document, the same text searches again
}

}  // namespace
}  // namespace quillet
