// The targets of every link form, read out of the text around a link.
#include "core/link_targets.h"

#include <gtest/gtest.h>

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
        {"\n* Label: (file.inf)Node name.  comment\n", "Label", LinkKind::Menu, "(file.inf)Node name"},
        {"\n* Label:     Spaced Target.\n", "Label", LinkKind::Menu, "Spaced Target"},
        {"\n* Label: Target, more\n", "Label", LinkKind::Menu, "Target"},
        {"\n* Label: containers.Map.\n", "Label", LinkKind::Menu, "containers.Map"},
        {"\n* Label: No end at all\n", "Label", LinkKind::Menu, std::nullopt},
        {"\n* Label:    .\n", "Label", LinkKind::Menu, std::nullopt},  // blanks only: no jump
        {"\n* Label: .\n", "Label", LinkKind::Menu, ""},                // empty: the Top node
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

}  // namespace
}  // namespace quillet
