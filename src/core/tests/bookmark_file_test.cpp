// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/bookmark_file.h"

#include <gtest/gtest.h>

namespace quillet {
namespace {

// Checks the text form of a bookmark list from both sides: what FormatBookmarks writes must come
// back equal and in order from ParseBookmarks, and damaged text must give no list at all.
// ParseBookmarks answers with an optional, so a refused file and a file with no bookmarks stay
// apart. The limits on count and size refuse the whole file too, instead of cutting the list
// short.
TEST(BookmarkFile, RoundTripKeepsOrderAndOddValues) {
    std::vector<Bookmark> marks = {
        {"du: disk usage", false, "coreutils", "du invocation", 12},
        {"back\\slash\nand feed", true, "/tmp/my docs/x.info.gz", "", 1},
        {"", false, "dir", "Top", 400},
    };
    std::string text = FormatBookmarks(marks);
    EXPECT_EQ(text.substr(0, text.find('\n')), "Quillet bookmarks 1");
    std::optional<std::vector<Bookmark>> back = ParseBookmarks(text);
    ASSERT_TRUE(back);
    EXPECT_EQ(*back, marks);
    // An empty list must come back as a present but empty vector; a refusal would compare unequal
    // to it.
    EXPECT_EQ(ParseBookmarks(FormatBookmarks({})), std::vector<Bookmark>{});
    // Keys of a later version are skipped; a missing line is the node's first.
    back = ParseBookmarks("Quillet bookmarks 1\nbookmark\nmanual sed\ncolour red\nend\n");
    ASSERT_TRUE(back);
    ASSERT_EQ(back->size(), 1u);
    EXPECT_EQ((*back)[0].line, 1);
}

TEST(BookmarkFile, AnythingElseIsRefusedWhole) {
    const std::string ok = "Quillet bookmarks 1\nbookmark\nmanual sed\nend\n";
    for (const std::string& bad : {
             std::string(),
             std::string("Quillet session 1\n"),
             ok.substr(0, ok.size() - 1),                                 // cut short
             std::string("Quillet bookmarks 1\nbookmark\nmanual sed\n"),  // no end
             std::string("Quillet bookmarks 1\nbookmark\nend\n"),         // no place
             std::string("Quillet bookmarks 1\nbookmark\nmanual a\nline 0\nend\n"),
             std::string("Quillet bookmarks 1\nbookmark\nmanual a\nline 9x\nend\n"),
             std::string("Quillet bookmarks 1\nbookmark\nmanual a\\q\nend\n"),
             std::string("Quillet bookmarks 1\nbookmark\nbookmark\nmanual a\nend\n"),
         }) {
        EXPECT_FALSE(ParseBookmarks(bad).has_value()) << bad;
    }
    // Over the limits: never read as fewer bookmarks than the file holds.
    std::string many = "Quillet bookmarks 1\n";
    // The bound is inclusive, so this writes kBookmarkLimit + 1 complete bookmarks.
    for (size_t i = 0; i <= kBookmarkLimit; ++i) many += "bookmark\nmanual sed\nend\n";
    EXPECT_FALSE(ParseBookmarks(many).has_value());
    // The filler alone is as long as the limit, so the text is over it whatever the rest adds.
    std::string large = ok + "x " + std::string(kBookmarkFileLimit, 'x') + "\n";
    EXPECT_FALSE(ParseBookmarks(large).has_value());
}

}  // namespace
}  // namespace quillet
