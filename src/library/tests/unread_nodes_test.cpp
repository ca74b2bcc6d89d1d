// SPDX-License-Identifier: GPL-3.0-or-later
// Nodes of a readable manual that are not indexed are never dropped in silence: the
// update and the counts name them (or the manual) until the manual is mended.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "core/document_state.h"
#include "library/result_text.h"
#include "library_fixture.h"

namespace quillet {
namespace {

using testing::Shelf;

// A split manual of more sub-files than the reader holds (10,000): the nodes of the
// last one are never seen, and the manual is told as indexed in part, not as read.
TEST(UnreadNodes, AManualPastTheReadersTablesIsToldAsIndexedInPart) {
    Shelf s(1);
    constexpr int kSubFiles = kSubFileSlots + 1;
    std::string indirect = "This is many.info.\n\x1f\nIndirect:\n";
    for (int i = 1; i <= kSubFiles; ++i) {
        const std::string n = std::to_string(i);
        indirect += "many.info-" + n + ": " + n + "\n";
        s.Put(0, "many.info-" + n,
              "This is many.info-" + n + ".\n\x1f\nFile: many.info,  Node: N" + n +
                  ",  Up: Top\n\nThe plover " + (i == kSubFiles ? "last" : "p" + n) + ".\n");
    }
    s.Put(0, "many.info", indirect + "\x1f\n");
    s.PutManual(0, "whole", {{"Top", "A whole avocet.\n"}});
    auto lib = s.Open();
    UpdateReport r = lib->Update();
    EXPECT_TRUE(r.error.empty()) << r.error;
    EXPECT_EQ(r.indexed, 2);
    EXPECT_EQ(r.skipped, 0);
    EXPECT_EQ(r.partial, std::vector<std::string>{"many"});
    EXPECT_TRUE(r.unread.empty());
    EXPECT_EQ(lib->Search("p9999", 50, false).size(), 1u);
    EXPECT_TRUE(lib->Search("last", 50, false).empty());

    // Told whenever the library is looked at, not only by the update that met it.
    r = lib->Update();
    EXPECT_EQ(r.indexed, 0);
    EXPECT_TRUE(r.partial.empty());
    LibraryCounts c = lib->Counts();
    EXPECT_EQ(c.partial, 1);
    EXPECT_EQ(LibraryStatus(c, false, {}),
              "2 manuals, 10001 nodes indexed; 1 manual indexed in part (too many nodes or "
              "sub-files): many");

    // Within the tables again, it is read whole and nothing is told.
    s.Put(0, "many.info", "This is many.info.\n\x1f\nIndirect:\nmany.info-1: 1\n\x1f\n");
    testing::Touch(s.folders()[0] + "many.info", 3);
    r = lib->Update();
    EXPECT_TRUE(r.partial.empty());
    c = lib->Counts();
    EXPECT_EQ(c.partial, 0);
    EXPECT_TRUE(c.firstPartial.empty());
    EXPECT_EQ(LibraryStatus(c, false, {}), "2 manuals, 2 nodes indexed");
}

TEST(UnreadNodes, StatusNamesTheFirstAndCountsTheRest) {
    LibraryCounts c{4, 100, 0, 1, {{"gawk", "Getting Started"}}, 0, {}};
    EXPECT_EQ(LibraryStatus(c, false, {}),
              "4 manuals, 100 nodes indexed; 1 node could not be read: (gawk)Getting Started");
    // Names in ISO-8859-1 are decoded; past three, the rest are counted.
    c = {4, 100, 1, 5, {{"caf\xe9", "N\xe9"}, {"b", "n"}, {"b", "o"}}, 4, {"x", "y", "z"}};
    EXPECT_EQ(LibraryStatus(c, false, {}),
              "4 manuals, 100 nodes indexed; 1 manual could not be read; 5 nodes could not be "
              "read: (caf\u00e9)N\u00e9, (b)n, (b)o and 2 more; 4 manuals indexed in part (too "
              "many nodes or sub-files): x, y, z and 1 more");
}

}  // namespace
}  // namespace quillet
