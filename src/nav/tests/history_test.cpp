// SPDX-License-Identifier: GPL-3.0-or-later
// History, directional navigation and the command states through the usual sequences.
#include "nav/history.h"

#include <gtest/gtest.h>

#include "core/node_jump.h"
#include "support/test_engine.h"

namespace quillet {
namespace {

using testing::DataDir;
using testing::TempDir;

// An engine on the test data, with its command states recorded.
struct Nav : testing::TestEngine {
    Nav() { e.doc->CurDir = DataDir(); }
    bool Enabled(const std::string& command) { return commands.state[command]; }
};

TEST(History, BackAndForwardSequence) {
    Nav n;
    GoToNode(n.e, "(sample.info)", true);
    // The first entry: nothing to go back or forward to, and both say so.
    EXPECT_FALSE(n.Enabled("Back"));
    EXPECT_FALSE(n.Enabled("Forward"));
    GoBack(n.e);
    EXPECT_EQ(n.e.doc->HistPos, 1);
    GoToNode(n.e, "Overview", true);  // a followed link
    GoBack(n.e);
    EXPECT_EQ(n.Caption(), "Quillet - Top");
    EXPECT_EQ(n.e.doc->HistPos, 1);
    EXPECT_FALSE(n.Enabled("Back"));
    EXPECT_TRUE(n.Enabled("Forward"));
    GoForward(n.e);
    EXPECT_EQ(n.Caption(), "Quillet - Overview");
    EXPECT_EQ(n.e.doc->HistPos, 2);
    EXPECT_FALSE(n.Enabled("Forward"));
    EXPECT_TRUE(n.Enabled("Back"));
    // Back, then a new link: later entries are dropped, and Forward with them.
    GoBack(n.e);
    GoToNode(n.e, "Installing", true);
    EXPECT_EQ(n.e.doc->HistPos, 2);
    EXPECT_EQ(n.e.doc->HistLen, 2);
    EXPECT_FALSE(n.Enabled("Forward"));
    EXPECT_TRUE(n.Enabled("Back"));
    GoForward(n.e);
    EXPECT_EQ(n.Caption(), "Quillet - Installing");
    EXPECT_EQ(n.e.doc->HistPos, 2);
}

TEST(History, DirectionalCommandsFollowThePointers) {
    Nav n;
    GoToNode(n.e, "(sample.info)Overview", true);
    EXPECT_TRUE(n.Enabled("Next"));
    EXPECT_TRUE(n.Enabled("Previous"));
    EXPECT_TRUE(n.Enabled("Up"));
    GoNext(n.e);
    EXPECT_EQ(n.Caption(), "Quillet - Getting Started");
    GoPrevious(n.e);
    EXPECT_EQ(n.Caption(), "Quillet - Overview");
    GoUp(n.e);
    EXPECT_EQ(n.Caption(), "Quillet - Top");
    EXPECT_EQ(n.e.doc->HistLen, 4);
    GoNext(n.e);
    EXPECT_EQ(n.Caption(), "Quillet - Overview");
    GoBack(n.e);
    EXPECT_EQ(n.Caption(), "Quillet - Top");
}

TEST(History, NextPointingToDirShowsTheDirectory) {
    TempDir dir;
    Nav n;
    n.e.doc->CurDir = dir.path();
    dir.Write("a", "x\n\x1f\nFile: a,  Node: Top,  Next: (dir)\ntext\n");
    dir.Write("dir",
              "x\n\x1f\nFile: dir,\tNode: Top\tThis is the top of the INFO tree\n\n* Menu:\n");
    GoToNode(n.e, "(a)", true);
    GoNext(n.e);
    EXPECT_TRUE(n.dialogs.messages.empty());
    EXPECT_EQ(n.e.doc->CurFile, "dir");
    GoDirectory(n.e);
    EXPECT_EQ(n.e.doc->HistLen, 3);
}

TEST(History, BackToAnEntryThatCannotBeShownStillMoves) {
    TempDir dir;
    Nav n;
    n.e.doc->CurDir = dir.path();
    dir.Write("a", "x\n\x1f\nFile: a,  Node: Top\ntext\n");
    dir.Write("b", "x\n\x1f\nFile: b,  Node: Top\ntext\n");
    GoToNode(n.e, "(a)", true);
    GoToNode(n.e, "(b)", true);
    std::filesystem::remove(dir.path() + "a");
    n.e.doc->CacheCount = -1;  // forget the cache so that "a" must be read again
    GoBack(n.e);
    EXPECT_EQ(n.dialogs.messages, std::vector<std::string>{"Error opening file."});
    EXPECT_EQ(n.e.doc->HistPos, 1);
    EXPECT_TRUE(n.Enabled("Forward"));
}

}  // namespace
}  // namespace quillet
