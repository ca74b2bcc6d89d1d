// History, directional navigation and the command states through the usual sequences.
#include <gtest/gtest.h>

#include "core/node_jump.h"
#include "nav/command_states.h"
#include "nav/history.h"
#include "support/test_engine.h"

namespace quillet {
namespace {

using testing::DataDir;
using testing::TempDir;

// An engine whose command states reach the (headless) menu items and buttons.
struct Nav {
    Nav() : ops(surface), e(files, dialogs, surface, view, views, ops) {
        e.doc->CacheCount = -1;
        e.doc->CurDir = DataDir();
    }
    bool Enabled(const std::string& item, int button) {
        EXPECT_EQ(surface.menuEnabled[item], surface.buttonEnabled[button]) << item;
        return surface.menuEnabled[item];
    }
    testing::CountingFileSystem files;
    RecordingDialogs dialogs;
    HeadlessSurface surface;
    MemoryDocumentView view;
    testing::RecordingViews views;
    CommandStateOps ops;
    Engine e;
};

TEST(CommandStates, EachOperationSetsItemAndButton) {
    HeadlessSurface s;
    CommandStateOps ops(s);
    ops.SetNext(0);
    ops.SetNext(-1);
    EXPECT_TRUE(s.menuEnabled["mnuNext"]);
    EXPECT_TRUE(s.buttonEnabled[6]);
    ops.SetBack(-1);
    ops.SetForward(0);
    ops.SetDir(-1);
    ops.SetPrevious(0);
    ops.SetUp(-1);
    EXPECT_TRUE(s.buttonEnabled[1]);
    EXPECT_FALSE(s.buttonEnabled[2]);
    EXPECT_TRUE(s.buttonEnabled[3]);
    EXPECT_FALSE(s.buttonEnabled[5]);
    EXPECT_TRUE(s.buttonEnabled[7]);
    EXPECT_EQ(s.buttonEnabled.count(4), 0u);  // the separator is never touched
}

TEST(History, BackAndForwardSequence) {
    Nav n;
    GoToNode(n.e, "(sample.info)", -1);
    EXPECT_TRUE(n.Enabled("mnuBack", 1));
    GoBack(n.e);  // the first entry: nothing changes
    EXPECT_EQ(n.e.doc->HistPos, 1);
    GoToNode(n.e, "Overview", -1);  // a followed link
    GoBack(n.e);
    EXPECT_EQ(n.surface.caption, "Quillet - Top");
    EXPECT_EQ(n.e.doc->HistPos, 1);
    EXPECT_FALSE(n.Enabled("mnuBack", 1));
    EXPECT_TRUE(n.Enabled("mnuForward", 2));
    GoForward(n.e);
    EXPECT_EQ(n.surface.caption, "Quillet - Overview");
    EXPECT_EQ(n.e.doc->HistPos, 2);
    EXPECT_FALSE(n.Enabled("mnuForward", 2));
    EXPECT_TRUE(n.Enabled("mnuBack", 1));
    // Back, then a new link: later entries are dropped; Forward stays enabled and does nothing.
    GoBack(n.e);
    GoToNode(n.e, "Installing", -1);
    EXPECT_EQ(n.e.doc->HistPos, 2);
    EXPECT_EQ(n.e.doc->HistLen, 2);
    EXPECT_TRUE(n.Enabled("mnuForward", 2));
    GoForward(n.e);
    EXPECT_EQ(n.surface.caption, "Quillet - Installing");
    EXPECT_EQ(n.e.doc->HistPos, 2);
}

TEST(History, DirectionalCommandsFollowThePointers) {
    Nav n;
    GoToNode(n.e, "(sample.info)Overview", -1);
    EXPECT_TRUE(n.Enabled("mnuNext", 6));
    EXPECT_TRUE(n.Enabled("mnuPrevious", 5));
    EXPECT_TRUE(n.Enabled("mnuUp", 7));
    GoNext(n.e);
    EXPECT_EQ(n.surface.caption, "Quillet - Getting Started");
    GoPrevious(n.e);
    EXPECT_EQ(n.surface.caption, "Quillet - Overview");
    GoUp(n.e);
    EXPECT_EQ(n.surface.caption, "Quillet - Top");
    EXPECT_EQ(n.e.doc->HistLen, 4);
    Toolbar_ButtonClick(n.e, "&Next");
    EXPECT_EQ(n.surface.caption, "Quillet - Overview");
    Toolbar_ButtonClick(n.e, "&Back");
    EXPECT_EQ(n.surface.caption, "Quillet - Top");
    Toolbar_ButtonClick(n.e, "sep1");  // the separator matches nothing
    EXPECT_EQ(n.surface.caption, "Quillet - Top");
}

TEST(History, NextPointingToDirShowsTheDirectory) {
    TempDir dir;
    Nav n;
    n.e.doc->CurDir = dir.path();
    dir.Write("a", "x\n\x1f\nFile: a,  Node: Top,  Next: (dir)\ntext\n");
    dir.Write("dir", "x\n\x1f\nFile: dir,\tNode: Top\tThis is the top of the INFO tree\n\n* Menu:\n");
    GoToNode(n.e, "(a)", -1);
    GoNext(n.e);
    EXPECT_TRUE(n.dialogs.messages.empty());
    EXPECT_EQ(n.e.doc->CurFile, "dir");
    Toolbar_ButtonClick(n.e, "&Directory");
    EXPECT_EQ(n.e.doc->HistLen, 3);
}

TEST(History, JumpToNodeAsksForAReference) {
    Nav n;
    GoToNode(n.e, "(sample.info)Overview", -1);
    n.dialogs.answers = {"Top"};
    mnuJump_Click(n.e);
    EXPECT_EQ(n.dialogs.prompts.back(), "Enter name of node to jump to.");
    EXPECT_EQ(n.surface.caption, "Quillet - Top");
    n.dialogs.answers = {""};
    mnuJump_Click(n.e);
    EXPECT_EQ(n.e.doc->HistLen, 2);
}

TEST(History, BackToAnEntryThatCannotBeShownStillMoves) {
    TempDir dir;
    Nav n;
    n.e.doc->CurDir = dir.path();
    dir.Write("a", "x\n\x1f\nFile: a,  Node: Top\ntext\n");
    dir.Write("b", "x\n\x1f\nFile: b,  Node: Top\ntext\n");
    GoToNode(n.e, "(a)", -1);
    GoToNode(n.e, "(b)", -1);
    std::filesystem::remove(dir.path() + "a");
    n.e.doc->CacheCount = -1;  // forget the cache so that "a" must be read again
    GoBack(n.e);
    EXPECT_EQ(n.dialogs.messages, std::vector<std::string>{"Error opening file."});
    EXPECT_EQ(n.e.doc->HistPos, 1);
    EXPECT_TRUE(n.Enabled("mnuForward", 2));
}

}  // namespace
}  // namespace quillet
