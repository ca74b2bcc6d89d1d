// SPDX-License-Identifier: GPL-3.0-or-later
// The Directory made of every Info path folder's dir file, and manuals found along the path.
#include "core/merged_dir.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "core/node_jump.h"
#include "support/test_engine.h"

namespace quillet {
namespace {

using testing::DataDir;
using testing::TempDir;

std::string Dir(const std::string& menu) {
    return "This is the file .../info/dir.\n\x1f\nFile: dir\tNode: Top\tThis is the top of the "
           "INFO tree\n\n"
           "* Menu:\n" +
           menu;
}

TEST(MergeDirTexts, AddsTheEntriesTheFirstLacksUnderTheirHeadings) {
    std::string first =
        Dir("Basics\n* Coreutils: (coreutils).  Core utilities.\n* Sample: (sample).  First.\n");
    std::string second =
        Dir("Basics\n* Sample: (sample).   Second, hidden by the first.\n"
            "* Grep: (grep).        Print lines\n                         that match.\n\n"
            "Editors\n* Ed: (ed).  The editor.\n");
    std::string third = Dir("Editors\n* Ed: (ed).  Third, hidden.\n* Nano: (nano).  Small.\n");
    std::string merged = MergeDirTexts(first, {second, third});
    EXPECT_EQ(
        merged,
        first +
            "\nBasics\n* Grep: (grep).        Print lines\n                         that match.\n"
            "\nEditors\n* Ed: (ed).  The editor.\n"
            "\nEditors\n* Nano: (nano).  Small.\n");
    // Nothing new: the first as it is; a trailer after the Top node stays after it.
    EXPECT_EQ(MergeDirTexts(first, {first}), first);
    std::string trailed = first + "\x1f\nLocal Variables:\ncoding: utf-8\nEnd:\n";
    std::string m2 = MergeDirTexts(trailed, {third});
    EXPECT_EQ(m2, first + "\nEditors\n* Ed: (ed).  Third, hidden.\n* Nano: (nano).  Small.\n" +
                      "\x1f\nLocal Variables:\ncoding: utf-8\nEnd:\n");
    // Texts without a menu add nothing and lose nothing.
    EXPECT_EQ(MergeDirTexts("no separator at all", {"junk", ""}), "no separator at all");
}

struct PathEngine : testing::TestEngine {
    TempDir a, b, c;  // a has no dir file
    PathEngine() {
        b.Write("dir", Dir("Testing\n* Sample: (sample).  The sample.\n"));
        c.Write(
            "dir",
            Dir("Testing\n* Sample: (sample).  Hidden.\n* Other: (other)Second.  In the third.\n"));
        std::filesystem::copy_file(DataDir() + "sample.info", b.path() + "sample.info");
        c.Write("other.info",
                "\x1f\nFile: other.info,  Node: Top,  Next: Second\n\nother top\n"
                "\x1f\nFile: other.info,  Node: Second,  Prev: Top\n\nsecond\n");
        e.infoPath = {a.path(), b.path(), c.path()};
        e.doc->CurDir = a.path();
    }
};

TEST(InfoPathJumps, DirectoryMergedAndManualsFoundInLaterFolders) {
    PathEngine p;
    GoToNode(p.e, "(dir)", true);
    EXPECT_TRUE(p.dialogs.messages.empty());
    EXPECT_EQ(p.e.doc->CurDir, p.b.path());  // the first folder with a dir file leads
    EXPECT_NE(p.e.doc->NodeText.find("* Sample: (sample).  The sample."), std::string::npos);
    EXPECT_NE(p.e.doc->NodeText.find("* Other: (other)Second.  In the third."), std::string::npos);
    EXPECT_EQ(p.e.doc->NodeText.find("Hidden"), std::string::npos);
    // "(other)" is not in b: found in c, and loaded from there.
    GoToNode(p.e, "(other)Second", true);
    EXPECT_TRUE(p.dialogs.messages.empty());
    EXPECT_EQ(p.Caption(), "Quillet - Second");
    EXPECT_EQ(p.e.doc->CurDir, p.c.path());
    // From c, "(sample)" is found back in b; "(dir)" is the same merged Directory.
    GoToNode(p.e, "(sample)Overview", true);
    EXPECT_EQ(p.Caption(), "Quillet - Overview");
    GoToNode(p.e, "(dir)", true);
    EXPECT_NE(p.e.doc->NodeText.find("In the third."), std::string::npos);
    // A manual nowhere on the path: the loader's message, as before.
    GoToNode(p.e, "(nosuch)", true);
    EXPECT_EQ(p.dialogs.messages, std::vector<std::string>{"Error opening file."});
}

TEST(InfoPathJumps, WithoutAnInfoPathOnlyTheCurrentDirectoryCounts) {
    PathEngine p;
    p.e.infoPath.clear();
    p.e.doc->CurDir = p.b.path();
    GoToNode(p.e, "(dir)", true);
    EXPECT_EQ(p.e.doc->NodeText.find("In the third."), std::string::npos);  // b's own dir
    GoToNode(p.e, "(other)", true);
    EXPECT_EQ(p.dialogs.messages, std::vector<std::string>{"Error opening file."});
}

}  // namespace
}  // namespace quillet
