// SPDX-License-Identifier: GPL-3.0-or-later
// How results read in the Library page's list and status line.
#include "library/result_text.h"

#include <gtest/gtest.h>

namespace quillet {
namespace {

// The snippet as the list draws it (HTML, the hits in bold) and as a screen reader is
// given it (plain text).
TEST(ResultText, SnippetMarkupAndText) {
    struct Case {
        std::string snippet;
        std::vector<std::pair<uint32_t, uint32_t>> ranges;
        std::string markup, text;
    };
    const Case cases[] = {
        {"Red and green lines.",
         {{0, 3}, {8, 13}},
         "<b>Red</b> and <b>green</b> lines.",
         "Red and green lines."},
        {"     does not increase the apparent size",
         {{27, 35}},
         "does not increase the <b>apparent</b> size",
         "does not increase the apparent size"},
        {"a<b> & \"c\"", {{1, 4}}, "a<b>&lt;b&gt;</b> &amp; &quot;c&quot;", "a<b> & \"c\""},
        {"tab\there", {}, "tab here", "tab here"},
        {"line\r\nend\n", {}, "line\r\nend", "line  end"},
        {"  both  ", {{0, 8}}, "<b>both</b>", "both"},  // the blanks around go, the mark stays
        {"short", {{2, 99}}, "sh<b>ort</b>", "short"},  // a range past the end is cut
        {"short", {{3, 1}, {4, 4}}, "short", "short"},  // empty or reversed ranges mark nothing
        {"overlap", {{0, 4}, {2, 6}}, "<b>over</b><b>la</b>p", "overlap"},
        {"", {{0, 1}}, "", ""},
        {" \t\n", {}, "", ""},
    };
    for (const Case& c : cases) {
        SearchHit h;
        h.snippet = c.snippet;
        h.ranges = c.ranges;
        EXPECT_EQ(SnippetMarkup(h), c.markup) << c.snippet;
        EXPECT_EQ(SnippetText(h), c.text) << c.snippet;
    }
}

TEST(ResultText, TitlesKindsAndStatus) {
    SearchHit h;
    h.manual = "coreutils";
    h.node = "du invocation";
    EXPECT_EQ(ResultTitle(h), "coreutils \u203a du invocation");
    h.node = "caf\xe9";  // a node name in ISO-8859-1
    EXPECT_EQ(ResultTitle(h), "coreutils \u203a caf\u00e9");
    EXPECT_STREQ(KindCaption(HitKind::Index), "index entry");
    EXPECT_STREQ(KindCaption(HitKind::Node), "node");
    EXPECT_STREQ(KindCaption(HitKind::Text), "text");

    EXPECT_EQ(LibraryStatus({23, 4567, 0, 0, {}, 0, {}}, false, {}),
              "23 manuals, 4567 nodes indexed");
    EXPECT_EQ(LibraryStatus({1, 1, 2, 0, {}, 0, {}}, false, {}),
              "1 manual, 1 node indexed; 2 manuals could not be read");
    EXPECT_EQ(LibraryStatus({3, 40, 1, 0, {}, 0, {}}, true, {5, 23}),
              "Indexing manuals: 5 of 23 (3 manuals, 40 nodes so far); 1 manual could not be read");
    // Man pages are counted apart from the manuals' nodes.
    EXPECT_STREQ(KindCaption(HitKind::Man), "man page");
    LibraryCounts pages;
    pages.manuals = 2;
    pages.nodes = 30;
    pages.pages = 21000;
    EXPECT_EQ(LibraryStatus(pages, false, {}), "2 manuals, 30 nodes, 21000 man pages indexed");
    pages.pages = 1;
    EXPECT_EQ(LibraryStatus(pages, true, {3, 9}),
              "Indexing manuals: 3 of 9 (2 manuals, 30 nodes, 1 man page so far)");
}

}  // namespace
}  // namespace quillet
