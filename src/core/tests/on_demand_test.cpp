// SPDX-License-Identifier: GPL-3.0-or-later
// A split document read as its nodes ask: the node's own sub-file only, the same node
// shown as after reading them all, and the same node table and messages once the rest is
// read.
#include <gtest/gtest.h>

#include <functional>
#include <set>

#include "core/file_cache.h"
#include "core/info_loader.h"
#include "core/info_path.h"
#include "core/node_jump.h"
#include "support/hostile_files.h"
#include "support/test_engine.h"

namespace quillet {
namespace {

using testing::TempDir;
using testing::TestEngine;

constexpr int kSubFiles = 10;
constexpr int kNodesEach = 3;

// A split document as makeinfo writes one: sub-files s-0 to s-9, three nodes each ("N4-1"
// is the second node of s-4), an anchor "A4" in each, and a main file whose indirect
// table gives each sub-file's offset and whose tag table gives each node's and anchor's.
struct Document {
    std::vector<std::string> entries;  // the indirect table's lines
    std::vector<std::string> texts;    // each sub-file's text
    std::vector<std::string> tags;     // the tag table's lines
    std::string tagTableHead = "\x1f\nTag Table:\n(Indirect)\n";

    Document() {
        int64_t whole = 0;
        for (int i = 0; i < kSubFiles; ++i) {
            std::string text = "This is s, produced by hand.\n\n";
            whole += 100;
            entries.push_back("s-" + std::to_string(i) + ": " + std::to_string(whole));
            for (int k = 0; k < kNodesEach; ++k) {
                const std::string name = "N" + std::to_string(i) + "-" + std::to_string(k);
                tags.push_back("Node: " + name + "\x7f" + std::to_string(whole + 31 + text.size()));
                text += "\x1f\nFile: s,  Node: " + name + ",  Up: Top\n\nbody of " + name + "\n";
                if (k == 1) {
                    tags.push_back("Ref: A" + std::to_string(i) + "\x7f" +
                                   std::to_string(whole + 31 + text.size()));
                    text += "anchored line\n";
                }
            }
            text += "\x1f\nLocal Variables:\ncoding: utf-8\nEnd:\n";
            whole += static_cast<int64_t>(text.size());
            texts.push_back(text);
        }
    }
    std::string Main() const {
        std::string m = "This is s.\n\n\x1f\nIndirect:\n";
        for (const std::string& e : entries) m += e + "\n";
        m += tagTableHead;
        for (const std::string& t : tags) m += t + "\n";
        return m + "\x1f\nEnd Tag Table\n";
    }
    // Writes the files into dir; a sub-file whose text is "missing" is not written.
    std::string Write(const TempDir& dir) const {
        for (size_t i = 0; i < texts.size(); ++i) {
            if (texts[i] != "missing") dir.Write("s-" + std::to_string(i), texts[i]);
        }
        return dir.Write("s", Main());
    }
};

// A header the loader cannot read, before the sub-file's trailer.
void Break(std::string& text) {
    text.insert(text.find("\x1f\nLocal Variables"), "\x1f\nFile: s,  Node: Bad,  broken\n\n");
}

// Everything a load leaves that a reader of the node table could see.
std::string Table(const DocumentState& d, const std::vector<std::string>& messages) {
    std::string out;
    for (const std::string& m : messages) out += "message " + m + "\n";
    for (int i = 0; i <= d.LastNode; ++i) {
        out += d.NodeNames(i) + "|" + std::to_string(d.NodePos(i)) + "|" + d.NodeUps(i) + "|" +
               d.NodeFiles(i) + "\n";
    }
    for (const Anchor& a : d.Anchors)
        out += "anchor " + a.name + " " + std::to_string(a.node) + " " +
               std::to_string(a.distance) + "\n";
    for (int32_t i = 0; i <= d.LastSubFile; ++i)
        out += "sub " + d.SubFiles[static_cast<size_t>(i)] + "\n";
    return out;
}

// The sub-files read, by name.
std::set<std::string> SubFilesRead(const TestEngine& t, const std::string& dir) {
    std::set<std::string> out;
    for (const auto& [name, count] : t.files.reads) {
        if (name.rfind(dir + "s-", 0) == 0 && count > 0) out.insert(name.substr(dir.size()));
    }
    return out;
}

TEST(OnDemand, ANodeNeedsOnlyItsSubFileAndTheRestLoadsAsAWholeLoadDoes) {
    const std::set<std::string> all = {"s-0", "s-1", "s-2", "s-3", "s-4",
                                       "s-5", "s-6", "s-7", "s-8", "s-9"};
    struct Case {
        const char* what;
        std::function<void(Document&)> vary;
        const char* node;
        std::set<std::string> read;  // before the rest is asked for
    } cases[] = {
        {"a node", [](Document&) {}, "N6-2", {"s-6"}},
        {"the first sub-file's first node", [](Document&) {}, "N0-0", {"s-0"}},
        {"the last sub-file's last node", [](Document&) {}, "N9-2", {"s-9"}},
        {"an anchor", [](Document&) {}, "A4", {"s-4"}},
        {"gzipped",
         [](Document& d) { d.texts[7] = testing::Gzip(d.texts[7], 6); },
         "N7-0",
         {"s-7"}},
        {"CR LF",
         [](Document& d) {
             std::string crlf;
             for (char c : d.texts[3]) crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
             d.texts[3] = crlf;
         },
         "N3-1",
         {"s-3"}},
        // Another sub-file missing or malformed: the node is shown, and the full load
        // tells of it once the rest is read.
        {"a later sub-file missing", [](Document& d) { d.texts[8] = "missing"; }, "N2-0", {"s-2"}},
        {"a later sub-file malformed", [](Document& d) { Break(d.texts[5]); }, "N1-1", {"s-1"}},
        // What the hints cannot serve is a whole load, at once.
        {"a tag table that lies",
         [](Document& d) {
             for (std::string& t : d.tags) {
                 if (t.rfind("Node: N6-2\x7f", 0) == 0)
                     t = "Node: N6-2\x7f"
                         "150";
             }
         },
         "N6-2", all},
        {"no entry for the node",
         [](Document& d) {
             for (std::string& t : d.tags) {
                 if (t.rfind("Node: N1-0\x7f", 0) == 0)
                     t = "Node: Elsewhere\x7f"
                         "400";
             }
         },
         "N1-0", all},
        {"no tag table",
         [](Document& d) {
             d.tags.clear();
             d.tagTableHead.clear();
         },
         "N4-0", all},
        {"an indirect table without offsets", [](Document& d) { d.entries[4] = "s-4:"; }, "N2-2",
         all},
        {"the node's own sub-file missing",
         [](Document& d) { d.texts[4] = "missing"; },
         "N4-0",
         {"s-0", "s-1", "s-2", "s-3", "s-4"}},
        {"the node's own sub-file malformed",
         [](Document& d) { Break(d.texts[3]); },
         "N3-0",
         {"s-0", "s-1", "s-2", "s-3"}},
        {"a node that is nowhere", [](Document&) {}, "Nowhere", all},
    };
    for (const Case& c : cases) {
        Document doc;
        c.vary(doc);
        TempDir dir;
        const std::string main = doc.Write(dir);

        TestEngine whole;
        whole.doc().CurDir = dir.path();
        GoToNode(whole.e, "(s)" + std::string(c.node), true);

        TestEngine asked;
        asked.e.subFilesOnDemand = true;
        asked.doc().CurDir = dir.path();
        GoToNode(asked.e, "(s)" + std::string(c.node), true);
        EXPECT_EQ(SubFilesRead(asked, dir.path()), c.read) << c.what;
        EXPECT_EQ(asked.view.Text(), whole.view.Text()) << c.what;
        EXPECT_EQ(asked.view.SelStart(), whole.view.SelStart()) << c.what;
        EXPECT_EQ(asked.Caption(), whole.Caption()) << c.what;
        EXPECT_FALSE(asked.surface.loading) << c.what;
        if (c.read == all || c.read.size() > 1) {
            EXPECT_EQ(asked.dialogs.messages, whole.dialogs.messages) << c.what;
        } else {
            EXPECT_TRUE(asked.dialogs.messages.empty()) << c.what;
        }

        // The rest, read when the whole node table is needed, gives the whole load's table
        // and messages; the node shown stays.
        const std::string shown = asked.view.Text();
        FinishLoad(asked.e);
        EXPECT_FALSE(asked.doc().Deferred) << c.what;
        EXPECT_EQ(Table(asked.doc(), asked.dialogs.messages),
                  Table(whole.doc(), whole.dialogs.messages))
            << c.what;
        EXPECT_EQ(asked.view.Text(), shown) << c.what;
        // No sub-file is read twice (one that is not there is looked for again).
        for (const auto& [name, count] : asked.files.reads) {
            if (IsRegularFile(name)) {
                EXPECT_LE(count, 1) << c.what << name;
            }
        }
    }
}

// After the first node, the next ones come from their own sub-files too, and the
// commands that need every node read the rest first.
TEST(OnDemand, LaterJumpsReadTheirSubFilesAndTheRestComesWhenNeeded) {
    Document doc;
    TempDir dir;
    doc.Write(dir);
    TestEngine t;
    t.e.subFilesOnDemand = true;
    t.doc().CurDir = dir.path();
    ASSERT_TRUE(GoToNode(t.e, "(s)N2-0", true));
    ASSERT_TRUE(GoToNode(t.e, "N8-1", true));  // a reference within the document
    ASSERT_TRUE(GoToNode(t.e, "N2-2", true));  // back in a sub-file read before
    EXPECT_EQ(SubFilesRead(t, dir.path()), (std::set<std::string>{"s-2", "s-8"}));
    EXPECT_EQ(t.Caption(), "Quillet - N2-2");
    EXPECT_TRUE(t.doc().Deferred);
    // A name the tag table does not know is looked for in them all.
    EXPECT_FALSE(GoToNode(t.e, "Top", true));
    EXPECT_FALSE(t.doc().Deferred);
    EXPECT_EQ(t.dialogs.messages, std::vector<std::string>{"Node \"Top\" not found."});
    EXPECT_EQ(t.doc().LastNode, kSubFiles * kNodesEach - 1);
    EXPECT_EQ(t.Caption(), "Quillet - N2-2");
}

}  // namespace
}  // namespace quillet
