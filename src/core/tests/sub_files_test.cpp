// SPDX-License-Identifier: GPL-3.0-or-later
// Where a split document's sub-files are read from, and which text their nodes are read
// out of later.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "core/file_cache.h"
#include "core/headless_engine.h"
#include "core/info_loader.h"
#include "core/node_jump.h"
#include "support/hostile_files.h"
#include "support/test_engine.h"

namespace quillet {
namespace {

using testing::TempDir;
using testing::TestEngine;

// Puts a CR before every LF without looking for one already there, so it is meant for texts with
// plain LF ends.
std::string ToCrLfText(const std::string& s) {
    std::string out;
    for (char c : s) {
        if (c == '\n') out += '\r';
        out += c;
    }
    return out;
}

std::string GzipText(const std::string& data) { return testing::Gzip(data, 6); }

// Builds the main file of a split document. Every entry gets the same offset and the tag table
// lists no nodes, so the names and positions the tests see have to come from reading the sub-files
// themselves. Entries are written byte for byte, even one holding a NUL.
std::string Main(const std::vector<std::string>& entries) {
    std::string text = "main\n\x1f\nIndirect:\n";
    for (const std::string& s : entries) text += s + ": 100\n";
    text += "\x1f\nTag Table:\n(Indirect)\n\x1f\nEnd Tag Table\n";
    return text;
}

// A sub-file with one preamble line and one node. It ends in an empty line, so a test can append a
// further node beginning with the separator. The header's "File: s,  " is ten characters long,
// which a test below counts on.
std::string SubFile(const std::string& node, const std::string& body) {
    return "x\n\x1f\nFile: s,  Node: " + node + ",  Up: (dir)\n" + body + "\n\n";
}

// A folder "doc/" holding the document, with a file outside it and a way to write files
// in sub-folders.
struct Layout {
    // The sub-folder exists from the start, so an entry such as "sub/../../outside" names a path
    // that really leads to the outer file.
    Layout() { std::filesystem::create_directories(tmp.path() + "doc/sub"); }
    // Writes a file below the temporary folder and returns its path. Missing folders are made
    // first, so a new one such as "elsewhere/" needs no preparation; writing a name again replaces
    // its content, which the tests on changed files use.
    std::string Put(const std::string& relative, const std::string& bytes) const {
        std::filesystem::create_directories(
            std::filesystem::path(tmp.path() + relative).parent_path());
        return tmp.Write(relative, bytes);
    }
    // The trailing slash matters: tests append bare file names to this and compare it with CurDir.
    std::string Doc() const { return tmp.path() + "doc/"; }
    TempDir tmp;
};

TEST(SubFiles, NamesLeavingTheDocumentsFolderAreNotRead) {
    Layout l;
    const std::string outside = l.Put("outside", SubFile("Stolen", "secret"));
    l.Put("doc/s-1", SubFile("Top", "top"));
    struct Case {
        std::string entry;
        bool read;  // false: refused without touching the disk
    } cases[] = {
        {"../outside", false},
        {outside, false},  // absolute
        {"sub/../../outside", false},
        {"sub/..", false},
        {"..", false},
        {"./../outside", false},
        {std::string("s-1\0/../../outside", 18), false},
        {"..s-1", true},  // dots that are no ".." component
        {"sub/..s", true},
        {"./s-1", true},
    };
    l.Put("doc/..s-1", SubFile("Dots", "d"));
    l.Put("doc/sub/..s", SubFile("Dots2", "d"));
    for (const Case& c : cases) {
        TestEngine t;
        // The entry under test stands between two good ones. If it is accepted, the load must go
        // on to the third, index 2; if it is refused, the load must stop at index 1.
        std::string main = l.Put("doc/m", Main({"s-1", c.entry, "s-1"}));
        EXPECT_TRUE(OpenFile(t.e, main));
        EXPECT_EQ(t.files.reads.count(outside), 0u) << c.entry;
        EXPECT_EQ(t.files.reads.count(l.tmp.path() + "outside"), 0u) << c.entry;
        if (c.read) {
            EXPECT_TRUE(t.dialogs.messages.empty()) << c.entry;
            EXPECT_EQ(t.doc().LastSubFile, 2) << c.entry;
            // Node 0 is the "Top" of s-1, so node 1 comes from the tested entry. Its file name is
            // kept as written: "./s-1" is not shortened to "s-1".
            EXPECT_EQ(t.doc().NodeFiles(1), c.entry);
        } else {
            // Reported once, as an unreadable sub-file: the load ends at that entry.
            EXPECT_EQ(t.dialogs.messages, std::vector<std::string>{"Error opening file."})
                << c.entry;
            // The refused entry still takes its place in the list under its own name, but
            // contributes no node; only the "Top" read before it remains.
            EXPECT_EQ(t.doc().LastSubFile, 1) << c.entry;
            EXPECT_EQ(t.doc().SubFiles[1], c.entry);
            EXPECT_EQ(t.Names(), std::vector<std::string>{"Top"}) << c.entry;
            EXPECT_FALSE(t.surface.loading);
        }
    }
}

TEST(SubFiles, ALinkInsideTheFolderIsFollowedWhereverItLeads) {
    Layout l;
    const std::string target = l.Put("elsewhere/real-1", SubFile("Top", "linked text"));
    // The link's own name stays inside the folder while its target lies in a neighbouring one.
    // Entries are judged by their names, not by where the file system leads.
    std::filesystem::create_symlink(target, l.Doc() + "m-1");
    TestEngine t;
    t.doc().CurDir = l.Doc();
    l.Put("doc/m", Main({"m-1"}));
    GoToNode(t.e, "(m)Top", true);
    EXPECT_TRUE(t.dialogs.messages.empty());
    EXPECT_NE(t.doc().NodeText.find("linked text"), std::string::npos);
}

TEST(SubFiles, ASubFileBelowTheFolderIsReadThereByLoadJumpAndReload) {
    Layout l;
    l.Put("doc/sub/part-1", SubFile("Top", "the real part"));
    l.Put("doc/sub/part-2", SubFile("Two", "part two"));
    // Has the same base name and the same node as sub/part-1, so a reader that dropped the "sub/"
    // would still find a "Top", and only the text gives it away.
    l.Put("doc/part-1", SubFile("Top", "a decoy beside the document"));
    TestEngine t;
    t.doc().CurDir = l.Doc();
    l.Put("doc/m", Main({"sub/part-1", "sub/part-2"}));
    GoToNode(t.e, "(m)Top", true);
    EXPECT_TRUE(t.dialogs.messages.empty());
    EXPECT_EQ(t.doc().NodeFiles(0), "sub/part-1");
    EXPECT_NE(t.doc().NodeText.find("the real part"), std::string::npos);
    EXPECT_EQ(t.files.reads.count(l.Doc() + "part-1"), 0u);
    // The sub-file is current under its name as written, in the document's folder.
    EXPECT_EQ(t.doc().CurFile, "sub/part-1");
    EXPECT_EQ(t.doc().CurDir, l.Doc());
    EXPECT_EQ(t.surface.fileName, l.Doc() + "sub/part-1");
    // Going to the other sub-file and back makes the first one current a second time, now by way
    // of a jump within the document.
    GoToNode(t.e, "Two", true);
    GoToNode(t.e, "Top", true);
    EXPECT_NE(t.doc().NodeText.find("the real part"), std::string::npos);
    EXPECT_TRUE(t.dialogs.messages.empty());

    // Named directly, it is the document's sub-file: reloaded, not loaded as a new document.
    t.surface.events.clear();
    GoToNode(t.e, "(sub/part-2)Two", true);
    EXPECT_TRUE(t.dialogs.messages.empty());
    // Events pile up, hence the clearing above. A new document would report "DocumentCleared"
    // first, so the single "FileLoaded" is the sign of a reload.
    EXPECT_EQ(t.surface.events, std::vector<std::string>{"FileLoaded"});
    EXPECT_EQ(t.Names(), std::vector<std::string>{"Two"});
    EXPECT_EQ(t.doc().CurFile, "sub/part-2");
    EXPECT_TRUE(t.doc().Indirect);
    // Only the folder's own file of that name is the sub-file: the decoy is a new document.
    t.surface.events.clear();
    // CurDir is still the document's folder, so the bare name leads to the decoy there and not to
    // the file in "sub/".
    GoToNode(t.e, "(part-1)Top", true);
    EXPECT_EQ(t.surface.events, (std::vector<std::string>{"DocumentCleared", "FileLoaded"}));
    EXPECT_FALSE(t.doc().Indirect);
    EXPECT_NE(t.doc().NodeText.find("a decoy"), std::string::npos);
}

TEST(SubFiles, AChangedSubFileNeverShowsAnotherNodesText) {
    struct Case {
        const char* change;
        std::function<void(const Layout&)> apply;
    } cases[] = {
        {"replaced, its nodes moved",
         [](const Layout& l) {
             // Swaps the order of Beta and Gamma and puts a longer preamble before them, so the
             // positions noted at load no longer point at either node's separator.
             l.Put("doc/m-2", "a much longer preamble that moves every node\n" +
                                  SubFile("Gamma", "new gamma") +
                                  "\x1f\nFile: s,  Node: Beta,  Up: Top\nnew beta\n\n");
         }},
        {"emptied", [](const Layout& l) { l.Put("doc/m-2", ""); }},
        {"removed", [](const Layout& l) { std::filesystem::remove(l.Doc() + "m-2"); }},
    };
    for (const Case& c : cases) {
        Layout l;
        l.Put("doc/m-1", SubFile("Top", "top text"));
        l.Put("doc/m-2", SubFile("Beta", "beta text") +
                             "\x1f\nFile: s,  Node: Gamma,  Up: Top\ngamma text\n\n");
        l.Put("doc/m", Main({"m-1", "m-2"}));
        TestEngine t;
        t.doc().CurDir = l.Doc();
        t.doc().CacheCount =
            kCacheSlots - 1;  // a full cache: nothing of this document is kept there
        GoToNode(t.e, "(m)Top", true);
        ASSERT_TRUE(t.dialogs.messages.empty());
        // The change comes after the document was loaded and its nodes listed, and before any node
        // of m-2 is visited.
        c.apply(l);
        // Top lies in the other sub-file, so the last Gamma is reached after leaving m-2. In the
        // emptied and removed cases no file holds these nodes any more; they can only come from
        // text kept in memory.
        for (const char* node : {"Gamma", "Beta", "Top", "Gamma"}) {
            GoToNode(t.e, node, true);
            EXPECT_EQ(t.surface.shownNode, node) << c.change;
            // The comma ends the name, so a node whose name merely begins the same way does not
            // match.
            EXPECT_NE(t.doc().NodeText.find(std::string("Node: ") + node + ","), std::string::npos)
                << c.change << ": " << node << " shows " << t.doc().NodeText;
        }
        EXPECT_TRUE(t.dialogs.messages.empty()) << c.change;
        // The word search reads the same texts, so its positions name the same nodes.
        for (int i = 0; i <= t.doc().LastNode; ++i) {
            std::string_view text =
                SubFileText(t.doc(), t.doc().Nodes[static_cast<size_t>(i)].sub).view();
            // The search starts one byte before the noted position. For position 0 that would be
            // -1, which as a size_t lies far past the end and would find nothing, hence the lower
            // bound.
            size_t sep =
                text.find('\x1f', static_cast<size_t>(std::max(t.doc().NodePos(i) - 1, 0)));
            ASSERT_NE(sep, std::string_view::npos);
            // Two bytes are skipped, the separator and its line feed, and then the node's name
            // must follow the ten characters of "File: s,  ". A position that named another node
            // would give a larger number or none.
            EXPECT_EQ(text.substr(sep + 2).find("Node: " + t.doc().NodeNames(i)), 10u) << c.change;
        }
    }
}

TEST(SubFiles, KeptTextsFollowTheDocumentInHand) {
    Layout l;
    l.Put("doc/m-1", SubFile("Top", "top text"));
    l.Put("doc/m", Main({"m-1"}));
    l.Put("doc/plain", SubFile("Top", "plain"));
    TestEngine t;
    t.doc().CurDir = l.Doc();
    GoToNode(t.e, "(m)Top", true);
    EXPECT_FALSE(SubFileText(t.doc(), 0).empty());
    // The document has one sub-file, so 1 is just past the end; an index out of range on either
    // side yields an empty text.
    EXPECT_TRUE(SubFileText(t.doc(), 1).empty());
    EXPECT_TRUE(SubFileText(t.doc(), -1).empty());
    GoToNode(t.e, "(plain)Top", true);
    EXPECT_TRUE(SubFileText(t.doc(), 0).empty());  // an unsplit document has no sub-files
    EXPECT_TRUE(t.doc().SubFileTexts[0].empty());  // nor holds the last one's texts
}

// Everything a load leaves that a reader of the document state could see.
std::string Outcome(const DocumentState& d, const std::vector<std::string>& messages) {
    std::string out;
    for (const std::string& m : messages) out += "message " + m + "\n";
    for (int i = 0; i <= d.LastNode; ++i) {
        out += d.NodeNames(i) + "|" + std::to_string(d.NodePos(i)) + "|" + d.NodeUps(i) + "|" +
               d.NodeFiles(i) + "\n";
    }
    for (int32_t i = 0; i <= d.LastSubFile; ++i) {
        out += "sub " + d.SubFiles[static_cast<size_t>(i)] + " " +
               std::to_string(SubFileText(d, i).size()) + "\n";
    }
    for (int i = 0; i <= d.CacheCount; ++i)
        out += "cache " + d.CacheNames[static_cast<size_t>(i)] + "\n";
    return out + "current " + d.CurFile + "\n";
}

// Loads the same files twice, once through the recording file system and once from the disk, and
// requires the same outcome. The failing cases matter most: sub-files read ahead behind the one
// that ends a load must leave no trace in the state, the messages or the events.
TEST(SubFiles, ReadAheadOnSeveralThreadsLoadsAsReadingInOrderDoes) {
    struct Case {
        const char* what;
        int subFiles;
        int nodesEach;
        std::function<void(int, std::string&, std::string&)>
            vary;  // sub-file i: its entry and text
    } cases[] = {
        {"plain", 30, 5, [](int, std::string&, std::string&) {}},
        {"one missing", 12, 3,
         [](int i, std::string& entry, std::string&) {
             if (i == 7) entry = "missing";
         }},
        {"a bad header", 12, 3,
         [](int i, std::string&, std::string& text) {
             if (i == 4) text += "\x1f\nFile: s,  Node: Bad,  broken\n\n";
         }},
        {"one empty", 12, 3,
         [](int i, std::string&, std::string& text) {
             if (i == 9) text.clear();
         }},
        {"a name leaving the folder", 12, 3,
         [](int i, std::string& entry, std::string&) {
             if (i == 6) entry = "../s-1";
         }},
        {"the same entry twice", 12, 3,
         [](int i, std::string& entry, std::string&) {
             // s-2 is then listed twice, and s-8 is neither listed nor written.
             if (i == 8) entry = "s-2";
         }},
        {"gzip and CR LF", 12, 3,
         [](int i, std::string&, std::string& text) {
             // The line ends are changed before compressing, as doing it afterwards would corrupt
             // the gzip bytes. Over twelve files this gives all four mixtures: 0 is gzip only, 1
             // CR LF only, 2 neither and 3 both.
             if (i % 2) text = ToCrLfText(text);
             if (i % 3 == 0) text = GzipText(text);
         }},
        // Compressed sub-files are the ones read on several threads; these are large
        // enough to share one arena.
        {"all gzip", 30, 5,
         [](int i, std::string&, std::string& text) {
             // The padding grows by 97 bytes per file, so no two texts are equally long and a text
             // stored under the wrong index shows in the sizes. It stands before the first
             // separator and so adds no node.
             text = GzipText(std::string(30000 + 97 * static_cast<size_t>(i), 'p') + "\n" + text);
         }},
        {"all gzip, one missing, a bad header, one empty", 14, 3,
         [](int i, std::string& entry, std::string& text) {
             if (i == 5) entry = "missing";
             if (i == 9) text += "\x1f\nFile: s,  Node: Bad,  broken\n\n";
             if (i == 11) text.clear();
             // Compression comes last, so number 11 is a gzip file with empty content and not a
             // file of no bytes.
             text = GzipText(text);
         }},
        // Plain sub-files of a large document (8 MB or more) are read on several threads.
        {"large plain, one missing, a bad header", 12, 3,
         [](int i, std::string& entry, std::string& text) {
             if (i == 5) entry = "missing";
             if (i == 9) text += "\x1f\nFile: s,  Node: Bad,  broken\n\n";
             // Eleven files are written, as number 5 is missing; at 800,000 bytes and more each
             // they come to about 8.8 million, still above the limit.
             text = std::string(800000 + 97 * static_cast<size_t>(i), 'p') + "\n" + text;
         }},
        {"more sub-files than slots", 104, 1, [](int, std::string&, std::string&) {}},
        {"more sub-files than slots, gzip", 104, 1,
         [](int, std::string&, std::string& text) { text = GzipText(text); }},
        {"more nodes than slots", 10, 301, [](int, std::string&, std::string&) {}},
    };
    for (const Case& c : cases) {
        Layout l;
        std::vector<std::string> entries;
        for (int i = 0; i < c.subFiles; ++i) {
            std::string entry = "s-" + std::to_string(i);
            std::string text = "preamble\n";
            for (int k = 0; k < c.nodesEach; ++k) {
                text += "\x1f\nFile: s,  Node: N" + std::to_string(i) + "-" + std::to_string(k) +
                        ",  Up: Top\nbody\n";
            }
            text += "\x1f\nLocal Variables:\ncoding: utf-8\nEnd:\n";
            c.vary(i, entry, text);
            // An entry that was renamed gets no file: "missing" stays absent, and a second mention
            // of s-2 does not overwrite the first one's content.
            if (entry == "s-" + std::to_string(i)) l.Put("doc/" + entry, text);
            entries.push_back(entry);
        }
        const std::string main = l.Put("doc/m", Main(entries));
        TestEngine inOrder;  // its file system records reads, so it is read from in order
        OpenFile(inOrder.e, main);
        HeadlessEngine ahead(Disk());
        OpenFile(ahead.e, main);
        EXPECT_EQ(Outcome(*ahead.e.doc, ahead.dialogs.messages),
                  Outcome(inOrder.doc(), inOrder.dialogs.messages))
            << c.what;
        EXPECT_EQ(ahead.surface.events, inOrder.surface.events) << c.what;
        // The loading state has to be ended in the cases that break off with an error too.
        EXPECT_FALSE(ahead.surface.loading);
    }
}

}  // namespace
}  // namespace quillet
