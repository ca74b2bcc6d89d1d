// Following the link under the caret, as a click on the node reader's marks does.
#include "nav/link_following.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "core/link_targets.h"
#include "core/node_jump.h"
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
        {3, 0, true},   // a line starts here: the byte after the caret
        {4, 0, true},   // inside
        {7, 0, true},   // just after the last byte: the byte before it
        {8, 0, false},
        {2, 0, false},  // before the line break
        {4, 3, true},   // a selection inside the link
        {2, 3, false},  // a selection that starts outside
        {5, 3, false},  // one that runs past its end
    };
    for (const Case& c : cases) {
        EXPECT_EQ(LinkUnder(links, T, c.start, c.length) != nullptr, c.onLink) << c.start << "+" << c.length;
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
TEST(InstalledManuals, SameDocumentLinksReachTheirNodes) {
    const std::string dir = "/usr/share/info/";
    if (!std::filesystem::is_directory(dir)) GTEST_SKIP();
    int total = 0, failed = 0;
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
        std::string name = entry.path().filename().string();
        if (name.find(".info") == std::string::npos || name.find(".info-") != std::string::npos) continue;
        TestEngine t;
        t.doc().CurDir = dir;
        GoToNode(t.e, "(" + name + ")", true);
        std::vector<std::string> nodes;
        for (int i = 0; i <= t.doc().LastNode; ++i) nodes.push_back(t.doc().NodeNames(i));
        for (const std::string& node : nodes) {
            GoToNode(t.e, node, true);
            const std::vector<LinkMark> marks = t.doc().NodeLinks;
            for (const LinkMark& m : marks) {
                if (m.kind != LinkKind::Menu && m.kind != LinkKind::Note) continue;  // not node references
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
