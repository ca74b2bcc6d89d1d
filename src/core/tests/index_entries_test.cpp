// SPDX-License-Identifier: GPL-3.0-or-later
// The entries of index nodes, as makeinfo writes them.
#include "core/index_entries.h"

#include <gtest/gtest.h>

namespace quillet {
namespace {

// Checks how the text of an index node becomes a list of entries, and how a line number becomes a
// place in a node's text. IndexEntries gives a label, a target and a line for an entry;
// IsIndexNode tells an index node by its marker or by a name ending in "index"; LineOffset takes a
// line number to the offset where that line starts. Expected entries are plain values, compared
// field by field.
struct Want {
    std::string text, target;
    // 0 stands for an entry that gives no line, as in "* name::".
    int32_t line;
};

TEST(IndexEntries, EntryLines) {
    struct Case {
        std::string text;
        std::vector<Want> want;
    };
    const Case cases[] = {
        {"* apparent size:                         Sizes.                 (line 6)\n",
         {{"apparent size", "Sizes", 6}}},
        {"* apparent size <1>:                     Sizes.                 (line 8)\n",
         {{"apparent size <1>", "Sizes", 8}}},
        // makeinfo wraps a long entry: "(line N)" alone on the next line.
        {"* a very long index entry that wraps: Sizes.\n                                   (line "
         "8)\n* b: B. (line 2)\n",
         {{"a very long index entry that wraps", "Sizes", 8}, {"b", "B", 2}}},
        {"* C++: colons in an entry:               Sizes.                 (line 8)\n",
         {{"C++: colons in an entry", "Sizes", 8}}},
        {"* --apparent-size:                       du invocation.         (line  36)\n",
         {{"--apparent-size", "du invocation", 36}}},
        {"* entry: (coreutils)du invocation.  (line 4)\n",
         {{"entry", "(coreutils)du invocation", 4}}},
        {"* name::\n", {{"name", "name", 0}}},
        {"* entry: Node.\n", {{"entry", "Node", 0}}},
        {"* entry: Node, more text\n", {{"entry", "Node", 0}}},
        {"* \x7f"
         "a: b\x7f: Node. (line 2)\n",
         {{"a: b", "Node", 2}}},
        {"* entry: \x7fnode: with colon\x7f. (line 4)\n", {{"entry", "node: with colon", 4}}},
        {"* entry: Node.  (line 99999999999)\n",
         {{"entry", "Node", 100000000}}},  // clamped, no overflow
        {"* Menu:\n\n", {}},
        {"* entry:\n", {}},
        {"* : Node.\n", {}},
        {"* ::                 Colons.   (line 6)\n", {{":", "Colons", 6}}},  // the entry for ":"
        {"Text that * mentions: a star.\n", {}},
        {"* last: Node. (line 3)", {{"last", "Node", 3}}},  // no line feed at the end
        {"* crlf: Node. (line 5)\r\n", {{"crlf", "Node", 5}}},
        // A "(line" that is not a mark stays in the target's text.
        {"* odd: Node (line x)\n", {{"odd", "Node (line x)", 0}}},
    };
    for (const Case& c : cases) {
        std::vector<IndexEntry> got = IndexEntries(c.text);
        // Stops the test on a wrong count, since the loop below indexes both lists up to
        // got.size().
        ASSERT_EQ(got.size(), c.want.size()) << c.text;
        for (size_t i = 0; i < got.size(); ++i) {
            EXPECT_EQ(got[i].text, c.want[i].text) << c.text;
            EXPECT_EQ(got[i].target, c.want[i].target) << c.text;
            EXPECT_EQ(got[i].line, c.want[i].line) << c.text;
        }
    }
}

TEST(IndexEntries, IndexNodes) {
    const std::string marker(kIndexMarker);
    EXPECT_TRUE(IsIndexNode("\nFile: x,  Node: Words\n\n" + marker + "\n* Menu:\n", "Words"));
    EXPECT_TRUE(IsIndexNode("text", "Concept Index"));
    EXPECT_TRUE(IsIndexNode("text", "General index"));
    EXPECT_FALSE(IsIndexNode("text", "Indexes"));
    // Shorter than the word looked for, so a comparison of the name's end has to mind the length
    // first.
    EXPECT_FALSE(IsIndexNode("text", "dex"));
    // The length is passed because the literal starts with a NUL, which would otherwise end the
    // string at once. The marker breaks off after "index" and so does not count.
    EXPECT_FALSE(IsIndexNode(std::string("\0\b[index", 8), "Top"));
}

TEST(IndexEntries, LineOffsets) {
    // As the node reader cuts a node: the separator's line feed, then the header.
    const std::string text = "\nFile: x,  Node: N\n\nthird\nfourth";
    const std::pair<int32_t, int32_t> cases[] = {{1, 1},  {2, 19}, {3, 20}, {4, 26},
                                                 {5, 32}, {0, 0},  {-3, 0}};
    for (const auto& [line, offset] : cases) EXPECT_EQ(LineOffset(text, line), offset) << line;
    EXPECT_EQ(text.substr(static_cast<size_t>(LineOffset(text, 4))), "fourth");
    EXPECT_EQ(LineOffset("", 3), 0);
}

}  // namespace
}  // namespace quillet
