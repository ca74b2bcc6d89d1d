// SPDX-License-Identifier: GPL-3.0-or-later
// A bare name looked up as GNU info looks it up (a manual, then the Directory's
// entries, then the steps a front end adds), and the items after a manual, each taken in
// the node reached so far.
#include "nav/name_lookup.h"

#include <filesystem>

#include "core/node_jump.h"
#include "support/test_engine.h"

namespace quillet {
namespace {

using testing::DataDir;
using testing::TempDir;
using testing::TestEngine;

// One Info path folder with reading.info and a dir file whose entries lead into it.
struct Folder {
    TempDir dir;
    Folder() {
        dir.Write("dir",
                  "\x1f\nFile: dir\tNode: Top\tThis is the top of the INFO tree\n\n* Menu:\n\n"
                  "Reading\n"
                  "* Beta thing: (reading)Beta.        The second chapter.\n"
                  "* beta: (reading)Long.              Lower case, later.\n"
                  "* Alpha: (reading)Alpha.            The first.\n");
        std::filesystem::copy_file(DataDir() + "reading.info", dir.path() + "reading.info");
    }
};

TEST(NameLookup, AManualThenTheDirectoryThenTheStepsAdded) {
    Folder f;
    TestEngine t;
    t.e.infoPath = {f.dir.path()};
    NameLookup lookup;
    lookup.Add({"last", [](Engine&, const std::string& name) -> std::optional<NamedPlace> {
                    if (name == "deep") return NamedPlace{"(reading)Long", 7};
                    return std::nullopt;
                }});
    struct Case {
        const char* name;
        const char* target;  // "" for none
    } cases[] = {
        {"reading", "(reading)"},         // the manual itself
        {"Beta thing", "(reading)Beta"},  // a Directory entry, as written
        {"BETA THING", "(reading)Beta"},  // without regard to case
        {"beta", "(reading)Long"},        // the entry of that very name beats a beginning
        {"Beta", "(reading)Long"},        // equal without regard to case before a beginning
        {"Beta t", "(reading)Beta"},      // the first entry beginning with it
        {"alp", "(reading)Alpha"},        // a beginning, case aside
        {"deep", "(reading)Long"},        // the step added after the Directory
        {"nosuch", ""},
        {"", ""},
    };
    for (const Case& c : cases) {
        std::optional<NamedPlace> p = lookup.Find(t.e, c.name);
        EXPECT_EQ(p ? p->target : std::string(), c.target) << c.name;
    }
    EXPECT_EQ(lookup.Find(t.e, "deep")->line, 7);
    // The document shown is left alone by the Directory's reading.
    EXPECT_TRUE(t.doc().CurFile.empty());
    // A step inserted after the Directory comes before those added at the end.
    lookup.Insert("directory", {"man", [](Engine&, const std::string& name) {
                                    return name == "deep" ? std::optional<NamedPlace>(
                                                                NamedPlace{"(reading)Beta", 0})
                                                          : std::nullopt;
                                }});
    EXPECT_EQ(lookup.Find(t.e, "deep")->target, "(reading)Beta");
    std::vector<std::string> order;
    for (const auto& s : lookup.Steps()) order.push_back(s.name);
    EXPECT_EQ(order, (std::vector<std::string>{"manual", "directory", "man", "man page", "last"}));
}

// A name only a man page has leads to the page (after the manual and the Directory).
TEST(NameLookup, AManPageAfterTheDirectory) {
    if (!std::filesystem::exists("/usr/bin/man")) GTEST_SKIP() << "man is not installed";
    Folder f;
    TestEngine t;
    t.e.infoPath = {f.dir.path()};
    const char* before = getenv("MANPATH");
    const std::string kept = before ? before : "";
    setenv("MANPATH", (DataDir() + "man").c_str(), 1);
    NameLookup lookup;
    EXPECT_EQ(lookup.Find(t.e, "quillet-test")->target, "man:quillet-test");
    EXPECT_FALSE(lookup.Find(t.e, "no-such-page-quillet"));
    EXPECT_FALSE(lookup.Find(t.e, "-w"));
    if (before) {
        setenv("MANPATH", kept.c_str(), 1);
    } else {
        unsetenv("MANPATH");
    }
}

TEST(NameLookup, ItemsGoThroughMenusThenNodeNamesThenTheIndex) {
    Folder f;
    struct Case {
        std::vector<std::string> items;
        const char* node;     // where they lead
        const char* missing;  // the item that led nowhere
        bool lit;             // an index entry's line is shown lit
    } cases[] = {
        {{"Alpha"}, "Alpha", "", false},
        {{"alpha", "Alpha T"}, "Alpha Two", "", false},  // menus, a beginning enough
        {{"alpha one"}, "Alpha One", "", false},         // no menu entry here: a node's name
        {{"deep line"}, "Long", "", true},               // neither: an index entry, at its line
        {{"second"}, "Alpha Two", "", true},             // an index entry by its beginning
        {{"Alpha", "nosuch", "Beta"}, "Alpha", "nosuch", false},  // the node reached stays
        {{}, "Top", "", false},
    };
    for (const Case& c : cases) {
        TestEngine t;
        t.e.infoPath = {f.dir.path()};
        ASSERT_TRUE(GoToNode(t.e, "(reading)", true));
        EXPECT_EQ(FollowItems(t.e, c.items), c.missing) << c.items.size();
        EXPECT_EQ(t.doc().ShownNode.node, c.node) << (c.items.empty() ? "" : c.items[0]);
        EXPECT_EQ(t.view.highlighted_.length > 0, c.lit) << c.node;
    }
}

}  // namespace
}  // namespace quillet
