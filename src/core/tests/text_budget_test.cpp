// SPDX-License-Identifier: GPL-3.0-or-later
// The open documents' sub-file texts past their memory bound: which are let go (the least
// recently used of the documents behind, never the front one's), and how a document reads
// them again: the same nodes as before, or the document anew when a file changed.
#include "core/text_budget.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <utime.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "core/node_jump.h"
#include "nav/reading_order.h"
#include "support/test_engine.h"

namespace quillet {
namespace {

using testing::DataDir;
using testing::TempDir;
using testing::TestEngine;

std::string ReadAll(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    std::ostringstream s;
    s << f.rdbuf();
    return s.str();
}

// makeinfo's split fixture (seven sub-files) copied into a folder of its own, `name`.
std::string CopySplit(const TempDir& dir, const std::string& name) {
    const std::string to = dir.path() + name + "/";
    std::filesystem::create_directories(to);
    for (const char* f : {"split.info", "split.info-1", "split.info-2", "split.info-3",
                          "split.info-4", "split.info-5", "split.info-6", "split.info-7"})
        std::filesystem::copy_file(DataDir() + f, to + f);
    return to;
}

// A document shown at `node`, every sub-file read.
struct Open {
    Open(const std::string& folder, const std::string& node) {
        t.doc().CurDir = folder;
        EXPECT_TRUE(GoToNode(t.e, "(split.info)" + node, true));
    }
    size_t Held() const {
        size_t n = 0;
        for (int32_t i = 0; i <= t.e.doc->LastSubFile; ++i) n += SubFileText(*t.e.doc, i).size();
        return n;
    }
    TestEngine t;
};

TEST(TextBudget, TheLeastRecentlyUsedDocumentsBehindLetGoFirstAndTheFrontOneNever) {
    TempDir dir;
    Open a(CopySplit(dir, "a"), "Section 4.2");
    Open b(CopySplit(dir, "b"), "Top");
    Open c(CopySplit(dir, "c"), "Chapter 6");
    const size_t whole = a.Held();
    ASSERT_EQ(a.t.doc().LastSubFile, 6);
    ASSERT_GT(whole, 0u);
    const std::vector<Engine*> all{&a.t.e, &b.t.e, &c.t.e};

    // a was used before b, c is in front; room for two documents and a's shown text.
    const size_t shownText = a.t.doc().FileText.size();
    TextBudget budget(2 * whole + shownText);
    budget.Account(a.t.e, false);
    budget.Account(b.t.e, false);
    budget.Account(c.t.e, true);
    EXPECT_EQ(budget.Held(), 3 * whole);
    EXPECT_EQ(budget.Trim(all, &c.t.e), 6u);
    EXPECT_EQ(budget.Held(), 2 * whole + shownText);
    // a keeps only the text of the node it shows, the last it used; b and c keep theirs.
    EXPECT_EQ(a.Held(), shownText);
    EXPECT_EQ(a.t.doc().Released.size(), 6u);
    EXPECT_EQ(a.t.doc().Released.count(3), 0u);  // split.info-4, Section 4.2's
    EXPECT_EQ(b.Held(), whole);
    EXPECT_EQ(c.Held(), whole);
    // Nor is a text in the cache left behind to hold the memory.
    for (int i = 0; i <= a.t.doc().CacheCount; ++i) {
        const std::string& name = a.t.doc().CacheNames[static_cast<size_t>(i)];
        EXPECT_TRUE(name.empty() || name.find("split.info-") == std::string::npos ||
                    name == a.t.doc().SubFilePaths[3])
            << name;
    }

    // Nothing of the front document goes, however small the bound.
    budget.SetBound(0);
    budget.Trim(all, &c.t.e);
    EXPECT_EQ(a.Held(), 0u);
    EXPECT_EQ(b.Held(), 0u);
    EXPECT_EQ(c.Held(), whole);
    EXPECT_EQ(budget.Held(), whole);

    // A document read anew counts again; a closed one no longer does.
    budget.Forget(c.t.doc());
    EXPECT_EQ(budget.Held(), 0u);
}

TEST(TextBudget, ADocumentStillBeingReadKeepsItsTexts) {
    TempDir dir;
    Open a(CopySplit(dir, "a"), "Top");
    Open b(CopySplit(dir, "b"), "Top");
    TextBudget budget(0);
    budget.Account(a.t.e, false);
    budget.Account(b.t.e, true);
    a.t.doc().Deferred = true;  // its node table still in the making
    EXPECT_EQ(budget.Trim({&a.t.e, &b.t.e}, &b.t.e), 0u);
    EXPECT_EQ(a.Held(), b.Held());
}

TEST(TextBudget, TextsLetGoAreReadAgainAndShowTheSameNodes) {
    TempDir dir;
    Open a(CopySplit(dir, "a"), "Section 4.2");
    DocumentState& d = a.t.doc();
    const std::string shown = d.NodeText;
    const int lastNode = d.LastNode;
    std::vector<std::string> texts;
    for (int i = 0; i <= d.LastNode; ++i) texts.push_back(NodeTextOf(a.t.e, i).value_or("none"));
    TextBudget budget(0);
    budget.Account(a.t.e, false);
    Open front(CopySplit(dir, "b"), "Top");
    ASSERT_EQ(budget.Trim({&a.t.e, &front.t.e}, &front.t.e), 7u);
    ASSERT_EQ(a.Held(), 0u);

    // Each node's text, read through whichever path asks: the node table is the same one.
    for (int i = 0; i <= d.LastNode; ++i)
        EXPECT_EQ(NodeTextOf(a.t.e, i).value_or("none"), texts[static_cast<size_t>(i)]) << i;
    EXPECT_TRUE(d.Released.empty());
    EXPECT_EQ(a.Held(), front.Held());
    budget.Account(a.t.e, false);
    budget.Trim({&a.t.e, &front.t.e}, &front.t.e);
    ASSERT_EQ(a.Held(), 0u);
    // Showing a node.
    ASSERT_TRUE(GoToNode(a.t.e, "Section 2.1", true));
    ASSERT_TRUE(GoToNode(a.t.e, "Section 4.2", true));
    EXPECT_EQ(d.NodeText, shown);
    EXPECT_EQ(d.LastNode, lastNode);
    EXPECT_TRUE(a.t.dialogs.messages.empty());
}

// Sets a file's modification time back to what it was.
void PutTimeBack(const std::string& path, const struct stat& was) {
    struct utimbuf times {};
    times.actime = was.st_atime;
    times.modtime = was.st_mtime;
    ASSERT_EQ(::utime(path.c_str(), &times), 0);
}

TEST(TextBudget, AFileChangedAfterItsTextWentReadsTheDocumentAnew) {
    struct Case {
        const char* what;
        bool sameSize;  // the bytes before the node move while the file keeps its size
    };
    for (const Case& k : {Case{"a line added", false}, Case{"same size, time put back", true}}) {
        TempDir dir;
        const std::string folder = CopySplit(dir, "a");
        Open a(folder, "Section 4.2");
        TextBudget budget(0);
        budget.Account(a.t.e, false);
        Open front(CopySplit(dir, "b"), "Top");
        ASSERT_GT(budget.Trim({&a.t.e, &front.t.e}, &front.t.e), 0u);

        // split.info-4 holds Section 3.3, Chapter 4, then Section 4.2: Chapter 4 loses
        // its heading's underline and Section 4.2 gains a line.
        const std::string sub = folder + "split.info-4";
        struct stat was {};
        ASSERT_EQ(::stat(sub.c_str(), &was), 0);
        std::string text = ReadAll(sub);
        const std::string line = "A line written since.\n";
        size_t at = text.find("Node: Section 4.2");
        at = text.find("\n\n", at) + 2;
        text.insert(at, line);
        if (k.sameSize) {
            size_t under = text.find("=========", text.find("Node: Chapter 4"));
            text.erase(under, line.size());
        }
        std::ofstream(sub, std::ios::binary | std::ios::trunc) << text;
        if (k.sameSize) PutTimeBack(sub, was);

        ASSERT_TRUE(GoToNode(a.t.e, "Section 4.2", true)) << k.what;
        Open fresh(folder, "Section 4.2");
        EXPECT_EQ(a.t.doc().NodeText, fresh.t.doc().NodeText) << k.what;
        EXPECT_NE(a.t.doc().NodeText.find(line), std::string::npos) << k.what;
        EXPECT_TRUE(a.t.doc().Released.empty()) << k.what;
        EXPECT_EQ(a.Held(), fresh.Held()) << k.what;
        EXPECT_TRUE(a.t.dialogs.messages.empty()) << k.what;
    }
}

TEST(TextBudget, TheBoundComesFromTheEnvironmentWhenItReads) {
    const char* was = std::getenv("QUILLET_TEXT_BOUND");
    const std::string kept = was ? was : "";
    ::unsetenv("QUILLET_TEXT_BOUND");
    const size_t machine = TextBudget::DefaultBound();
    EXPECT_GT(machine, 0u);
    EXPECT_LE(machine, size_t(1) << 30);
    struct Case {
        const char* set;
        size_t bound;
    };
    for (const Case& k :
         {Case{"3000", 3000}, Case{"64K", 65536}, Case{"2m", size_t(2) << 20},
          Case{"4G", size_t(4) << 30}, Case{"0", 0}, Case{"", machine}, Case{"12x", machine},
          Case{"-5", machine}, Case{"M", machine}, Case{"99999999999999999999", machine}}) {
        ::setenv("QUILLET_TEXT_BOUND", k.set, 1);
        EXPECT_EQ(TextBudget::DefaultBound(), k.bound) << k.set;
    }
    if (was)
        ::setenv("QUILLET_TEXT_BOUND", kept.c_str(), 1);
    else
        ::unsetenv("QUILLET_TEXT_BOUND");
}

}  // namespace
}  // namespace quillet
