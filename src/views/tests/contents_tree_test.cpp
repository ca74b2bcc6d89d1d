// SPDX-License-Identifier: GPL-3.0-or-later
#include "views/contents_tree.h"

#include <gtest/gtest.h>

#include <functional>

namespace quillet {
namespace {

// Checks the contents tree that BuildTree makes from a node table by comparing it with indented
// text. Doc fills a document from pairs of node name and Up name, in table order. BuildTree
// returns a flat vector whose entries point to their parent by position, and Show prints what can
// be reached from entry 0.
struct Doc {
    explicit Doc(std::vector<std::pair<std::string, std::string>> nodes,
                 std::string file = "a.info") {
        d->CurFile = std::move(file);
        d->CurDir = "/info/";
        // Holds the last index, not the count: eleven nodes give 10.
        d->LastNode = static_cast<int16_t>(nodes.size() - 1);
        for (size_t i = 0; i < nodes.size(); ++i) {
            d->NodeNames(i) = nodes[i].first;
            d->NodeUps(i) = nodes[i].second;
        }
    }
    // This initializer runs before the constructor's body, which already writes through d.
    std::unique_ptr<DocumentState> d = std::make_unique<DocumentState>();
};

// The tree as text: each entry indented by depth, "text [image] key".
std::string Show(const std::vector<TreeEntry>& t) {
    std::string out;
    std::vector<int> depth(t.size(), 0);
    for (size_t i = 0; i < t.size(); ++i) {
        // Reads the parent's depth in the same pass, so a parent must stand before its children in
        // the vector; otherwise the child's indent is too small.
        if (t[i].parent >= 0) depth[i] = depth[static_cast<size_t>(t[i].parent)] + 1;
    }
    // Children in order: print depth first.
    std::function<void(int)> walk = [&](int e) {
        out += std::string(static_cast<size_t>(depth[static_cast<size_t>(e)] * 2), ' ') +
               t[static_cast<size_t>(e)].text + " [" + t[static_cast<size_t>(e)].image + "] " +
               t[static_cast<size_t>(e)].KeyText() + "\n";
        // Scans the whole vector for each entry, so siblings print in vector order, wherever their
        // own children stand.
        for (size_t c = 0; c < t.size(); ++c) {
            if (t[c].parent == e) walk(static_cast<int>(c));
        }
    };
    walk(0);
    return out;
}

TEST(ContentsTree, OneNodeIsTheRootAlone) {
    Doc doc(std::vector<std::pair<std::string, std::string>>{{"Top", "(dir)"}});
    EXPECT_EQ(Show(BuildTree(*doc.d)), "/info/a.info [file] (a.info)Top\n");
}

TEST(ContentsTree, FoldersGetMainFirst) {
    Doc doc({{"Top", "(dir)"}, {"B", "Top"}, {"C", "B"}, {"D", "B"}});
    // B has children and so becomes a folder, with an added Main entry ahead of them. That entry's
    // key ends in "^", which keeps it distinct from the folder's own key.
    EXPECT_EQ(Show(BuildTree(*doc.d)),
              "/info/a.info [file] (a.info)Top\n"
              "  B [folder] (a.info)B\n"
              "    Main [node] (a.info)B^\n"
              "    C [node] (a.info)C\n"
              "    D [node] (a.info)D\n");
}

TEST(ContentsTree, SplitDocumentKeysUseTheMainFile) {
    Doc doc({{"Top", "(dir)"}, {"B", "Top"}}, "a.info-2");
    doc.d->Indirect = true;
    doc.d->MainFile = "a.info";
    std::vector<TreeEntry> t = BuildTree(*doc.d);
    EXPECT_EQ(t[0].KeyText(), "(a.info)Top");
    EXPECT_EQ(t[0].text, "/info/a.info");
    EXPECT_EQ(t[1].KeyText(), "(a.info)B");
}

TEST(ContentsTree, NodesWhoseParentIsNotThereYetOrNowhere) {
    Doc doc({{"First", "(dir)"},
             {"Child", "Later"},  // its parent comes later in the table
             {"Later", "Top"},
             {"NoUp", ""},
             {"Other", "(dir)"},
             {"Ghost", "Missing"},
             {"UnderFirst", "First"},  // the first node is not called Top
             {"Later", "Top"},         // a second node of an existing key
             {"Self", "Self"},
             {"LoopA", "LoopB"},
             {"LoopB", "LoopA"}});
    // Child hangs under the first Later even though that node follows it in the table; the second
    // Later becomes a plain entry under the root. A missing, empty or self-naming Up also leads to
    // the root, and the loop is cut by placing LoopA there with LoopB below it.
    EXPECT_EQ(Show(BuildTree(*doc.d)),
              "/info/a.info [file] (a.info)Top\n"
              "  Later [folder] (a.info)Later\n"
              "    Main [node] (a.info)Later^\n"
              "    Child [node] (a.info)Child\n"
              "  NoUp [node] (a.info)NoUp\n"
              "  Other [node] (a.info)Other\n"
              "  Ghost [node] (a.info)Ghost\n"
              "  UnderFirst [node] (a.info)UnderFirst\n"
              "  Later [node] (a.info)Later\n"
              "  Self [node] (a.info)Self\n"
              "  LoopA [folder] (a.info)LoopA\n"
              "    Main [node] (a.info)LoopA^\n"
              "    LoopB [node] (a.info)LoopB\n");
}

}  // namespace
}  // namespace quillet
