// SPDX-License-Identifier: GPL-3.0-or-later
// Large inputs, generated at test time: the program keeps running, writes nothing
// outside a table and holds memory in proportion to the files.
#include <gtest/gtest.h>
#include <malloc.h>
#include <sys/resource.h>

#include "core/info_loader.h"
#include "core/link_targets.h"
#include "core/node_jump.h"
#include "lib/string_helpers.h"
#include "nav/link_following.h"
#include "support/test_engine.h"
#include "views/word_search.h"

namespace quillet {
namespace {

using testing::TempDir;
using testing::TestEngine;

long PeakRssMb() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_maxrss / 1024;
}

std::string Header(const std::string& name) {
    return "\x1f\nFile: big,  Node: " + name + ",  Up: Top\n\n";
}

TEST(Sizes, HundredMegabyteFile) {
    TempDir dir;
    std::string text = "preamble\n";
    text.reserve(105u << 20);
    std::string line(70, 'x');
    line += " node text\n";
    for (int n = 0; n < 3000; ++n) {
        text += Header("N" + std::to_string(n));
        for (int l = 0; l < 440; ++l) text += line;
    }
    ASSERT_GT(text.size(), 100u << 20);
    std::string fn = dir.Write("big", text);
    size_t bytes = text.size();
    std::string().swap(text);
    long before = PeakRssMb();
    TestEngine t;
    EXPECT_TRUE(OpenFile(t.e, fn));
    EXPECT_TRUE(t.dialogs.messages.empty());
    EXPECT_EQ(t.doc().LastNode, 2999);
    GoToNode(t.e, "N2999", true);
    EXPECT_EQ(t.Caption(), "Quillet - N2999");
    // The text is held once, shared by the cache and the current document.
    long grown = PeakRssMb() - before;
    EXPECT_LT(grown, static_cast<long>(bytes >> 20) * 2 + 64) << "MB grown: " << grown;
}

TEST(Sizes, TenMegabyteNodeAndLineWithoutLineFeed) {
    TempDir dir;
    TestEngine t;
    std::string body(10u << 20, 'a');
    // One node of 10 MB whose text is a single line without a line feed.
    std::string fn = dir.Write("big", "pre\n" + Header("Top") + "start\n" + body);
    EXPECT_TRUE(OpenFile(t.e, fn));
    EXPECT_TRUE(t.dialogs.messages.empty());
    GoToNode(t.e, "Top", true);
    EXPECT_TRUE(t.dialogs.messages.empty());
    EXPECT_GT(t.doc().NodeText.size(), 10u << 20);
    EXPECT_FALSE(LinkTarget(t.doc().NodeText, 5 << 20, LinkKind::Note).target);
    // Ten million overlapping matches in one word: counted, not rescanned each time.
    WordIndex index;
    FindMatches(t.doc(), "a", index);
    bool found = false;
    for (int32_t w = 0; w < index.Count(); ++w) {
        if (index.Word(w).size() > 1000) {
            found = true;
            // The search reads the whole text: the word at its very end keeps its last letter.
            EXPECT_EQ(index.Word(w).size(), body.size());
            EXPECT_EQ(index.Nodes(w)[0].count, body.size());
        }
    }
    EXPECT_TRUE(found);

    // A header line of 10 MB without a line feed is not examined: no nodes, no crash.
    TestEngine u;
    OpenFile(u.e, dir.Write("header", "pre\n\x1f\nFile: h,  Node: " + body));
    EXPECT_EQ(u.doc().LastNode, -1);
    EXPECT_TRUE(u.dialogs.messages.empty());
}

// Bytes the heap holds, mapped blocks included.
size_t HeapBytes() {
    struct mallinfo2 m = mallinfo2();
    return m.uordblks + m.hblkhd;
}

// Every word of a node met once: the node's name is kept once, not once per word.
TEST(Sizes, LongNodeNameWithManyWords) {
    TempDir dir;
    TestEngine t;
    std::string name(64 << 10, 'n');
    std::string body;
    for (int i = 0; i < kMaxFoundWords; ++i) body += "x" + std::to_string(i) + " ";
    OpenFile(t.e, dir.Write("long", "pre\n" + Header(name) + body + "\n"));
    ASSERT_EQ(t.doc().LastNode, 0);
    size_t before = HeapBytes();
    WordIndex index;
    FindMatches(t.doc(), "x", index);
    EXPECT_EQ(index.Count(), kMaxFoundWords);
    size_t held = HeapBytes() - before;
    EXPECT_LT(held, size_t(8) << 20) << "bytes held: " << held;
    std::vector<FoundNode> nodes = FoundNodeList(t.doc(), index, FoundWordList(index));
    ASSERT_EQ(nodes.size(), 1u);
    EXPECT_EQ(nodes[0].entry, name + " [32767]");
}

// A one-letter search meets every word in every node: 3000 nodes sharing 200 words give
// 600,000 word and node pairs, held as numbers (a few bytes each), not as text.
TEST(Sizes, WordIndexHoldsPairsAsNumbers) {
    TempDir dir;
    TestEngine t;
    std::string body;
    for (int w = 0; w < 200; ++w) body += "e" + std::to_string(w) + " ";
    body += "\n";
    std::string text = "pre\n";
    for (int n = 0; n < 3000; ++n) text += Header("Node " + std::to_string(n)) + body;
    OpenFile(t.e, dir.Write("many", text));
    ASSERT_EQ(t.doc().LastNode, 2999);
    size_t before = HeapBytes();
    WordIndex index;
    FindMatches(t.doc(), "e", index);
    size_t pairs = 0;
    for (int32_t w = 0; w < index.Count(); ++w) pairs += index.Nodes(w).size();
    EXPECT_GE(pairs, 200u * 3000u);  // and the header words holding "e"
    size_t held = HeapBytes() - before;
    EXPECT_LT(held, pairs * 12 + (size_t(1) << 20)) << "bytes held: " << held;
}

}  // namespace
}  // namespace quillet
