// SPDX-License-Identifier: GPL-3.0-or-later
// The loader and the sub-file cache on small hand-written files and on makeinfo output.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "core/file_cache.h"
#include "core/info_loader.h"
#include "core/node_jump.h"
#include "support/hostile_files.h"
#include "support/test_engine.h"

namespace quillet {
namespace {

using testing::DataDir;
using testing::Gzip;
using testing::TempDir;
using testing::TestEngine;

// Loads small files and makeinfo documents through OpenFile and GoToNode, then reads the result
// from a TestEngine: the document state, the dialog messages and what the surface was told. A load
// finds the file, reads it or takes it from the cache, splits it at separator lines into the node
// table, and follows an indirect table into sub-files. Tag tables supply anchors that point at
// slots of the node table. LastNode, LastSubFile and CacheCount hold the highest index in use, so
// -1 means empty and the number of entries is one more.
const std::string kPlain =
    "Preamble line\n"
    "\x1f\n"
    "File: t.info,  Node: Top,  Next: One,  Up: (dir)\n"
    "Top text\n"
    "\x1f\n"
    "File: t.info,  Node: One,  Prev: Top,  Up: Top\n"
    "One text\n";

// Puts a CR before each LF. The input must have bare LF ends, since a CR already there would be
// doubled.
std::string ToCrLf(const std::string& s) {
    std::string out;
    for (char c : s) {
        if (c == '\n') out += '\r';
        out += c;
    }
    return out;
}

TEST(Loader, PlainFileWithLfEnds) {
    TempDir dir;
    TestEngine t;
    std::string fn = dir.Write("t.info", kPlain);
    EXPECT_TRUE(OpenFile(t.e, fn));
    EXPECT_TRUE(t.dialogs.messages.empty());
    EXPECT_EQ(t.Names(), (std::vector<std::string>{"Top", "One"}));
    // The position is that of the line end just before the separator line (1-based).
    EXPECT_EQ(t.doc().NodePos(0), 14);
    EXPECT_EQ(kPlain[13], '\n');
    EXPECT_EQ(t.doc().NodeUps(0), "(dir)");
    EXPECT_EQ(t.doc().NodeUps(1), "Top");
    EXPECT_EQ(t.doc().CurFile, "t.info");
    EXPECT_EQ(t.doc().CurDir, dir.path());
    EXPECT_FALSE(t.doc().Indirect);
    EXPECT_EQ(t.doc().LastSubFile, -1);
    EXPECT_EQ(t.surface.fileName, fn);
    EXPECT_NE(t.surface.lastModified, "-");
    // The file has bare LF ends, but the surface receives the preamble with CR LF.
    EXPECT_EQ(t.surface.preamble, "Preamble line\r\n");
    // The order matters to the window: the old document is cleared before the new one is
    // announced.
    EXPECT_EQ(t.surface.events, (std::vector<std::string>{"DocumentCleared", "FileLoaded"}));
}

TEST(Loader, CrLfFileGivesSameNamesWithPositionsOnTheSeparator) {
    TempDir dir;
    TestEngine lf, crlf;
    OpenFile(lf.e, dir.Write("lf.info", kPlain));
    std::string text = ToCrLf(kPlain);
    OpenFile(crlf.e, dir.Write("crlf.info", text));
    EXPECT_TRUE(crlf.dialogs.messages.empty());
    EXPECT_EQ(lf.Names(), crlf.Names());
    for (int i = 0; i <= 1; ++i) {
        EXPECT_EQ(lf.doc().NodeUps(i), crlf.doc().NodeUps(i));
        // Positions are 1-based, hence the - 1. "Preamble line" and its CR LF take 15 bytes, so
        // the first separator is at index 15 and its position is 16. With bare LF ends the
        // position falls on the line feed before the separator instead.
        EXPECT_EQ(text[static_cast<size_t>(crlf.doc().NodePos(i) - 1)], '\x1f');
    }
}

TEST(Loader, FileBeginningWithSeparatorGivesPositionZero) {
    TempDir dir;
    TestEngine t;
    OpenFile(t.e, dir.Write("z.info", "\x1f\nFile: z,  Node: Top\nbody\n"));
    ASSERT_EQ(t.doc().LastNode, 0);
    // Nothing comes before the separator, so the 1-based position of the preceding line end comes
    // out as 0. It is a valid position here, not a sign of a missing node.
    EXPECT_EQ(t.doc().NodePos(0), 0);
}

TEST(Loader, HeaderFieldRules) {
    // An empty name means that the name is left unchecked, which suits both headers that give none
    // and the one whose comma has no blank after it.
    struct Case {
        const char* header;
        bool valid;
        const char* name;
    } cases[] = {
        {"File: a,  Node: Top", true, "Top"},
        {"File: a,  Node: One, two, three", true, "One, two, three"},  // ", " stays in the name
        {"File: a,  Node: Top,  Up: ", true, "Top"},                   // empty value accepted
        {"File: a,  Node: Top:,  Up: x", true, "Top:"},
        {"File: a,  Node:,  Up: x", false, ""},  // a colon without a blank
        {"File: a,  Node: Top,  Bad field", false, "Top"},
        {"File: a,  Node: Top,  ", false, "Top"},  // an empty last field lacks ": "
        {"", false, ""},
        // TAB-separated headers as install-info writes them into dir files.
        {"File: dir,\tNode: Top\tThis is the top of the INFO tree", true, "Top"},
        {"File: dir\tNode: Top\t", true, "Top"},
        // ", " ends a field only before a known key, in any case; blanks around a key are
        // not part of it.
        {"File: a, Node: Top, Next: b, Up: (dir)", true, "Top"},
        {"File: a,  Node: One, two, up: (dir)", true, "One, two"},
        {"File: a,  Node: A, nodes, Previous: b", true, "A, nodes"},
        {"File: a,   Node: Top", true, "Top"},
        {"File: a,Node: Top", true, ""},  // no blank after the comma: one field
        {"File: a, Node: Top, Oops", true, "Top, Oops"},
    };
    // A new folder and engine for each header keep the messages, the cache and the node table of
    // one case out of the next.
    for (const Case& c : cases) {
        TempDir dir;
        TestEngine t;
        std::string text = std::string("x\n\x1f\n") + c.header + "\nbody\n";
        OpenFile(t.e, dir.Write("h.info", text));
        if (c.valid) {
            EXPECT_TRUE(t.dialogs.messages.empty()) << c.header;
            EXPECT_EQ(t.doc().CurFile, "h.info");
        } else {
            EXPECT_EQ(t.dialogs.messages, std::vector<std::string>{"Invalid file format."})
                << c.header;
            EXPECT_EQ(t.doc().CurFile, "") << "a failed header leaves CurFile: " << c.header;
        }
        // A refused header can still have filled its slot: "Node: Top,  Bad field" gives the
        // message, yet "Top" is in the table because its field was read before the bad one.
        if (*c.name) {
            ASSERT_EQ(t.doc().LastNode, 0) << c.header;
            EXPECT_EQ(t.doc().NodeNames(0), c.name);
        }
    }
}

TEST(Loader, MarkerLinesInAnyCaseAndTheirTables) {
    TempDir dir;
    TestEngine t;
    // The marker is in capitals to show that case does not matter. The offsets are round figures
    // and need not match the real places of the nodes, since the names still come out right.
    std::string text = kPlain +
                       "\x1f\nTAG TABLE:\nNode: Top\x7f"
                       "14\nRef: Spot\x7f"
                       "40\nNode: One\x7f"
                       "60\n"
                       "\x1f\nEnd Tag Table\n";
    OpenFile(t.e, dir.Write("m.info", text));
    EXPECT_TRUE(t.dialogs.messages.empty());
    EXPECT_EQ(t.Names(), (std::vector<std::string>{"Top", "One"}));
    ASSERT_EQ(t.doc().Anchors.size(), 1u);
    EXPECT_EQ(t.doc().Anchors[0].name, "Spot");
    EXPECT_EQ(t.doc().Anchors[0].node, 0);  // the slot of "Top"
    // An anchor's distance is its offset less that of its node's line in the tag table: 40 - 14 =
    // 26.
    EXPECT_EQ(t.doc().Anchors[0].distance, 26);
}

TEST(Loader, TagTableLinesWithCarriageReturnsAnywhere) {
    // CR LF line ends, and CRs inside entries, which are removed as everywhere.
    const std::string entries[] = {
        "Node: One\x7f"
        "60\r",
        "Node: O\rne\x7f"
        "60",
        "Node: One\r\x7f"
        "6\r0\r"};
    // The three entries must all read as node "One" at 60, with the CR after the number, inside
    // the name, or on both sides of the DEL and between the digits.
    for (const std::string& entry : entries) {
        TempDir dir;
        TestEngine t;
        std::string text = kPlain +
                           "\x1f\r\nTag Table:\r\nNode: Top\x7f"
                           "14\r\n" +
                           entry +
                           "\nRef: Later\x7f"
                           "70\r\nRef: Last\x7f"
                           "75\r\n\x1f\r\nEnd Tag Table\r\n";
        OpenFile(t.e, dir.Write("cr.info", text));
        EXPECT_TRUE(t.dialogs.messages.empty());
        ASSERT_EQ(t.doc().Anchors.size(), 2u) << entry;
        EXPECT_EQ(t.doc().Anchors[1].name, "Last");
        EXPECT_EQ(t.doc().Anchors[1].node, 1) << entry;  // the slot of "One"
        // 75 - 60 = 15. A number cut at the CR in "6\r0" would give 69, and an entry whose name
        // kept its CR would not lead to the slot of "One".
        EXPECT_EQ(t.doc().Anchors[1].distance, 15) << entry;
    }
}

TEST(Loader, TagTableOffsetsOutOfRangeAreNoEntries) {
    TempDir dir;
    TestEngine t;
    // The offset of "Top" is the lowest signed 64-bit value, and that of "Far" is beyond the
    // highest. Both lines are passed over without a message, and the entries after them are still
    // read.
    std::string text = kPlain +
                       "\x1f\nTag Table:\nNode: Top\x7f"
                       "-9223372036854775808\n"
                       "Node: One\x7f"
                       "60\nRef: Far\x7f"
                       "99999999999999999999\nRef: Near\x7f"
                       "70\n"
                       "\x1f\nEnd Tag Table\n";
    OpenFile(t.e, dir.Write("o.info", text));
    EXPECT_TRUE(t.dialogs.messages.empty());
    ASSERT_EQ(t.doc().Anchors.size(), 1u);
    EXPECT_EQ(t.doc().Anchors[0].name, "Near");
    // 70 - 60 = 10, measured from "One", the valid node line before it; the dropped "Far" in
    // between changes nothing.
    EXPECT_EQ(t.doc().Anchors[0].distance, 10);
}

TEST(Loader, TagTableMarkerWithTrailingBlankIsAHeader) {
    TempDir dir;
    TestEngine t;
    std::string text = kPlain +
                       "\x1f\nTag Table: \nNode: Top\x7f"
                       "14\n\x1f\nEnd Tag Table\n";
    OpenFile(t.e, dir.Write("m.info", text));
    // The blank after the colon keeps the line from matching the marker, so it is read as a node
    // header and refused like any other bad one.
    EXPECT_EQ(t.dialogs.messages, std::vector<std::string>{"Invalid file format."});
    // The two nodes read before the bad line stay in the table, so 1 is still the highest index.
    EXPECT_EQ(t.doc().LastNode, 1);
}

TEST(Loader, TrailerEndsTheScanAndGivesTheCoding) {
    TempDir dir;
    TestEngine ok, bad;
    OpenFile(ok.e,
             dir.Write("a.info", kPlain + "\x1f\nLocal Variables:\ncoding: ISO-8859-1\nEnd:\n"));
    EXPECT_TRUE(ok.dialogs.messages.empty());
    // The name of the coding is stored in lower case, whatever the file wrote.
    EXPECT_EQ(ok.doc().Coding, "iso-8859-1");
    // Any other marker line that is not a header stays an error.
    OpenFile(bad.e, dir.Write("b.info", kPlain + "\x1f\nVariables\ncoding: x\n"));
    EXPECT_EQ(bad.dialogs.messages, std::vector<std::string>{"Invalid file format."});
}

// Files of tools other than makeinfo (Emacs' texinfo-format-buffer and older ones): fields
// after ", ", separators followed by a form feed, separator lines in a row. Hand-written,
// since makeinfo writes none of these forms.
TEST(Loader, FilesOfOtherMakers) {
    // The text mixes the forms on purpose: a form feed after the separator, two separator lines in
    // a row, fields parted by one, two or three blanks, and one node with CR LF ends among others
    // with LF.
    const std::string text =
        "Preamble\n"
        "\x1f\f\n"
        "File: o.info, Node: Top, Next: One, Up: (dir)\n\nTop text\n"
        "\x1f\n\x1f\n"
        "File: o.info,  Node: One, Prev: Top,   Up: Top\n\nOne text\n"
        "\x1f\f\r\n"
        "File: o.info, Node: Two, Up: One\r\n\r\nTwo text\r\n"
        "\x1f\f\nTag Table:\nNode: Top\x7f"
        "10\nNode: One\x7f"
        "80\nRef: Mark\x7f"
        "90\n\x1f\f\nEnd Tag Table\n";
    TempDir dir;
    TestEngine t;
    OpenFile(t.e, dir.Write("o.info", text));
    EXPECT_TRUE(t.dialogs.messages.empty());
    // The empty stretch between the two separators in a row makes no node and no message.
    EXPECT_EQ(t.Names(), (std::vector<std::string>{"Top", "One", "Two"}));
    EXPECT_EQ(t.doc().NodeUps(0), "(dir)");
    EXPECT_EQ(t.doc().NodeUps(1), "Top");
    EXPECT_EQ(t.doc().NodeUps(2), "One");
    ASSERT_EQ(t.doc().Anchors.size(), 1u);
    // "Mark" follows the tag line of "One", so it belongs to slot 1 and not to "Top" or to "Two",
    // which the tag table does not list.
    EXPECT_EQ(t.doc().Anchors[0].node, 1);
    // The node's text starts with its header, as for makeinfo's files: the form feed is
    // part of the separator.
    ASSERT_TRUE(GoToNode(t.e, "Top", true));
    // The line feed before the next separator belongs to neither node, so the text ends at "Top
    // text" without one.
    EXPECT_EQ(t.doc().NodeText, "\nFile: o.info, Node: Top, Next: One, Up: (dir)\n\nTop text");
    EXPECT_EQ(t.doc().NextNode, "One");
    ASSERT_TRUE(GoToNode(t.e, "Two", true));
    EXPECT_EQ(t.doc().UpNode, "One");
    // The node keeps the CR LF ends of the file. The twelve characters are the separator's own CR
    // LF and the first ten of the header.
    EXPECT_EQ(t.doc().NodeText.substr(0, 12), "\r\nFile: o.in");
}

TEST(Loader, FileWithoutLineFeedHasNoNodesButShowsItsPreamble) {
    TempDir dir;
    TestEngine t;
    OpenFile(t.e, dir.Write("n.info",
                            "preamble\x1f"
                            "File: n,  Node: Top"));
    EXPECT_TRUE(t.dialogs.messages.empty());
    // The separator byte is present, though not on a line of its own, so the load ends without
    // nodes and without a message. A text that lacks the byte altogether is answered with "Invalid
    // file format.", as a later test shows.
    EXPECT_EQ(t.doc().LastNode, -1);
    EXPECT_EQ(t.surface.preamble, "preamble");
}

TEST(Loader, ExtensionFallbackCutsToThreeLetters) {
    TempDir dir;
    TestEngine t;
    dir.Write("doc.inf", kPlain);
    EXPECT_TRUE(OpenFile(t.e, dir.path() + "doc.info"));
    EXPECT_EQ(t.doc().CurFile, "doc.inf");
    EXPECT_EQ(t.surface.fileName, dir.path() + "doc.inf");
    // The cache key is the path that was read, not the one asked for, so opening doc.inf by its
    // own name finds the same entry.
    EXPECT_EQ(t.doc().CacheNames[0], dir.path() + "doc.inf");
}

TEST(Loader, DotInDirectoryCutsInsideTheDirectory) {
    TempDir dir;
    TestEngine t;
    std::filesystem::create_directory(dir.path() + "my.docs");
    // "manual" has no dot, so the last dot of the path is the one in "my.docs". Keeping three
    // characters after it cuts the path to "my.doc", and the file name is lost with the rest.
    EXPECT_FALSE(OpenFile(t.e, dir.path() + "my.docs/manual"));
    EXPECT_EQ(t.dialogs.messages, std::vector<std::string>{"Error opening file."});
    // The count of reads by path proves that the shortened name was really tried before the load
    // gave up.
    EXPECT_GE(t.files.reads[dir.path() + "my.doc"], 1);
}

TEST(Loader, InfoSuffixAndGzipLookup) {
    TempDir dir;
    TestEngine t;
    dir.Write("manual.info.gz", Gzip(kPlain));
    EXPECT_TRUE(OpenFile(t.e, dir.path() + "manual"));
    EXPECT_TRUE(t.dialogs.messages.empty());
    EXPECT_EQ(t.doc().CurFile, "manual.info");  // the name as asked, without ".gz"
    EXPECT_EQ(t.surface.fileName, dir.path() + "manual.info.gz");  // the path read
    EXPECT_EQ(t.Names(), (std::vector<std::string>{"Top", "One"}));
    // A file chosen by its ".gz" name keeps that name.
    TestEngine u;
    OpenFile(u.e, dir.path() + "manual.info.gz");
    EXPECT_EQ(u.doc().CurFile, "manual.info.gz");
    EXPECT_EQ(u.doc().LastNode, 1);
}

TEST(Loader, CacheKeysDifferByCase) {
    TempDir dir;
    TestEngine t;
    dir.Write("a.info", kPlain);
    dir.Write("A.info", kPlain);
    OpenFile(t.e, dir.path() + "a.info");
    OpenFile(t.e, dir.path() + "A.info");
    OpenFile(t.e, dir.path() + "a.info");
    // The highest index in use, so 1 means two entries: the names differ by case alone and are
    // kept apart.
    EXPECT_EQ(t.doc().CacheCount, 1);
    // Three loads but two reads: the third finds a.info in the cache.
    EXPECT_EQ(t.files.totalReads, 2);
    // A key that was not stored gives an empty text, which is how a miss is told.
    EXPECT_TRUE(GetCache(t.e, dir.path() + "B.info").empty());
}

TEST(Loader, SplitDocumentFromMakeinfo) {
    TestEngine t;
    std::string main = DataDir() + "split.info";
    EXPECT_TRUE(OpenFile(t.e, main));
    EXPECT_TRUE(t.dialogs.messages.empty());
    const DocumentState& d = t.doc();
    EXPECT_TRUE(d.Indirect);
    EXPECT_EQ(d.MainFile, "split.info");
    // The highest index, so the table holds seven sub-files; likewise LastNode 24 below means 25
    // nodes.
    EXPECT_EQ(d.LastSubFile, 6);
    EXPECT_EQ(d.SubFiles[0], "split.info-1");
    EXPECT_EQ(d.LastNode, 24);
    EXPECT_EQ(d.NodeNames(0), "Top");
    EXPECT_EQ(d.NodeFiles(0), "split.info-1");
    EXPECT_EQ(d.NodeUps(1), "Top");
    EXPECT_EQ(d.NodeNames(24), "Section 6.3");
    EXPECT_EQ(d.NodeFiles(24), "split.info-7");
    EXPECT_EQ(d.CacheCount, 7);  // the main file and its seven sub-files
    EXPECT_EQ(d.Anchors.size(), 6u);

    // A second load in the same run reads nothing from disk and gives the same table.
    std::vector<std::string> first = t.Names();
    int reads = t.files.totalReads;
    OpenFile(t.e, DataDir() + "sample.info");
    // Loading a file that is not one of the sub-files ends the split state: the flag is cleared
    // and the sub-file table emptied.
    EXPECT_FALSE(t.doc().Indirect);
    EXPECT_EQ(t.doc().LastSubFile, -1);
    // Counted once sample.info is in, so the comparison below covers the return to the split
    // document alone.
    reads = t.files.totalReads;
    OpenFile(t.e, main);
    EXPECT_EQ(t.files.totalReads, reads);
    EXPECT_EQ(t.Names(), first);
}

TEST(Loader, EveryLoadTellsTheWindowThatAFileWasLoaded) {
    TestEngine t;
    OpenFile(t.e, DataDir() + "sample.info");
    OpenFile(t.e, DataDir() + "sample.info");
    EXPECT_EQ(t.surface.events, (std::vector<std::string>{"DocumentCleared", "FileLoaded",
                                                          "DocumentCleared", "FileLoaded"}));
}

TEST(Loader, UnreadableInputsAreErrorsAndChangeNothing) {
    TempDir dir;
    std::filesystem::create_directory(dir.path() + "folder");
    std::string gz = Gzip(kPlain);
    // Half of a gzip stream under a name without ".gz". It gives the message for opening and not
    // the one for the format, so the data is known as gzip by its content.
    dir.Write("trunc.info", gz.substr(0, gz.size() / 2));
    for (const std::string name : {"missing.info", "folder", "trunc.info"}) {
        TestEngine t;
        // Values that no load would leave here; finding them again below shows that a failed open
        // touches nothing of the document shown.
        t.doc().CurFile = "old";
        t.doc().LastNode = 5;
        t.surface.loading = true;
        EXPECT_FALSE(OpenFile(t.e, dir.path() + name)) << name;
        EXPECT_EQ(t.dialogs.messages, std::vector<std::string>{"Error opening file."}) << name;
        // The loading sign set above has to be taken back on the failure path too, or the window
        // would go on showing it.
        EXPECT_FALSE(t.surface.loading) << name;
        EXPECT_EQ(t.doc().CurFile, "old");
        EXPECT_EQ(t.doc().LastNode, 5);
        EXPECT_TRUE(t.surface.events.empty());
    }
}

TEST(Loader, TextsWithoutSeparatorAreInvalidAfterTheDetailsAreSet) {
    TempDir dir;
    std::string binary;
    // 31 is the separator byte and is replaced by 0, so the data cannot contain one. As 251 is
    // prime and does not divide 7919, the products run through all the other remainders.
    for (int i = 0; i < 4096; ++i)
        binary += static_cast<char>((i * 7919) % 251 == 31 ? 0 : (i * 7919) % 251);
    for (const auto& [name, bytes] : std::vector<std::pair<std::string, std::string>>{
             {"empty.info", ""}, {"binary.bin", binary}, {"text.txt", "just text\nno nodes\n"}}) {
        TestEngine t;
        t.surface.preamble = "previous";
        // The result says that the file could be read, not that it is an Info file, so it is true
        // here although a message follows.
        EXPECT_TRUE(OpenFile(t.e, dir.Write(name, bytes))) << name;
        EXPECT_EQ(t.dialogs.messages, std::vector<std::string>{"Invalid file format."}) << name;
        EXPECT_EQ(t.doc().CurFile, name);
        EXPECT_EQ(t.doc().LastNode, -1);
        // The preamble is set later than the file details, so the text of the previous document is
        // still there when the load stops.
        EXPECT_EQ(t.surface.preamble, "previous");
        EXPECT_EQ(t.doc().CacheCount, -1);  // not cached
    }
}

// Builds the main file of a split document. The offsets are 100 for all sub-files, so a test that
// needs real ones writes its own table, and the tag table lists no nodes, so there are no anchors.
std::string MainWithSubFiles(const std::vector<std::string>& subs) {
    std::string text = "main\n\x1f\nIndirect:\n";
    for (const std::string& s : subs) text += s + ": 100\n";
    text += "\x1f\nTag Table:\n(Indirect)\n\x1f\nEnd Tag Table\n";
    return text;
}

TEST(Loader, IndirectTableNamingAMissingSubFile) {
    TempDir dir;
    TestEngine t;
    // Of the three names in the table this is the one that exists, so the load fails at the second
    // and does not come to the third.
    dir.Write("s-1", "x\n\x1f\nFile: s,  Node: Top\n\n");
    std::string fn = dir.Write("s", MainWithSubFiles({"s-1", "s-2", "s-3"}));
    // The main file was read, which is what the result reports; the failure shows in the message
    // and in CurFile.
    EXPECT_TRUE(OpenFile(t.e, fn));
    EXPECT_EQ(t.dialogs.messages, std::vector<std::string>{"Error opening file."});
    EXPECT_EQ(t.doc().LastSubFile, 1);
    EXPECT_EQ(t.doc().SubFiles[1], "s-2");  // the failed sub-file is the last entry
    EXPECT_EQ(t.doc().LastNode, 0);
    EXPECT_EQ(t.doc().CurFile, "");  // not updated
    // The flag was set when the table was found and is not taken back, so after a failed load the
    // state is a mix: split, one node, no current file.
    EXPECT_TRUE(t.doc().Indirect);
}

TEST(Loader, EmptySubFileStopsTheLoadSilently) {
    TempDir dir;
    TestEngine t;
    // An empty file can be read, so it is no error, but the load stops there.
    dir.Write("s-1", "");
    dir.Write("s-2", "x\n\x1f\nFile: s,  Node: Top\n\n");
    OpenFile(t.e, dir.Write("s", MainWithSubFiles({"s-1", "s-2"})));
    EXPECT_TRUE(t.dialogs.messages.empty());
    // s-2 is readable and holds a node, yet the load does not reach it: the table ends at index 0
    // and no node is found.
    EXPECT_EQ(t.doc().LastSubFile, 0);
    EXPECT_EQ(t.doc().LastNode, -1);
    // An empty text in the cache could not be told from a miss, and none is stored.
    EXPECT_TRUE(GetCache(t.e, dir.path() + "s-1").empty());
}

TEST(Loader, SubFileHeaderWithoutSeparatorIsNoNode) {
    TempDir dir;
    TestEngine t;
    // The first header stands at the very start, with no separator line above it, so it counts as
    // preamble and "Hidden" stays out of the table.
    dir.Write("s-1", "File: s,  Node: Hidden\n\x1f\nFile: s,  Node: Top,  Up: (dir)\n\n");
    OpenFile(t.e, dir.Write("s", MainWithSubFiles({"s-1"})));
    EXPECT_EQ(t.Names(), std::vector<std::string>{"Top"});
    EXPECT_EQ(t.doc().NodeUps(0), "(dir)");
    EXPECT_EQ(t.doc().NodeFiles(0), "s-1");
}

TEST(Loader, SubFileReloadRefillsOnlyNamesAndPositions) {
    TempDir dir;
    TestEngine t;
    dir.Write("s-1",
              "x\n\x1f\nFile: s,  Node: Top,  Up: (dir)\n\n\x1f\nFile: s,  Node: A,  Up: Top\n\n");
    dir.Write("s-2", "x\n\x1f\nFile: s,  Node: B,  Up: Top\n\n");
    OpenFile(t.e, dir.Write("s", MainWithSubFiles({"s-1", "s-2"})));
    ASSERT_EQ(t.doc().LastNode, 2);
    t.surface.events.clear();
    // s-2 is in the sub-file table of the document already loaded, which makes this a reload
    // within it and not a new document.
    EXPECT_TRUE(OpenFile(t.e, dir.path() + "s-2"));
    EXPECT_EQ(t.Names(), std::vector<std::string>{"B"});
    // Slot 0 now holds "B", whose header says "Up: Top", but the value is still the one "Top" left
    // there. After such a reload NodeUps must not be taken for that of the node in the slot.
    EXPECT_EQ(t.doc().NodeUps(0), "(dir)");  // untouched
    EXPECT_EQ(t.doc().NodeFiles(0), "s-2");  // names the file that holds the node
    EXPECT_TRUE(t.doc().Indirect);
    EXPECT_EQ(t.doc().CurFile, "s-2");
    EXPECT_EQ(t.surface.events,
              std::vector<std::string>{"FileLoaded"});  // the Find page is not emptied
}

TEST(Loader, HostileFilesGiveTheLoadersMessageAtOnceAndCostLittle) {
    TempDir dir;
    // No process writes to either FIFO, so a blocking open or read on one would not return.
    ASSERT_EQ(::mkfifo((dir.path() + "fifo.info").c_str(), 0600), 0);
    ASSERT_EQ(::mkfifo((dir.path() + "f-1").c_str(), 0600), 0);
    dir.Write("f", MainWithSubFiles({"f-1"}));
    // The file is sparse: it claims 100 GB but takes hardly any room on disk, so a reader that
    // trusts the size is caught at no cost.
    testing::MakeSparse(dir.path() + "h-1", uint64_t(100) << 30,
                        "x\n\x1f\nFile: h,  Node: Top\n\n");
    dir.Write("h", MainWithSubFiles({"h-1"}));
    dir.Write("lying.info.gz",
              std::string("\x1f\x8b\x08\0\0\0\0\0\0\x03\x03\0\0\0\0\0\0\0\0\x80", 20));
    // The split fixture with every sub-file gzipped and followed by FF FF FF 7F.
    std::filesystem::create_directory(dir.path() + "split");
    std::filesystem::copy_file(DataDir() + "split.info", dir.path() + "split/split.info");
    for (int k = 1; k <= 7; ++k) {
        std::string sub;
        std::string name = "split.info-" + std::to_string(k);
        ASSERT_EQ(Disk().ReadWhole(DataDir() + name, sub).status, ReadStatus::Ok);
        dir.Write("split/" + name, Gzip(sub) + "\xff\xff\xff\x7f");
    }
    // The same document loaded from the plain fixture gives the names that the gzipped copy has to
    // match.
    TestEngine fixture;
    OpenFile(fixture.e, DataDir() + "split.info");
    struct Case {
        std::string file;
        std::vector<std::string> messages;
    } cases[] = {
        {"fifo.info", {"Error opening file."}},  // the document is a FIFO
        {"f", {"Error opening file."}},          // a sub-file is
        {"h", {"Error opening file."}},          // a sub-file of 100 GB
        {"lying.info", {"Error opening file."}}, {"split/split.info", {}},
    };
    // Taken once, after the files are made and the fixture is loaded, so the allowance below is
    // shared by all cases together and not renewed for each.
    size_t peak = testing::PeakResidentBytes();
    for (const Case& c : cases) {
        TestEngine t;
        std::string path = dir.path() + c.file;
        // The load gets five seconds. The last argument releases both FIFOs, the two files a load
        // could be left waiting on, so that a failure is reported instead of blocking the run.
        bool inTime = testing::FinishesWithin(
            std::chrono::seconds(5), [&] { OpenFile(t.e, path); },
            [&] {
                for (const char* f : {"fifo.info", "f-1"}) testing::ReleaseFifo(dir.path() + f);
            });
        EXPECT_TRUE(inTime) << c.file;
        EXPECT_EQ(t.dialogs.messages, c.messages) << c.file;
        // Just the gzipped split document expects no message, so the names are compared for it
        // alone; the bytes after its gzip data must not cost it any nodes.
        if (c.messages.empty()) {
            EXPECT_EQ(t.Names(), fixture.Names());
        }
        // 100 MB over the earlier peak is a thousandth of what the sparse sub-file claims to hold.
        EXPECT_LE(testing::PeakResidentBytes(), peak + (size_t(100) << 20)) << c.file;
    }
}

// The number in a name equals the slot the node gets, so a wrong or shifted entry shows in its
// name.
std::string ManyNodes(int count) {
    std::string text = "pre\n";
    for (int i = 0; i < count; ++i)
        text += "\x1f\nFile: big,  Node: N" + std::to_string(i) + ",  Up: Top\n\n";
    return text;
}

// The node table grows with the document (python3.11.info has 5,306 nodes); only a
// document of more than a million nodes meets its end.
TEST(Loader, NodeTableCapacity) {
    TempDir dir;
    TestEngine large, over;
    OpenFile(large.e, dir.Write("large", ManyNodes(5306)));
    EXPECT_TRUE(large.dialogs.messages.empty());
    EXPECT_EQ(large.doc().LastNode, 5305);
    EXPECT_EQ(large.doc().NodeNames(5305), "N5305");
    ASSERT_TRUE(GoToNode(large.e, "N5305", true));
    // Two nodes more than there are slots, so the limit is met twice in one load.
    OpenFile(over.e, dir.Write("over", ManyNodes(kNodeSlots + 2)));
    // One message for the two nodes that do not fit, not one for each.
    EXPECT_EQ(over.dialogs.messages, std::vector<std::string>{kTooManyNodes});
    EXPECT_EQ(over.doc().LastNode, kNodeSlots - 1);
    EXPECT_EQ(over.doc().NodeNames(kNodeSlots - 1), "N" + std::to_string(kNodeSlots - 1));
    // The last slot still holds its own node whole; the nodes past the end have not overwritten
    // it.
    EXPECT_EQ(over.doc().NodeUps(kNodeSlots - 1), "Top");
    EXPECT_EQ(over.doc().CurFile, "over");  // the load went on to its end
}

TEST(Loader, SubFileTableCapacity) {
    TempDir dir;
    std::vector<std::string> subs;
    for (int i = 0; i < kSubFileSlots + 2; ++i) {
        subs.push_back("p-" + std::to_string(i));
        // One node in a sub-file makes the highest node index equal to the highest sub-file index,
        // so both tables are checked by the same number.
        dir.Write(subs.back(), "x\n\x1f\nFile: p,  Node: S" + std::to_string(i) + "\n\n");
    }
    TestEngine t;
    OpenFile(t.e, dir.Write("p", MainWithSubFiles(subs)));
    // Two sub-files are too many, but the message comes once, and the load still completes and
    // sets CurFile.
    EXPECT_EQ(t.dialogs.messages, std::vector<std::string>{kTooManySubFiles});
    EXPECT_EQ(t.doc().LastSubFile, kSubFileSlots - 1);
    EXPECT_EQ(t.doc().LastNode, kSubFileSlots - 1);
    EXPECT_EQ(t.doc().NodeFiles(kSubFileSlots - 1), "p-" + std::to_string(kSubFileSlots - 1));
    EXPECT_EQ(t.doc().CurFile, "p");
    // The cache is full long before: the main file finds no free slot.
    EXPECT_EQ(t.doc().CacheCount, 100);
    EXPECT_TRUE(GetCache(t.e, dir.path() + "p").empty());
}

TEST(Loader, CacheCapacityKeepsLoadingWithoutCaching) {
    TempDir dir;
    TestEngine t;
    for (int i = 0; i < 103; ++i) {
        // 103 files of the same content under different names, so each needs an entry of its own.
        OpenFile(t.e, dir.Write("f" + std::to_string(i), kPlain));
    }
    EXPECT_TRUE(t.dialogs.messages.empty());
    // The highest index is 100, so there are 101 slots, filled by f0 to f100. The last two files
    // are loaded like the others but not kept.
    EXPECT_EQ(t.doc().CacheCount, 100);
    EXPECT_EQ(t.doc().CurFile, "f102");
    EXPECT_EQ(t.doc().LastNode, 1);
    int reads = t.files.totalReads;
    OpenFile(t.e, dir.path() + "f102");  // not cached: read again
    // Reading f102 again does not push out an older entry: f0 below still comes from the cache.
    EXPECT_EQ(t.files.totalReads, reads + 1);
    OpenFile(t.e, dir.path() + "f0");  // cached
    EXPECT_EQ(t.files.totalReads, reads + 1);
}

// Bytes held by the anchors and their index beyond the records themselves.
size_t AnchorBytes(const DocumentState& d) {
    // Capacity rather than size, since memory set aside but not filled is held as well.
    size_t bytes = d.Anchors.capacity() * sizeof(Anchor);
    for (const Anchor& a : d.Anchors) bytes += a.name.capacity();
    // An estimate for the hash index: a view, a slot number and two pointers for an entry. The key
    // is a view, so the name's characters are not counted again.
    return bytes +
           d.AnchorIndex.size() * (sizeof(std::string_view) + sizeof(size_t) + 2 * sizeof(void*));
}

TEST(Loader, ALongNodeNameIsHeldOnceWhateverRefersToIt) {
    const std::string longName(64 * 1024, 'N');
    std::string text = "x\n\x1f\nFile: l,  Node: Top\ntop\n\x1f\nFile: l,  Node: " + longName +
                       ",  Up: Top\nbody\n";
    text +=
        "\x1f\nTag Table:\nNode: Top\x7f"
        "2\nNode: " +
        longName +
        "\x7f"
        "30\n";
    // With a copy of the 64 KB node name in each anchor, 20000 of them would hold about 1.3 GB, so
    // the bound at the end tells the two designs clearly apart.
    const int refs = 20000;
    for (int i = 0; i < refs; ++i)
        text += "Ref: a" + std::to_string(i) +
                "\x7f"
                "40\n";
    text += "\x1f\nEnd Tag Table\n";
    TempDir dir;
    TestEngine t;
    // The jump below names the file without a folder, so it is looked for in the current one.
    t.doc().CurDir = dir.path();
    dir.Write("l", text);
    // One call does both steps: it loads the file named in parentheses and then follows the anchor
    // to the node that holds it.
    GoToNode(t.e, "(l)a19999", true);
    EXPECT_TRUE(t.dialogs.messages.empty());
    EXPECT_EQ(t.surface.shownNode, longName);
    ASSERT_EQ(t.doc().Anchors.size(), static_cast<size_t>(refs));
    EXPECT_EQ(t.doc().Anchors[0].node, 1);
    // Each anchor holds its own short name and the node's slot, never the node's name.
    EXPECT_LT(AnchorBytes(t.doc()), static_cast<size_t>(refs) * 256);  // a copy would be 64 KB each
}

TEST(Loader, NodesOfOneSubFileShareItsName) {
    TestEngine t;
    OpenFile(t.e, DataDir() + "split.info");
    const DocumentState& d = t.doc();
    // The names must be equal before their addresses can mean anything: nodes 1 and 2 have to lie
    // in the same sub-file.
    ASSERT_EQ(d.NodeFiles(1), d.NodeFiles(2));
    // NodeFiles gives a reference, so equal addresses show one shared string and not two equal
    // copies. It is the entry in SubFiles itself, so changing that entry changes what its nodes
    // report.
    EXPECT_EQ(&d.NodeFiles(1), &d.NodeFiles(2));
    EXPECT_EQ(&d.NodeFiles(0), &d.SubFiles[0]);
}

TEST(Loader, AnchorsFollowTheirNodeThroughASubFileReload) {
    TempDir dir;
    TestEngine t;
    t.doc().CurDir = dir.path();
    dir.Write("s-1", "x\n\x1f\nFile: s,  Node: Top\ntop\n\x1f\nFile: s,  Node: A\na text\n\n");
    dir.Write("s-2", "x\n\x1f\nFile: s,  Node: Pad\np\n\x1f\nFile: s,  Node: B\nb text\n\n");
    std::string main =
        "main\n\x1f\nIndirect:\ns-1: 100\ns-2: 200\n\x1f\nTag Table:\n(Indirect)\n"
        "Node: Top\x7f"
        "102\nNode: A\x7f"
        "130\nRef: InA\x7f"
        "131\n"
        "Node: Pad\x7f"
        "202\nNode: B\x7f"
        "230\nRef: InB\x7f"
        "231\n\x1f\nEnd Tag Table\n";
    dir.Write("s", main);
    GoToNode(t.e, "(s)InB", true);
    EXPECT_EQ(t.surface.shownNode, "B");
    // Slots count on across sub-files: Top and A from the first, Pad and B from the second, so B
    // is 3.
    EXPECT_EQ(t.doc().Anchors[1].node, 3);
    GoToNode(t.e, "(s-2)Pad", true);  // the sub-file as a document of its own: slots 0 and 1
    EXPECT_EQ(t.Names(), (std::vector<std::string>{"Pad", "B"}));
    // Drops whatever the earlier jumps reported, so the checks below see the messages of the next
    // two alone.
    t.dialogs.messages.clear();
    GoToNode(t.e, "InB", true);
    EXPECT_TRUE(t.dialogs.messages.empty());
    // B has moved from slot 3 to slot 1. An anchor that kept its old slot number would point past
    // the end of the table, so the reload has to move it along with its node.
    EXPECT_EQ(t.surface.shownNode, "B");
    GoToNode(t.e, "InA", true);  // its node is no longer in the table
    // The message gives the name that was asked for, the anchor's, and not that of the lost node
    // "A".
    EXPECT_EQ(t.dialogs.messages, std::vector<std::string>{"Node \"InA\" not found."});
}

TEST(Loader, RealDirFileLoadsWithoutMessage) {
    TestEngine t;
    std::string dirFile = "/usr/share/info/dir";
    // The file belongs to the system and may not be installed, so its absence skips the test
    // instead of failing it.
    if (!std::filesystem::exists(dirFile)) GTEST_SKIP() << "no " << dirFile;
    OpenFile(t.e, dirFile);
    EXPECT_TRUE(t.dialogs.messages.empty());
    // An ASSERT, since the name in slot 0 is read next and an empty table has none.
    ASSERT_GE(t.doc().LastNode, 0);
    EXPECT_EQ(t.doc().NodeNames(0), "Top");
}

}  // namespace
}  // namespace quillet
