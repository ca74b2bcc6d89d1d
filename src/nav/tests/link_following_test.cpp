// The targets of every link form, and the mouse-up handler on the node reader's marks.
#include "nav/link_following.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "core/node_jump.h"
#include "support/test_engine.h"

namespace quillet {
namespace {

using testing::DataDir;
using testing::TestEngine;

// The target a click in the mark that starts at `label` follows.
std::optional<std::string> Target(const std::string& T, const std::string& label, uint32_t color) {
    size_t at = T.find(label);
    EXPECT_NE(at, std::string::npos) << label;
    return LinkTarget(T, static_cast<int32_t>(at), color).target;
}

TEST(LinkTarget, EveryForm) {
    struct Case {
        const char* text;
        const char* label;
        uint32_t color;
        std::optional<std::string> target;
    } cases[] = {
        {"\n* Name::  comment\n", "Name", kColorBlue, "Name"},
        {"\n* Label: (file.inf)Node name.  comment\n", "Label", kColorBlue, "(file.inf)Node name"},
        {"\n* Label:     Spaced Target.\n", "Label", kColorBlue, "Spaced Target"},
        {"\n* Label: Target, more\n", "Label", kColorBlue, "Target"},
        {"\n* Label: containers.Map.\n", "Label", kColorBlue, "containers.Map"},
        {"\n* Label: No end at all\n", "Label", kColorBlue, std::nullopt},
        {"\n* Label:    .\n", "Label", kColorBlue, std::nullopt},  // blanks only: no jump
        {"\n* Label: .\n", "Label", kColorBlue, ""},                // empty: the Top node
        {"See *note Name:: here", "Name", kColorRed, "Name"},
        {"See *Note Reporting\nBugs:: here", "Reporting", kColorRed, "Reporting Bugs"},
        {"See *note Two\n   Lines:: here", "Two", kColorRed, "Two Lines"},
        {"See *note Label: Target, here", "Label", kColorRed, "Target"},
        {"See *note Label:   Far  Target. here", "Label", kColorRed, "Far Target"},
        {"See *note Label: (other)Node\nname.", "Label", kColorRed, "(other)Node name"},
        {"(*note Label: Node name.)", "Label", kColorRed, "Node name"},
        {"*note text: containers.Map.", "text", kColorRed, "containers.Map"},
        {"See *note Label: never ends", "Label", kColorRed, std::nullopt},
        {"plain text: here", "plain", kColorBlack, std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(Target(c.text, c.label, c.color), c.target) << c.text;
}

TEST(LinkTarget, BlueWithoutAStarIsInvalid) {
    LinkResult r = LinkTarget("no star here: x::", 5, kColorBlue);
    EXPECT_TRUE(r.invalidFormat);
    EXPECT_FALSE(r.target);
}

struct Clicks : TestEngine {
    Clicks() {
        doc().CurDir = DataDir();
        GoToNode(e, "(sample.info)Getting Started", -1);
    }
    // A click inside the mark that starts at `label`: the caret after its first character.
    void ClickIn(const std::string& label) {
        view.SetSelStart(static_cast<int32_t>(doc().NodeText.find(label)) + 1);
        RichText_MouseUp(e, 1, 0, 300, 300);
    }
};

TEST(RichTextMouseUp, FollowsBlueAndRedMarks) {
    Clicks c;
    c.ClickIn("Configuring");
    EXPECT_EQ(c.surface.caption, "Quillet - Details of the Configuration");
    GoToNode(c.e, "Getting Started", -1);
    c.ClickIn("Overview::");
    EXPECT_EQ(c.surface.caption, "Quillet - Overview");
    EXPECT_EQ(c.doc().HistLen, 4);
    // A cross-reference whose target is broken across lines reaches its node.
    c.ClickIn("the configuration details");
    EXPECT_TRUE(c.dialogs.messages.empty());
    EXPECT_EQ(c.surface.caption, "Quillet - Details of the Configuration");
}

TEST(RichTextMouseUp, UnmarkedTextAndMixedSelectionsDoNothing) {
    Clicks c;
    c.view.SetSelStart(5);
    RichText_MouseUp(c.e, 1, 0, 0, 0);
    size_t at = c.doc().NodeText.find("Overview::");
    c.view.SetSelStart(static_cast<int32_t>(at) - 3);
    c.view.SetSelLength(6);  // a drag over marked and unmarked text
    RichText_MouseUp(c.e, 1, 0, 0, 0);
    EXPECT_EQ(c.surface.caption, "Quillet - Getting Started");
    // A drag inside one mark acts like a click at its start.
    c.view.SetSelStart(static_cast<int32_t>(at));
    c.view.SetSelLength(4);
    RichText_MouseUp(c.e, 1, 0, 0, 0);
    EXPECT_EQ(c.surface.caption, "Quillet - Overview");
}

TEST(RichTextMouseUp, RightClickPopsUpTheEditMenu) {
    Clicks c;
    RichText_MouseUp(c.e, 2, 0, 450, 600);
    EXPECT_EQ(c.surface.popups, 1);
    EXPECT_EQ(c.surface.popupX, 100 + 450);
    EXPECT_EQ(c.surface.popupY, 1215 + 600);
    RichText_MouseUp(c.e, 4, 0, 0, 0);  // any other button: nothing
    EXPECT_EQ(c.surface.popups, 1);
}

TEST(RichTextMouseUp, LinkToAMissingNodeIsReported) {
    Clicks c;
    c.doc().NodeText = "\n* Ghost::\n";
    c.view.SetText(c.doc().NodeText);
    c.view.SetSelStart(3);
    c.view.SetSelLength(5);
    c.view.SetSelColor(kColorBlue);
    c.view.SetSelStart(4);
    RichText_MouseUp(c.e, 1, 0, 0, 0);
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
        GoToNode(t.e, "(" + name + ")", -1);
        std::vector<std::string> nodes;
        for (int i = 0; i <= t.doc().LastNode; ++i) nodes.push_back(t.doc().NodeNames[static_cast<size_t>(i)]);
        for (const std::string& node : nodes) {
            std::vector<std::pair<int32_t, uint32_t>> marks;
            t.view.onColor = [&](int32_t off, int32_t, uint32_t color) { marks.push_back({off, color}); };
            GoToNode(t.e, node, -1);
            t.view.onColor = nullptr;
            const std::string text = t.doc().NodeText;
            for (const auto& [off, color] : marks) {
                LinkResult r = LinkTarget(text, off, color);
                if (!r.target || (!r.target->empty() && (*r.target)[0] == '(')) continue;
                ++total;
                t.dialogs.messages.clear();
                GoToNode(t.e, *r.target, -1);
                if (!t.dialogs.messages.empty()) ++failed;
                GoToNode(t.e, node, -1);
            }
        }
    }
    if (total == 0) GTEST_SKIP() << "no installed manual with links";
    EXPECT_LE(failed * 100, total) << failed << " of " << total << " links fail";
}

}  // namespace
}  // namespace quillet
