// SPDX-License-Identifier: GPL-3.0-or-later
// Cutting nodes out of the text, their pointers and their link marks.
#include "core/node_reader.h"

#include <gtest/gtest.h>

#include "core/link_targets.h"
#include "support/test_engine.h"

namespace quillet {
namespace {

using testing::TestEngine;

struct Reader : TestEngine {
    // Shows the first node of a text that begins with a separator line.
    void Show(const std::string& text) {
        doc().FileText = SharedText(text);
        ReadSection(e, 1);
    }
    struct Mark {
        int32_t offset, length;
        LinkKind kind;
        bool operator==(const Mark& o) const {
            return offset == o.offset && length == o.length && kind == o.kind;
        }
    };
    // The links the reader marked, as the view was given them.
    std::vector<Mark> Marks() {
        std::vector<Mark> out;
        EXPECT_EQ(view.Shown().links, doc().NodeLinks);
        for (const LinkMark& m : doc().NodeLinks) out.push_back({m.offset, m.length, m.kind});
        return out;
    }
};

TEST(NodeReader, ExtentLeavesOutSeparatorAndLastLineEnd) {
    Reader r;
    r.Show("\x1f\nFile: a,  Node: A\nbody\n\x1f\nFile: a,  Node: B\nlast\n");
    EXPECT_EQ(r.doc().NodeText, "\nFile: a,  Node: A\nbody");
    EXPECT_EQ(r.view.Text(), r.doc().NodeText);
    // The last node of a text ends with its second-to-last character.
    r.doc().FileText = SharedText("\x1f\nFile: a,  Node: A\nbody\n\x1f\nFile: a,  Node: B\nlast\n");
    ReadSection(r.e, 25);
    EXPECT_EQ(r.doc().NodeText, "\nFile: a,  Node: B\nlast");
}

// The command line's view draws nothing: it is given the links, footnotes and hidden
// markup but no characters, and shares the engine's bytes instead of copying them, so a
// node of a gigabyte costs about its own size once more, not three times that.
TEST(NodeReader, AViewThatDrawsNothingGetsMarksWithoutCharactersOrACopy) {
    using namespace std::string_literals;
    const std::string node =
        "\x1f\nFile: a,  Node: A\n* Menu:\n* B::\nSee (1) <https://gnu.org/>\n"
        "\x00\x08[index\x00\x08]\n"s;
    Reader drawing;
    drawing.Show(node);
    EXPECT_EQ(drawing.view.Shown().characters.size(), drawing.doc().NodeText.size());
    EXPECT_NE(drawing.view.Text().data(), drawing.doc().NodeText.data());

    Reader blind;
    blind.view.keepCharacters = false;
    blind.Show(node);
    EXPECT_TRUE(blind.view.Shown().characters.empty());
    EXPECT_EQ(blind.view.Text().data(), blind.doc().NodeText.data());
    // Everything but the characters is what the drawing view was given.
    EXPECT_EQ(blind.view.Shown().links, drawing.view.Shown().links);
    EXPECT_EQ(blind.view.Shown().links.size(), 2u);  // the menu entry and the address
    EXPECT_EQ(blind.view.Shown().hidden, drawing.view.Shown().hidden);
    EXPECT_FALSE(blind.view.Shown().hidden.empty());
}

TEST(NodeReader, PointersAndCommandStates) {
    struct Case {
        const char* header;
        const char *next, *prev, *up;
    } cases[] = {
        {"File: a,  Node: N,  Next: X,  Prev: (dir),  Up: (dir)", "X", "(dir)", "(dir)"},
        {"File: a", "", "", ""},
        {"File: a,  Node: N,  Previous: P,  NEXT: Big", "Big", "", ""},
        {"File: a,  Node: N,  Next: One, two,  Up: a,b", "One, two", "", "a,b"},
        {"File: dir,\tNode: Top\tThis is the top of the INFO tree", "", "", ""},
    };
    for (const Case& c : cases) {
        Reader r;
        r.Show(std::string("\x1f\n") + c.header + "\nbody\n");
        EXPECT_TRUE(r.dialogs.messages.empty()) << c.header;
        EXPECT_EQ(r.doc().NextNode, c.next) << c.header;
        EXPECT_EQ(r.doc().PrevNode, c.prev) << c.header;
        EXPECT_EQ(r.doc().UpNode, c.up) << c.header;
        EXPECT_EQ(r.commands.state["Next"], *c.next != 0);
        EXPECT_EQ(r.commands.state["Previous"], *c.prev != 0);
        EXPECT_EQ(r.commands.state["Up"], *c.up != 0);
    }
}

TEST(NodeReader, PointerEqualToCurNodeIsDisabled) {
    Reader r;
    r.doc().CurNode = "(a)Self";
    r.Show("\x1f\nFile: a,  Node: Self,  Next: (a)Self,  Up: Top\nbody\n");
    EXPECT_FALSE(r.commands.state["Next"]);
    EXPECT_TRUE(r.commands.state["Up"]);
}

TEST(NodeReader, BrokenNodesKeepTheViewAndSayWhy) {
    struct Case {
        std::string text;
        int32_t start;
        const char* message;
    } cases[] = {
        {"no separator here\n", 1, "Invalid file format"},
        {"\x1f\nFile: a,  Node: x", 1, "Invalid file format."},  // no line feed
        {"\x1f\nFile: a,  Node: x,  Up: u,  broken\nbody\n", 1, "Invalid file format."},
        {"\x1f\nFile: a\n", 100, "Invalid file format"},  // start past the text
    };
    for (const Case& c : cases) {
        Reader r;
        r.view.Show("previous node", ShownText{});
        r.doc().NodeText = "previous node";
        r.doc().FileText = SharedText(c.text);
        ReadSection(r.e, c.start);
        EXPECT_EQ(r.dialogs.messages, std::vector<std::string>{c.message}) << c.text;
        EXPECT_EQ(r.view.Text(), "previous node");
        EXPECT_EQ(r.doc().NodeText, "previous node");
        EXPECT_TRUE(r.commands.state.empty());
    }
    Reader r;
    r.doc().FileText = SharedText("\x1f\nFile: a,  Node: x,  Up: u,  broken\nbody\n");
    ReadSection(r.e, 1);
    EXPECT_EQ(r.doc().UpNode, "u");  // pointers of the earlier fields are set
}

TEST(NodeReader, MarksMenuEntriesAndCrossReferences) {
    Reader r;
    std::string text =
        "\x1f\nFile: a,  Node: N\n"
        "See *note Label: Target. and *NoTe Other::\n"  // 22: label at 32, "Other" at 57
        "* Menu:\n"                                     // heading: lone colon, not marked
        "* First::  comment *note Ignored::\n"
        "* Second: Target Two.\n"
        "*note Broken\nacross::\n"
        "a * star and *notelink:\n"
        "*note no colon at all";
    r.Show(text + "\n");
    const std::string& T = r.doc().NodeText;
    auto at = [&](const std::string& s) { return static_cast<int32_t>(T.find(s)); };
    std::vector<Reader::Mark> expected{
        {at("Label"), 5, LinkKind::Note},   {at("Other"), 5, LinkKind::Note},
        {at("First"), 5, LinkKind::Menu},   {at("Second"), 6, LinkKind::Menu},
        {at("Broken"), 13, LinkKind::Note},  // the label spans the line break
    };
    EXPECT_EQ(r.Marks(), expected);
    EXPECT_EQ(r.view.SelStart(), 0);
    EXPECT_EQ(r.view.SelLength(), 0);
    EXPECT_TRUE(r.dialogs.messages.empty());
}

TEST(NodeReader, ReferencesOpenedByAnyBlankOrLineBreak) {
    struct Case {
        const char* body;
        const char* label;  // "" for no mark
        int32_t length;
        std::optional<std::string> target;
    } cases[] = {
        {"See *note Name:: here.", "Name", 4, "Name"},
        {"as makeinfo breaks it: *Note\n(gcc)Bugs::.", "(gcc)Bugs", 9, "(gcc)Bugs"},
        {"with CR LF ends *Note\r\nReporting Bugs::.", "Reporting", 14, "Reporting Bugs"},
        {"after a TAB *note\tLabel: Target.", "Label", 5, "Target"},
        {"blank lines too *note\n\n   Far: (f)Node, x", "Far", 3, "(f)Node"},
        {"a label on two lines *note\nTwo\nLines: Node.", "Two", 9, "Node"},
        {"a lone CR *note\rName:: is no opener", "", 0, std::nullopt},
        {"nor a letter *notes: x.", "", 0, std::nullopt},
        {"nor the text's end *note", "", 0, std::nullopt},
        {"nor blanks to the end *note \n  ", "", 0, std::nullopt},
    };
    for (const Case& c : cases) {
        Reader r;
        r.Show(std::string("\x1f\nFile: a,  Node: N\n") + c.body + "\n");
        const std::string& T = r.doc().NodeText;
        if (!*c.label) {
            EXPECT_TRUE(r.Marks().empty()) << c.body;
            continue;
        }
        ASSERT_EQ(r.doc().NodeLinks.size(), 1u) << c.body;
        const LinkMark& m = r.doc().NodeLinks[0];
        EXPECT_EQ(m.offset, static_cast<int32_t>(T.find(c.label))) << c.body;
        EXPECT_EQ(m.length, c.length) << c.body;
        EXPECT_EQ(m.kind, LinkKind::Note);
        EXPECT_EQ(m.target, c.target) << c.body;
        EXPECT_EQ(LinkTarget(T, m.offset, m.kind).target, c.target) << c.body;
    }
}

TEST(NodeReader, AMenuEntryOnTheNodesLastLineIsALink) {
    struct Case {
        const char* text;  // the file's text after the header line
        const char* name;  // "" for no mark
        std::optional<std::string> target;
    } cases[] = {
        {"* Menu:\n\n* sed: (sed).\n", "sed",
         "(sed)"},  // as the dir file ends: the line end is cut off
        {"* Menu:\n\n* sed: (sed).", "sed", "(sed)"},  // the cut takes the period: the end ends it
        {"* Menu:\n\n* Last::\n\x1f\nFile: a,  Node: M\n", "Last", "Last"},
        {"* Menu:\n\n* Heading:\n", "", std::nullopt},      // nothing after the colon
        {"* Menu:\n\n* Open: no end\n", "Open", "no end"},  // the line's end ends it
    };
    for (const Case& c : cases) {
        Reader r;
        r.Show(std::string("\x1f\nFile: a,  Node: N\n") + c.text);
        std::vector<LinkMark> menus;
        for (const LinkMark& m : r.doc().NodeLinks) {
            if (m.kind == LinkKind::Menu &&
                r.doc().NodeText.compare(static_cast<size_t>(m.offset), 4, "Menu") != 0) {
                menus.push_back(m);
            }
        }
        if (!*c.name) {
            EXPECT_TRUE(menus.empty()) << c.text;
            continue;
        }
        ASSERT_EQ(menus.size(), 1u) << c.text;
        EXPECT_EQ(r.doc().NodeText.substr(static_cast<size_t>(menus[0].offset),
                                          static_cast<size_t>(menus[0].length)),
                  c.name);
        EXPECT_EQ(menus[0].target, c.target) << c.text;
    }
}

TEST(NodeReader, StarFirstInNodeIsNeverALink) {
    Reader r;
    r.Show("\x1f*\nFile: a\n* y::\n\n");
    ASSERT_EQ(r.Marks().size(), 1u);  // only "* y::" on its own line
    EXPECT_EQ(r.Marks()[0].offset, 12);
}

}  // namespace
}  // namespace quillet
