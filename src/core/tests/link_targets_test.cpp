// SPDX-License-Identifier: GPL-3.0-or-later
// The targets of every link form, read out of the text around a link.
#include "core/link_targets.h"

#include <gtest/gtest.h>

#include <random>

namespace quillet {
namespace {

// The target a click in the mark that starts at `label` follows.
std::optional<std::string> Target(const std::string& T, const std::string& label, LinkKind kind) {
    size_t at = T.find(label);
    EXPECT_NE(at, std::string::npos) << label;
    return LinkTarget(T, static_cast<int32_t>(at), kind).target;
}

TEST(LinkTarget, EveryForm) {
    struct Case {
        const char* text;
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
        {"\n* Label: No end at all\n", "Label", LinkKind::Menu, std::nullopt},
        {"\n* Label:    .\n", "Label", LinkKind::Menu, std::nullopt},  // blanks only: no jump
        {"\n* Label: .\n", "Label", LinkKind::Menu, ""},               // empty: the Top node
        {"See *note Name:: here", "Name", LinkKind::Note, "Name"},
        {"See *Note Reporting\nBugs:: here", "Reporting", LinkKind::Note, "Reporting Bugs"},
        {"See *note Two\n   Lines:: here", "Two", LinkKind::Note, "Two Lines"},
        {"See *note Label: Target, here", "Label", LinkKind::Note, "Target"},
        {"See *note Label:   Far  Target. here", "Label", LinkKind::Note, "Far Target"},
        {"See *note Label: (other)Node\nname.", "Label", LinkKind::Note, "(other)Node name"},
        {"(*note Label: Node name.)", "Label", LinkKind::Note, "Node name"},
        {"*note text: containers.Map.", "text", LinkKind::Note, "containers.Map"},
        {"See *note Label: never ends", "Label", LinkKind::Note, std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(Target(c.text, c.label, c.kind), c.target) << c.text;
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
        "*",    "* ",   "*note ", "*Note ", "*note\n", "*NOTE\t", "*note\r\n", "*note\r",
        "note", ":",    "::",     ". ",     ".",       ",",       "(",         ")",
        "\n",   "\n* ", " ",      "a",      "Node",    "\r\n",    "\t",        "x.y"};
    std::uniform_int_distribution<size_t> pick(0, std::size(pieces) - 1);
    std::string T;
    while (T.size() < length) T += pieces[pick(rng)];
    return T;
}

TEST(MarkLinks, EveryMarkLeadsWhereAClickOnItWould) {
    std::mt19937 rng(20261222);
    size_t checked = 0;
    for (int round = 0; round < 3000; ++round) {
        const std::string T = RandomText(rng, 20 + static_cast<size_t>(round % 200));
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
    // Every entry's target runs on to the one period at the end: without a bound the
    // targets together would hold about (entries * text) / 2 bytes.
    std::string T = "\n";
    for (int i = 0; i < 40000; ++i) T += "* e" + std::to_string(i) + ": t (\n";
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
    EXPECT_EQ(marks[0].target->substr(0, 8), "t ( * e1");
}

}  // namespace
}  // namespace quillet
