// SPDX-License-Identifier: GPL-3.0-or-later
// The node jump: plain and split documents, not found, references of every form.
#include "core/node_jump.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "core/info_loader.h"
#include "core/open_commands.h"
#include "nav/history.h"
#include "support/test_engine.h"

namespace quillet {
namespace {

using testing::DataDir;
using testing::TempDir;
using testing::TestEngine;

// Each jump test starts from this fixture, whose current directory is the data folder, so
// "(sample.info)" and "(split.info)" resolve there. Tests that write their own files point CurDir
// at a TempDir before the first jump.
struct Jumper : TestEngine {
    Jumper() { doc().CurDir = DataDir(); }
    // Returns the header line of the shown node. NodeText begins with the line feed that followed
    // the separator, so the search starts at 1: for "\nFile: s,  Node: InMain\nmain node\n" the
    // next line feed is at 23 and the result is the 22 characters between. A node must be shown
    // first, since substr(1) throws on an empty text.
    std::string Header() const {
        const std::string& t = e.doc->NodeText;
        size_t lf = t.find('\n', 1);
        return t.substr(1, lf - 1);
    }
};

TEST(NodeJump, OpenAFileShowsItsTopAndRecordsIt) {
    Jumper j;
    GoToNode(j.e, "(sample.info)", true);
    EXPECT_TRUE(j.dialogs.messages.empty());
    EXPECT_NE(j.Header().find("Node: Top,"), std::string::npos);
    EXPECT_EQ(j.Caption(), "Quillet - Top");
    // History positions count from 1; 0 means that nothing has been recorded yet.
    EXPECT_EQ(j.doc().HistPos, 1);
    EXPECT_EQ(j.History(1), "(sample.info)Top");
    EXPECT_EQ(j.commands.state["Back"], false);  // nothing before the first entry
    EXPECT_FALSE(j.surface.loading);
    // A bare name, and the empty reference: the current document.
    GoToNode(j.e, "Installing", true);
    EXPECT_NE(j.Header().find("Node: Installing,"), std::string::npos);
    EXPECT_EQ(j.commands.state["Back"], true);
    GoToNode(j.e, "", true);
    EXPECT_EQ(j.Caption(), "Quillet - Top");
    // Going back to Top by reference adds a new entry, although the same node is already entry 1.
    EXPECT_EQ(j.doc().HistLen, 3);
    EXPECT_EQ(j.files.totalReads, 1);  // the current document is not loaded again
}

TEST(NodeJump, NotFoundCases) {
    Jumper j;
    GoToNode(j.e, "(sample.info)", true);
    // A marker put in place of the shown node: a failed jump that still repainted the surface
    // would overwrite it.
    j.surface.shownNode = "unchanged";
    const std::pair<const char*, const char*> cases[] = {
        {"installing", "Node \"installing\" not found."},                 // case counts
        {"(sample.info) Installing", "Node \" Installing\" not found."},  // the blank is kept
        {"No Such Node", "Node \"No Such Node\" not found."},
        {"(sample.info", "Node \"(sample.info\" not found."},  // no ")"
        {"50%1 off", "Node \"50%1 off\" not found."},          // a marker in a name stays
    };
    for (const auto& [ref, message] : cases) {
        // The dialogs collect messages across jumps, so both lists are emptied to make each case
        // account for exactly one.
        j.dialogs.messages.clear();
        j.dialogs.told.clear();
        GoToNode(j.e, ref, true);
        EXPECT_EQ(j.dialogs.messages, std::vector<std::string>{message});
        // Told as an id with the name, for a front end to translate.
        ASSERT_EQ(j.dialogs.told.size(), 1u);
        EXPECT_EQ(j.dialogs.told[0].id, MessageId::NodeNotFound);
        EXPECT_EQ(MessageText(j.dialogs.told[0]), message);
        EXPECT_EQ(j.surface.shownNode, "unchanged");
        EXPECT_FALSE(j.surface.loading);
        EXPECT_FALSE(j.surface.loading);
    }
    // The opening jump is still the sole entry; none of the failed references was recorded.
    EXPECT_EQ(j.doc().HistLen, 1);
}

// CurDir is set here, but a bare name is looked up in the open document and none is open. The
// answer is therefore a missing node, not a file error.
TEST(NodeJump, BeforeAnyLoadABareNameIsNotFound) {
    Jumper j;
    GoToNode(j.e, "Top", true);
    EXPECT_EQ(j.dialogs.messages, std::vector<std::string>{"Node \"Top\" not found."});
}

TEST(NodeJump, SplitDocumentLoadsSubFilesOnDemand) {
    Jumper j;
    GoToNode(j.e, "(split.info)Section 5.1", true);
    EXPECT_TRUE(j.dialogs.messages.empty());
    // CurFile names the sub-file that holds the node, while CurNode and the history keep the main
    // file's name, which is what a later reference has to use.
    EXPECT_EQ(j.doc().CurFile, "split.info-5");
    EXPECT_EQ(j.doc().CurNode, "(split.info)Section 5.1");
    EXPECT_EQ(j.surface.fileName, DataDir() + "split.info-5");
    EXPECT_NE(j.Header().find("Node: Section 5.1,"), std::string::npos);
    // Keeps the count so far, so that the check below asks only whether the second jump read
    // anything, whatever the first one cost.
    int reads = j.files.totalReads;
    GoToNode(j.e, "Section 1.1", true);  // a bare name in another sub-file, from the cache
    EXPECT_EQ(j.doc().CurFile, "split.info-1");
    EXPECT_NE(j.Header().find("Node: Section 1.1,"), std::string::npos);
    EXPECT_EQ(j.files.totalReads, reads);
    EXPECT_EQ(j.History(2), "(split.info)Section 1.1");
}

TEST(NodeJump, AnchorsShowTheirNodeAtTheirPlace) {
    Jumper j;
    GoToNode(j.e, "(sample.info)First Anchor", true);
    EXPECT_TRUE(j.dialogs.messages.empty());
    EXPECT_EQ(j.Caption(), "Quillet - Getting Started");
    // The caption names the node that contains the anchor, but the history keeps the anchor's own
    // name, so the entry still leads to the exact place.
    EXPECT_EQ(j.History(1), "(sample.info)First Anchor");
    const std::string& t = j.doc().NodeText;
    // SelStart is an offset into NodeText, not into the file; the 12 characters from there must be
    // the line the anchor marks.
    EXPECT_EQ(t.compare(static_cast<size_t>(j.view.SelStart()), 12, "   This line"), 0);
    EXPECT_EQ(j.view.scrolledTo_, j.view.SelStart());
    // In a split document the anchor's sub-file is loaded.
    GoToNode(j.e, "(split.info)Mark 4", true);
    EXPECT_EQ(j.Caption(), "Quillet - Section 4.2");
    EXPECT_EQ(j.doc().NodeText.compare(static_cast<size_t>(j.view.SelStart()), 11, "   Anchored"),
              0);
}

TEST(NodeJump, AnAnchorNeverHidesANode) {
    TempDir dir;
    Jumper j;
    j.doc().CurDir = dir.path();
    // The tag table lists the anchor "Same" before the node "Same", so taking the first match
    // would land at 5, inside Top. The node's tag says 20 although its separator is at byte 28,
    // and the jump must still find it. The literals are split after \x7f because a hex escape
    // would swallow the digits that follow.
    dir.Write("a",
              "x\n\x1f\nFile: a,  Node: Top\nTop\n\x1f\nFile: a,  Node: Same\nnode text\n"
              "\x1f\nTag Table:\nNode: Top\x7f"
              "2\nRef: Same\x7f"
              "5\nNode: Same\x7f"
              "20\n\x1f\nEnd Tag Table\n");
    GoToNode(j.e, "(a)Same", true);
    EXPECT_EQ(j.Caption(), "Quillet - Same");
    // The start of the node, with no anchor offset applied.
    EXPECT_EQ(j.view.SelStart(), 0);
}

TEST(NodeJump, CaseOfTheFilePartCausesAReload) {
    TempDir dir;
    Jumper j;
    j.doc().CurDir = dir.path();
    // Both files get the same text, so only CurFile and the read count can show that the second
    // jump loaded anew.
    std::string text = "x\n\x1f\nFile: a,  Node: Top\nTop\n";
    dir.Write("doc", text);
    dir.Write("DOC", text);
    GoToNode(j.e, "(doc)", true);
    GoToNode(j.e, "(DOC)", true);
    EXPECT_EQ(j.doc().CurFile, "DOC");
    EXPECT_EQ(j.files.totalReads, 2);
}

TEST(NodeJump, AnyNameTheLoaderWouldTryIsTheCurrentDocument) {
    TempDir dir;
    Jumper j;
    j.doc().CurDir = dir.path();
    dir.Write("manual.info", "x\n\x1f\nFile: m,  Node: Top\nTop\n\x1f\nFile: m,  Node: Two\n2\n");
    GoToNode(j.e, "(manual)", true);
    EXPECT_EQ(j.doc().CurFile, "manual.info");
    // The history records the name of the file that was found, not the shorter one that was asked
    // for.
    EXPECT_EQ(j.History(1), "(manual.info)Top");
    GoToNode(j.e, "(manual)Two", true);
    GoToNode(j.e, "(manual.info)Top", true);
    EXPECT_EQ(j.files.totalReads, 2);  // "manual" (and its .gz), then "manual.info": once
    EXPECT_TRUE(j.dialogs.messages.empty());
}

TEST(NodeJump, DirectoryReferenceAndMissingFile) {
    TempDir dir;
    Jumper j;
    j.doc().CurDir = dir.path();
    GoToNode(j.e, "(dir)", true);
    EXPECT_EQ(j.dialogs.messages, std::vector<std::string>{"Error opening file."});
    EXPECT_FALSE(j.surface.loading);
    EXPECT_FALSE(j.surface.loading);
    EXPECT_EQ(j.doc().HistPos, 0);
    // The same reference works once the file exists: the earlier failure is not remembered.
    dir.Write("dir",
              "x\n\x1f\nFile: dir,\tNode: Top\tThis is the top of the INFO tree\n\n* Menu:\n");
    GoToNode(j.e, "(dir)", true);
    EXPECT_EQ(j.Caption(), "Quillet - Top");
}

// "(manual)" is a name looked up in the current directory and along the Info path: one
// that would climb out of those folders or name another is refused before anything is
// read. A node's name may hold "/".
TEST(NodeJump, TheManualOfAReferenceIsANameNotAPath) {
    TempDir dir;
    const std::string node = "\x1f\nFile: ok.info,  Node: ";
    // Real files wait at the places that the refused names point to, so a jump that followed such
    // a path would succeed and show up, instead of failing merely because nothing is there.
    dir.Write("evil.info", "x\n\x1f\nFile: evil.info,  Node: Top\n\nEvil.\n");
    std::filesystem::create_directories(dir.path() + "info/sub");
    dir.Write("info/sub/evil.info", "x\n\x1f\nFile: evil.info,  Node: Top\n\nEvil.\n");
    dir.Write("info/ok.info", "x\n" + node + "Top\n\nok\n" + node +
                                  "Format with tex/texindex,  Up: Top\n\nFormat.\n");
    Jumper j;
    j.doc().CurDir = dir.path() + "info/";
    j.e.infoPath = {dir.path() + "info/"};
    // The checks in the loop compare against this open document and its one history entry, so the
    // test stops if it does not load.
    ASSERT_TRUE(GoToNode(j.e, "(ok)", true));
    // "x..y" leaves no folder but is refused as well: the two dots count anywhere in the name.
    for (const std::string& manual : std::vector<std::string>{"../evil", "../evil.info", "sub/evil",
                                                              dir.path() + "evil", "..", "x..y"}) {
        j.dialogs.messages.clear();
        EXPECT_FALSE(GoToNode(j.e, "(" + manual + ")Top", true)) << manual;
        EXPECT_EQ(j.dialogs.messages,
                  std::vector<std::string>{"No manual \"" + manual +
                                           "\": a manual's name holds no \"/\" and no \"..\"."});
        EXPECT_FALSE(j.surface.loading);
        EXPECT_EQ(j.doc().HistLen, 1);
        EXPECT_EQ(j.doc().DocumentFile(), "ok.info");
    }
    for (const auto& [name, reads] : j.files.reads)
        EXPECT_EQ(name.find("evil"), std::string::npos) << name;
    j.dialogs.messages.clear();
    EXPECT_TRUE(GoToNode(j.e, "(ok)Format with tex/texindex", true));
    EXPECT_EQ(j.Caption(), "Quillet - Format with tex/texindex");
    EXPECT_TRUE(j.dialogs.messages.empty());
}

TEST(NodeJump, MainFileNodesOfASplitDocument) {
    TempDir dir;
    Jumper j;
    j.doc().CurDir = dir.path();
    dir.Write("s-1", "x\n\x1f\nFile: s,  Node: Top\ntop\n");
    // InMain sits in the main file itself, after the list of sub-files, and the tag table is
    // empty, so no tag can point to it. The second jump starts while s-1 is the current sub-file.
    dir.Write("s",
              "main\n\x1f\nIndirect:\ns-1: 10\n\x1f\nFile: s,  Node: InMain\nmain node\n\n"
              "\x1f\nTag Table:\n\x1f\nEnd Tag Table\n");
    GoToNode(j.e, "(s)Top", true);
    GoToNode(j.e, "InMain", true);
    EXPECT_TRUE(j.dialogs.messages.empty());
    // The text runs from just after the separator and leaves out the last line feed before the
    // next one: two follow "main node" in the file, one remains.
    EXPECT_EQ(j.doc().NodeText, "\nFile: s,  Node: InMain\nmain node\n");
}

TEST(NodeJump, SplitNodeAtPositionZeroIsShown) {
    TempDir dir;
    Jumper j;
    j.doc().CurDir = dir.path();
    // No preamble here: the separator is the first byte, so Top is found at position 0, which must
    // not be mistaken for "not found".
    dir.Write("s-1", "\x1f\nFile: s,  Node: Top\ntop\n");
    dir.Write("s", "main\n\x1f\nIndirect:\ns-1: 10\n\x1f\nTag Table:\n\x1f\nEnd Tag Table\n");
    GoToNode(j.e, "(s)", true);
    EXPECT_TRUE(j.dialogs.messages.empty());
    EXPECT_EQ(j.Caption(), "Quillet - Top");
}

TEST(NodeJump, UpdateZeroLeavesTheHistoryAndBackOff) {
    Jumper j;
    // With false as the last argument the node is shown but not recorded, so there is nothing to
    // go back or forward to.
    GoToNode(j.e, "(sample.info)", false);
    EXPECT_EQ(j.doc().HistPos, 0);
    EXPECT_EQ(j.doc().HistLen, 0);
    EXPECT_EQ(j.commands.state["Back"], false);
    EXPECT_EQ(j.commands.state["Forward"], false);
}

TEST(NodeJump, HistoryAtCapacityDropsTheOldest) {
    Jumper j;
    GoToNode(j.e, "(sample.info)", true);
    // The opening jump and these 999 fill the history to exactly 1000 entries. Even numbers go to
    // Installing, so entry 2 is Installing.
    for (int i = 2; i <= 1000; ++i) GoToNode(j.e, i % 2 ? "Overview" : "Installing", true);
    EXPECT_EQ(j.doc().HistPos, 1000);
    EXPECT_EQ(j.History(1), "(sample.info)Top");
    GoToNode(j.e, "Advanced Topics", true);
    EXPECT_EQ(j.doc().HistPos, 1000);
    EXPECT_EQ(j.doc().HistLen, 1000);
    // The 1001st jump pushed out Top and moved the rest down by one, so the former entry 2 is now
    // entry 1. The position stays at 1000, and slot 0 stays empty.
    EXPECT_EQ(j.History(1), "(sample.info)Installing");
    EXPECT_EQ(j.History(1000), "(sample.info)Advanced Topics");
    EXPECT_EQ(j.History(0), "");
    EXPECT_EQ(j.commands.state["Back"], true);
    EXPECT_EQ(j.commands.state["Forward"], false);
}

TEST(OpenCommands, OpenDocumentByItsPath) {
    Jumper j;
    // A directory without the file, so the document can only be found through the full path;
    // opening it then moves CurDir to the file's folder.
    j.doc().CurDir = "/nowhere/";
    OpenDocument(j.e, DataDir() + "sample.info");
    EXPECT_EQ(j.Caption(), "Quillet - Top");
    EXPECT_EQ(j.doc().HistPos, 1);
    EXPECT_EQ(j.doc().CurDir, DataDir());
    OpenDocument(j.e,
                 DataDir() + "sample.info");  // the current document again: shown, not reloaded
    EXPECT_EQ(j.files.totalReads, 1);
    // A jump to the current file's name after the directory changed shows the current text.
    SetCurDir(j.doc(), "/some/dir");
    GoToNode(j.e, "(sample.info)Overview", true);
    EXPECT_TRUE(j.dialogs.messages.empty());
    EXPECT_EQ(j.Caption(), "Quillet - Overview");
}

TEST(OpenCommands, FileNamesWithParenthesesOpenAndBackReachesThem) {
    TempDir dir;
    Jumper j;
    std::string text = "x\n\x1f\nFile: s,  Node: Top\ntop\n\x1f\nFile: s,  Node: Two\ntwo\n";
    // Cutting "(sample (1).info)Top" at its first ")" would give the file "sample (1". The history
    // therefore has to hold file and node as separate parts, which the NodeRef comparison checks.
    for (const char* name : {"sample (1).info", "a)b(c.info"}) {
        OpenDocument(j.e, dir.Write(name, text));
        EXPECT_TRUE(j.dialogs.messages.empty()) << name;
        EXPECT_EQ(j.doc().CurFile, name);
        EXPECT_EQ(j.doc().History[static_cast<size_t>(j.doc().HistPos)],
                  NodeRef::InFile(name, "Top"));
        GoToNode(j.e, "Two", true);
    }
    // The loop left four entries, Top and Two for each file. Two steps back from the fourth reach
    // the second, which means switching to the other file again.
    GoBack(j.e);  // (a)b(c.info)Top
    GoBack(j.e);  // (sample (1).info)Two
    EXPECT_TRUE(j.dialogs.messages.empty());
    EXPECT_EQ(j.doc().CurFile, "sample (1).info");
    EXPECT_EQ(j.Caption(), "Quillet - Two");
}

}  // namespace
}  // namespace quillet
