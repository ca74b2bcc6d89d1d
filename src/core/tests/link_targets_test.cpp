// SPDX-License-Identifier: GPL-3.0-or-later
// The targets of every link form, read out of the text around a link.
#include "core/link_targets.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "core/index_entries.h"
#include "core/info_loader.h"
#include "core/node_jump.h"
#include "support/test_engine.h"

namespace quillet {
namespace {

using testing::DataDir;
using testing::TestEngine;

// The target a click in the mark that starts at `label` follows.
std::optional<std::string> Target(const std::string& T, const std::string& label, LinkKind kind) {
    size_t at = T.find(label);
    EXPECT_NE(at, std::string::npos) << label;
    return LinkTarget(T, static_cast<int32_t>(at), kind).target;
}

TEST(LinkTarget, EveryForm) {
    using namespace std::string_literals;
    struct Case {
        std::string text;
        const char* label;
        LinkKind kind;
        std::optional<std::string> target;
    } cases[] = {
        {"\n* Name::  comment\n", "Name", LinkKind::Menu, "Name"},
        {"\n* Label: (file.inf)Node name.  comment\n", "Label", LinkKind::Menu,
         "(file.inf)Node name"},
        {"\n* Label:     Spaced Target.\n", "Label", LinkKind::Menu, "Spaced Target"},
        {"\n* Label: Target, more\n", "Label", LinkKind::Menu, "Target"},
        {"\n* Label: containers.Map.\n", "Label", LinkKind::Menu, "containers.Map"},
        {"\n* Label: No end at all\n", "Label", LinkKind::Menu, "No end at all"},
        {"\n* Label:    .\n", "Label", LinkKind::Menu, std::nullopt},  // blanks only: no jump
        {"\n* Label: .\n", "Label", LinkKind::Menu, ""},               // empty: the Top node
        {"See *note Name:: here", "Name", LinkKind::Note, "Name"},
        {"See *Note Reporting\nBugs:: here", "Reporting", LinkKind::Note, "Reporting Bugs"},
        {"See *note Two\n   Lines:: here", "Two", LinkKind::Note, "Two Lines"},
        {"See *note Label: Target, here", "Label", LinkKind::Note, "Target"},
        {"See *note Label:   Far  Target. here", "Label", LinkKind::Note, "Far Target"},
        {"See *note Label: (other)Node\nname.", "Label", LinkKind::Note, "(other)Node name"},
        {"(*note Label: Node name.)", "Label", LinkKind::Note, "Node name"},
        {"See *note text: containers.Map.", "text", LinkKind::Note, "containers.Map"},
        {"See *note Label: never ends", "Label", LinkKind::Note, std::nullopt},
        // A menu entry's target ends with its line, also without its final period.
        {"\n* Label: Target\n   described.\n", "Label", LinkKind::Menu, "Target"},
        {"\n* Label: Target\r\n", "Label", LinkKind::Menu, "Target"},
        {"\n* Label: Target", "Label", LinkKind::Menu, "Target"},
        {"\n* Label:\tTarget.\n", "Label", LinkKind::Menu, "Target"},
        {"\n* Label: \n  Next.\n", "Label", LinkKind::Menu, std::nullopt},
        // Outside an index the label ends at its first colon.
        {"\n* A: B: C.\n", "A", LinkKind::Menu, "B: C"},
        // In an index node it runs to the last colon before a blank.
        {"\0\b[index\0\b]\n* ly:minimal-breaking:   Line breaking.  (line 6)\n"s,
         "ly:", LinkKind::Menu, "Line breaking"},
        {"\0\b[index\0\b]\n* for: BTA Registers: ARC-Regs.   (line 6)\n"s, "for", LinkKind::Menu,
         "ARC-Regs"},
        {"\0\b[index\0\b]\n* ::  Colon.   (line 6)\n"s, "::", LinkKind::Menu, "Colon"},
        {"\0\b[index\0\b]\n* Name::  (line 6)\n"s, "Name", LinkKind::Menu, "Name"},
        // Names quoted between DELs keep their colons; the quotes are no part of them.
        {"\n* \x7f"
         "a:b\x7f::  comment\n",
         "\x7f", LinkKind::Menu, "a:b"},
        {"\n* Label: \x7f"
         "a:b. c\x7f.\n",
         "Label", LinkKind::Menu, "a:b. c"},
        {"See *note \x7f"
         "a:b\x7f:: here",
         "\x7f", LinkKind::Note, "a:b"},
        {"See *note L: \x7f"
         "a, b\x7f, here",
         "L:", LinkKind::Note, "a, b"},
        {"See *note L: \x7f"
         "a:b never closed",
         "L:", LinkKind::Note, std::nullopt},
        // A period before "]" ends a target.
        {"[*note TOMSRP: RFC2945.]", "TOMSRP", LinkKind::Note, "RFC2945"},
        // An entry's label is looked for on its own line only: the colons and DELs of the
        // lines after it are theirs.
        {"\n* no colon here\n* Label: Target.\n", "Label", LinkKind::Menu, "Target"},
        {"\0\b[index\0\b]\n* for: BTA: X.  (line 6)\n* \x7f"
         "a:b\x7f: Y.\n"s,
         "for", LinkKind::Menu, "X"},
        {"\0\b[index\0\b]\n* plain\n* \x7f"
         "a:b\x7f: Y.\n"s,
         "\x7f", LinkKind::Menu, "Y"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Target(c.text, c.label, c.kind), c.target) << c.text;
        // The mark the node view makes there leads to the same target.
        const auto at = static_cast<int32_t>(c.text.find(c.label));
        std::vector<LinkMark> marks = MarkLinks(c.text);
        auto m = std::find_if(marks.begin(), marks.end(),
                              [&](const LinkMark& k) { return k.offset == at; });
        ASSERT_NE(m, marks.end()) << c.text;
        EXPECT_EQ(m->kind, c.kind) << c.text;
        EXPECT_EQ(m->target, c.target) << c.text;
    }
}

// The same forms as makeinfo writes them (tests/data/src/links.texi): each label as the
// view marks it, and where it leads.
TEST(MarkLinks, MakeinfoNamesWithColons) {
    TestEngine t;
    ASSERT_TRUE(OpenFile(t.e, DataDir() + "links.info"));
    struct Case {
        const char* node;
        const char* label;
        std::optional<std::string> target;
    } cases[] = {
        {"Colons",
         "\x7f"
         "a:b\x7f",
         "a:b"},
        {"Colons", "the label", "a:b"},
        {"Colons", "TOMSRP", "RFC2945"},
        {"Index", ":", "Colons"},
        {"Index", "Auxiliary registers for: BTA Registers", "ARC-Regs"},
        {"Index", "ly:minimal-breaking", "Colons"},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(GoToNode(t.e, c.node, true)) << c.node;
        const std::string& T = t.doc().NodeText;
        bool found = false;
        for (const LinkMark& m : t.doc().NodeLinks) {
            if (T.compare(static_cast<size_t>(m.offset), static_cast<size_t>(m.length), c.label) !=
                0)
                continue;
            found = true;
            EXPECT_EQ(m.target, c.target) << c.label;
        }
        EXPECT_TRUE(found) << c.label;
    }
    EXPECT_TRUE(t.dialogs.messages.empty());
}

TEST(LinkTarget, BlueWithoutAStarIsInvalid) {
    LinkResult r = LinkTarget("no star here: x::", 5, LinkKind::Menu);
    EXPECT_TRUE(r.invalidFormat);
    EXPECT_FALSE(r.target);
}

// Texts made of the bytes that matter to links, so that stars, colons, periods and
// parentheses meet in every order.
std::string RandomText(std::mt19937& rng, size_t length) {
    static const std::string pieces[] = {
        "*", "* ", "*note ", "*Note ", "*note\n", "*NOTE\t", "*note\r\n", "*note\r", "note",
        ":", "::", ". ",     ".",      ",",       "(",       ")",         "\n",      "\n* ",
        " ", "a",  "Node",   "\r\n",   "\t",      "x.y",     "\x7f",      "]",       ".]"};
    std::uniform_int_distribution<size_t> pick(0, std::size(pieces) - 1);
    std::string T;
    while (T.size() < length) T += pieces[pick(rng)];
    return T;
}

TEST(MarkLinks, EveryMarkLeadsWhereAClickOnItWould) {
    std::mt19937 rng(20261222);
    size_t checked = 0;
    for (int round = 0; round < 3000; ++round) {
        // Every third text is an index node's, whose menu labels may hold colons.
        const std::string T = (round % 3 == 0 ? std::string(kIndexMarker) : std::string()) +
                              RandomText(rng, 20 + static_cast<size_t>(round % 200));
        for (const LinkMark& m : MarkLinks(T)) {
            ASSERT_EQ(m.target, LinkTarget(T, m.offset, m.kind).target)
                << "text: " << T << "\nat " << m.offset;
            ++checked;
        }
    }
    EXPECT_GT(checked, 5000u);
}

TEST(MarkLinks, TargetsReachingIntoLaterLinksStayWhole) {
    // Text of the texinfo manual's own example: the target runs through the next reference.
    const std::string T =
        "x\n     (*Note for more info.: Catching Mistakes)\n\n   The only way\n\n"
        "     (*Note Catching Mistakes::, for more info.)\n\n   Incidentally, if you\n";
    std::vector<LinkMark> marks = MarkLinks(T);
    ASSERT_EQ(marks.size(), 2u);
    EXPECT_EQ(
        marks[0].target,
        "Catching Mistakes) The only way (*Note Catching Mistakes::, for more info.) Incidentally");
    EXPECT_EQ(marks[1].target, "Catching Mistakes");
}

TEST(MarkLinks, OverlappingTargetsAreBoundedTogether) {
    // Every reference's target runs on to the one period at the end: without a bound the
    // targets together would hold about (references * text) / 2 bytes.
    std::string T = "\n";
    for (int i = 0; i < 40000; ++i) T += "*note e" + std::to_string(i) + ": t (\n";
    T += ") end.";
    std::vector<LinkMark> marks = MarkLinks(T);
    ASSERT_EQ(marks.size(), 40000u);
    size_t held = 0, withTarget = 0;
    for (const LinkMark& m : marks) {
        if (!m.target) continue;
        held += m.target->size();
        ++withTarget;
    }
    EXPECT_LE(held, 2 * T.size() + (64u << 10));
    EXPECT_LT(withTarget, marks.size());
    // Taken in text order while they fit: the first, the whole rest of the text, does.
    ASSERT_TRUE(marks[0].target);
    EXPECT_EQ(marks[0].target->substr(0, 12), "t ( *note e1");
}

}  // namespace
}  // namespace quillet
