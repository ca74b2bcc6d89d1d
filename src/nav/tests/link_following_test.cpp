// SPDX-License-Identifier: GPL-3.0-or-later
// Following the link under the caret, as a click on the node reader's marks does.
#include "nav/link_following.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "core/link_targets.h"
#include "core/node_jump.h"
#include "nav/history.h"
#include "support/test_engine.h"

namespace quillet {
namespace {

using testing::DataDir;
using testing::TestEngine;

TEST(LinkUnder, TheByteBeforeTheCaretOrAfterItAtALineStart) {
    const std::string T = "ab\nLINK x";  // a link on "LINK", at the start of a line
    const std::vector<LinkMark> links{{3, 4, LinkKind::Menu, std::string("LINK")}};
    struct Case {
        int32_t start, length;
        bool onLink;
    } cases[] = {
        {3, 0, true},                  // a line starts here: the byte after the caret
        {4, 0, true},                  // inside
        {7, 0, true},                  // just after the last byte: the byte before it
        {8, 0, false}, {2, 0, false},  // before the line break
        {4, 3, true},                  // a selection inside the link
        {2, 3, false},                 // a selection that starts outside
        {5, 3, false},                 // one that runs past its end
    };
    for (const Case& c : cases) {
        EXPECT_EQ(LinkUnder(links, T, c.start, c.length) != nullptr, c.onLink)
            << c.start << "+" << c.length;
    }
}

struct Clicks : TestEngine {
    Clicks() {
        doc().CurDir = DataDir();
        GoToNode(e, "(sample.info)Getting Started", true);
    }
    // A click inside the mark that starts at `label`: the caret after its first character.
    void ClickIn(const std::string& label) {
        view.SetSelStart(static_cast<int32_t>(doc().NodeText.find(label)) + 1);
        FollowLinkAtCaret(e);
    }
};

TEST(FollowLink, FollowsBlueAndRedMarks) {
    Clicks c;
    c.ClickIn("Configuring");
    EXPECT_EQ(c.Caption(), "Quillet - Details of the Configuration");
    GoToNode(c.e, "Getting Started", true);
    c.ClickIn("Overview::");
    EXPECT_EQ(c.Caption(), "Quillet - Overview");
    EXPECT_EQ(c.doc().HistLen, 4);
    // A cross-reference whose target is broken across lines reaches its node.
    c.ClickIn("the configuration details");
    EXPECT_TRUE(c.dialogs.messages.empty());
    EXPECT_EQ(c.Caption(), "Quillet - Details of the Configuration");
}

TEST(FollowLink, UnmarkedTextAndMixedSelectionsDoNothing) {
    Clicks c;
    c.view.SetSelStart(5);
    FollowLinkAtCaret(c.e);
    size_t at = c.doc().NodeText.find("Overview::");
    c.view.SetSelStart(static_cast<int32_t>(at) - 3);
    c.view.SetSelLength(6);  // a drag over marked and unmarked text
    FollowLinkAtCaret(c.e);
    EXPECT_EQ(c.Caption(), "Quillet - Getting Started");
    // A drag inside one mark acts like a click at its start.
    c.view.SetSelStart(static_cast<int32_t>(at));
    c.view.SetSelLength(4);
    FollowLinkAtCaret(c.e);
    EXPECT_EQ(c.Caption(), "Quillet - Overview");
}

TEST(FollowLink, LinkToAMissingNodeIsReported) {
    Clicks c;
    c.doc().NodeText = "\n* Ghost::\n";
    c.doc().NodeLinks = MarkLinks(c.doc().NodeText);
    c.view.Show(c.doc().NodeText, ShownText{});
    c.view.SetSelStart(4);
    FollowLinkAtCaret(c.e);
    EXPECT_EQ(c.dialogs.messages, std::vector<std::string>{"Node \"Ghost\" not found."});
}

}  // namespace
}  // namespace quillet

namespace quillet {
namespace {

// Every link of the manuals installed here that names a node of its own document, as a
// click would follow it: all but a handful reach their node. (The Texinfo manual's own
// examples point at nodes that do not exist, and an index entry's name may hold ": ".)
TEST(IndexEntries, TheLineTheyName) {
    struct Case {
        std::string text;  // the entry's name is "name"
        std::optional<int32_t> line;
    } cases[] = {
        {"\n* name:    Node.      (line 36)\n", 36},
        {"\n* name:    Node.      (line  7)\r\n", 7},
        {"\n* name:    Long Node Name.\n                    (line 123)\n* next: x. (line 2)\n",
         123},
        {"\n* name:    Node.      (line 36)", 36},  // the end of the text ends the line
        {"\n* name:    Node.\n* next: Node.       (line 5)\n", std::nullopt},  // another entry's
        {"\n* name:    Node.      (line 36) more\n", std::nullopt},
        {"\n* name:    Node.      (line )\n", std::nullopt},
        {"\n* name:    Node.      (line 1234567890)\n", std::nullopt},
        {"\n* name:    Node.      line 36)\n", std::nullopt},
        {"\n* name::   A description.\n", std::nullopt},
    };
    for (const Case& c : cases) {
        LinkMark m;
        m.offset = static_cast<int32_t>(c.text.find("name"));
        m.length = 4;
        EXPECT_EQ(IndexLine(c.text, m), c.line) << c.text;
    }
    const std::string node = "\nFile: f,  Node: N\n\nthird\nfourth";
    EXPECT_EQ(NodeLine(node, 1), (ByteRange{1, 17}));  // the header line
    EXPECT_EQ(NodeLine(node, 3), (ByteRange{20, 5}));
    EXPECT_EQ(NodeLine(node, 4), (ByteRange{26, 6}));  // the last, without a line end
    EXPECT_EQ(NodeLine(node, 5), std::nullopt);
    EXPECT_EQ(NodeLine(node, 0), std::nullopt);
}

TEST(IndexEntries, FollowingOneShowsItsLine) {
    Clicks c;
    c.doc().CurDir = DataDir();
    GoToNode(c.e, "(display.info)Concept Index", true);
    int32_t entry = static_cast<int32_t>(c.doc().NodeText.find("tabs:"));
    c.view.SetSelStart(entry + 2);
    FollowLinkAtCaret(c.e);
    EXPECT_EQ(c.surface.shownNode, "Table");
    std::optional<ByteRange> line = NodeLine(c.doc().NodeText, 6);
    ASSERT_TRUE(line);
    EXPECT_EQ(c.view.highlighted_, *line);
    EXPECT_EQ(c.view.SelStart(), line->offset);
    EXPECT_EQ(c.History(c.doc().HistPos), "(display.info)Table");
    // Back returns to the index where the reader left it, Forward to the line.
    c.view.SetSelStart(line->offset + 3);
    GoBack(c.e);
    EXPECT_EQ(c.surface.shownNode, "Concept Index");
    EXPECT_EQ(c.view.SelStart(), entry + 2);
    GoForward(c.e);
    EXPECT_EQ(c.view.SelStart(), line->offset + 3);
    // A menu entry without a line shows its node at the top, as before.
    GoToNode(c.e, "Top", true);
    c.view.SetSelStart(static_cast<int32_t>(c.doc().NodeText.find("Notes::")) + 1);
    FollowLinkAtCaret(c.e);
    EXPECT_EQ(c.surface.shownNode, "Notes");
    EXPECT_EQ(c.view.highlighted_, ByteRange{});
    EXPECT_EQ(c.view.SelStart(), 0);
}

TEST(IndexEntries, CoreutilsApparentSizeAtLine36) {
    const std::string dir = "/usr/share/info/";
    if (!std::filesystem::exists(dir + "coreutils.info.gz"))
        GTEST_SKIP() << "coreutils manual not installed";
    Clicks c;
    c.doc().CurDir = dir;
    GoToNode(c.e, "(coreutils)Concept index", true);
    int32_t entry = static_cast<int32_t>(c.doc().NodeText.find("* --apparent-size:")) + 2;
    c.view.SetSelStart(entry + 3);
    FollowLinkAtCaret(c.e);
    EXPECT_EQ(c.surface.shownNode, "du invocation");
    const std::string& t = c.doc().NodeText;
    ASSERT_GT(c.view.highlighted_.length, 0);
    std::string shown = t.substr(static_cast<size_t>(c.view.highlighted_.offset),
                                 static_cast<size_t>(c.view.highlighted_.length));
    EXPECT_NE(shown.find("Print apparent sizes"), std::string::npos) << shown;
}

TEST(InstalledManuals, SameDocumentLinksReachTheirNodes) {
    const std::string dir = "/usr/share/info/";
    if (!std::filesystem::is_directory(dir)) GTEST_SKIP();
    int total = 0, failed = 0;
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
        std::string name = entry.path().filename().string();
        if (name.find(".info") == std::string::npos || name.find(".info-") != std::string::npos)
            continue;
        TestEngine t;
        t.doc().CurDir = dir;
        GoToNode(t.e, "(" + name + ")", true);
        std::vector<std::string> nodes;
        for (int i = 0; i <= t.doc().LastNode; ++i) nodes.push_back(t.doc().NodeNames(i));
        for (const std::string& node : nodes) {
            GoToNode(t.e, node, true);
            const std::vector<LinkMark> marks = t.doc().NodeLinks;
            for (const LinkMark& m : marks) {
                if (m.kind != LinkKind::Menu && m.kind != LinkKind::Note)
                    continue;  // not node references
                if (!m.target || (!m.target->empty() && (*m.target)[0] == '(')) continue;
                ++total;
                t.dialogs.messages.clear();
                GoToNode(t.e, *m.target, true);
                if (!t.dialogs.messages.empty()) ++failed;
                GoToNode(t.e, node, true);
            }
        }
    }
    if (total == 0) GTEST_SKIP() << "no installed manual with links";
    EXPECT_LE(failed * 100, total) << failed << " of " << total << " links fail";
}

}  // namespace
}  // namespace quillet
