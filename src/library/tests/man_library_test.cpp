// SPDX-License-Identifier: GPL-3.0-or-later
// Man pages in the library beside the Info manuals: found by their names first, by their
// sections' text, filtered, and kept up to date with their files.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <fstream>

#include "library_fixture.h"
#include "man/man_formatter.h"
#include "support/temp_dir.h"

namespace quillet {
namespace {

using testing::IndexBody;
using testing::PageSource;
using testing::PutPage;
using testing::Shelf;
using testing::TempDir;

std::string Where(const SearchHit& h) { return h.manual + "/" + h.node + " " + KindName(h.kind); }

std::vector<std::string> Places(Library& l, const std::string& query) {
    std::vector<std::string> out;
    for (const SearchHit& h : l.Search(query, 50, false)) out.push_back(Where(h));
    return out;
}

// An Info manual "tools" with an index entry "sort"; man pages sort(1), sort(8) and
// sort(3) (listed out of man's section order), tools(1), an alias of sort(1), an empty
// page that cannot be formatted, and a later folder whose sort(1) is hidden by the first.
class ManLibrary : public ::testing::Test {
  protected:
    void SetUp() override {
        shelf_.PutManual(0, "tools",
                         {{"Top", "Tools.\n"},
                          {"sort invocation", "Sort the lines of a file.\n"},
                          {"Index", IndexBody({{"sort", "sort invocation", 1}})}});
        const std::string first = man_.path() + "first/", later = man_.path() + "later/";
        sort1_ = PutPage(first, "sort", "1",
                         PageSource("SORT", "1", "sort \\- sort lines of text files",
                                    {{"DESCRIPTION",
                                      "Write sorted concatenation of all FILE(s) to standard "
                                      "output."},
                                     {"SEE ALSO", "The full documentation is kept elsewhere."}}));
        PutPage(first, "sort", "8",
                PageSource("SORT", "8", "sort \\- the administrator's sort", {}));
        PutPage(first, "sort", "3",
                PageSource("SORT", "3", "sort \\- a library call that sorts", {}));
        PutPage(first, "tools", "1",
                PageSource("TOOLS", "1", "tools \\- a page named as a manual",
                           {{"DESCRIPTION", "Nothing but a name."}}));
        PutPage(first, "empty", "1", "");
        EXPECT_EQ(::symlink("sort.1", (first + "man1/ordering.1").c_str()), 0);
        PutPage(
            later, "sort", "1",
            PageSource("SORT", "1", "sort \\- hidden", {{"DESCRIPTION", "A shadowed xylograph."}}));
        library_ = shelf_.Open();
        library_->SetManFolders({first, later});
        UpdateReport r = library_->Update();
        ASSERT_TRUE(r.error.empty()) << r.error;
        ASSERT_EQ(r.total, 6);  // one manual, five pages
        ASSERT_EQ(r.indexed, 5);
        ASSERT_EQ(r.skipped, 1);
    }
    Shelf shelf_;
    TempDir man_;
    std::string sort1_;
    std::unique_ptr<Library> library_;
};

TEST_F(ManLibrary, APageNamedByTheQueryComesFirstInMansSectionOrder) {
    std::vector<SearchHit> hits = library_->Search("sort", 50, false);
    ASSERT_GE(hits.size(), 4u);
    EXPECT_EQ(Where(hits[0]), "sort(1)/NAME man");
    EXPECT_EQ(Where(hits[1]), "sort(8)/NAME man");
    EXPECT_EQ(Where(hits[2]), "sort(3)/NAME man");
    EXPECT_EQ(Where(hits[3]), "tools/sort invocation index");
    // The NAME line is the result's line, the page's file where it opens.
    EXPECT_EQ(hits[0].snippet, "sort - sort lines of text files");
    EXPECT_EQ(hits[0].file, sort1_);
    // Case aside, as for index entries; a prefix query asks for no name.
    EXPECT_EQ(Where(library_->Search("SORT", 1, false).at(0)), "sort(1)/NAME man");
    EXPECT_NE(Where(library_->Search("sor*", 1, false).at(0)), "sort(1)/NAME man");
}

TEST_F(ManLibrary, SectionsAreSearchedAsText) {
    std::vector<SearchHit> hits = library_->Search("concatenation", 50, false);
    ASSERT_EQ(hits.size(), 1u);
    EXPECT_EQ(Where(hits[0]), "sort(1)/DESCRIPTION man");
    EXPECT_GT(hits[0].line, 1);  // below the section's heading
    EXPECT_NE(hits[0].snippet.find("concatenation"), std::string::npos);
    // A section's heading is no node name: "description" is in every page, not a hit on each.
    for (const SearchHit& h : library_->Search("description", 50, false))
        EXPECT_NE(h.kind, HitKind::Node) << Where(h);
    // The page hidden by the first folder's, the alias and the footer are not indexed.
    EXPECT_TRUE(library_->Search("xylograph", 50, false).empty());
    EXPECT_TRUE(library_->Search("ordering", 50, false).empty());
    EXPECT_TRUE(library_->Search("\"Tests\" 2026", 50, false).empty());
}

TEST_F(ManLibrary, TheManualsNodesComeBeforePagesFoundByTheirWords) {
    // sort(1)'s NAME line holds both words in its title, the manual's node in its text.
    const std::vector<std::string> got = Places(*library_, "lines file");
    ASSERT_GE(got.size(), 2u);
    EXPECT_EQ(got[0], "tools/sort invocation text");
    EXPECT_NE(std::find(got.begin(), got.end(), "sort(1)/NAME man"), got.end());
}

// The manuals rank by their own statistics whatever pages are indexed: "common" is rare
// among the manuals' nodes (so a node holding it often ranks first) but in every page,
// which ranked beside the manuals would make it the weaker word and put "Often rare" first.
TEST(ManLibraryRanking, PagesWordsDoNotWeighOnTheManualsRanking) {
    Shelf shelf;
    shelf.PutManual(0, "words",
                    {{"Top", "Words.\n"},
                     {"Often common", "rare common common common\n"},
                     {"Often rare", "rare rare rare common\n"},
                     {"One", "rare\n"},
                     {"Two", "rare\n"},
                     {"Three", "rare\n"}});
    TempDir man;
    for (int i = 0; i < 12; ++i) {
        const std::string name = "page" + std::to_string(i);
        PutPage(man.path(), name, "1",
                PageSource(name, "1", name + " \\- a page",
                           {{"DESCRIPTION", "A common word, common again."}}));
    }
    std::unique_ptr<Library> library = shelf.Open();
    library->SetManFolders({man.path()});
    UpdateReport r = library->Update();
    ASSERT_TRUE(r.error.empty()) << r.error;
    ASSERT_EQ(r.indexed, 13);
    const std::vector<std::string> got = Places(*library, "rare common");
    ASSERT_GE(got.size(), 2u);
    EXPECT_EQ(got[0], "words/Often common text") << ::testing::PrintToString(got);
    EXPECT_EQ(got[1], "words/Often rare text");
    // The pages are found in their own table.
    const std::vector<std::string> pages = Places(*library, "kind:man common again");
    EXPECT_EQ(pages.size(), 12u);
    for (const std::string& p : pages)
        EXPECT_NE(p.find("/DESCRIPTION man"), std::string::npos) << p;
}

TEST_F(ManLibrary, FiltersAndManualNames) {
    const std::vector<std::string> pages = Places(*library_, "kind:man sort");
    ASSERT_GE(pages.size(), 3u);  // the three names, and "sorted" in sort(1)
    for (const std::string& p : pages) EXPECT_NE(p.find(" man"), std::string::npos) << p;
    EXPECT_EQ(Places(*library_, "man:sort"), pages);
    for (const std::string& p : Places(*library_, "kind:index,node,text sort"))
        EXPECT_EQ(p.find(" man"), std::string::npos) << p;
    EXPECT_EQ(Places(*library_, "manual:sort(1) output"),
              std::vector<std::string>{"sort(1)/DESCRIPTION man"});
    // A page's name is not a manual's: "tools sort" prefers the manual tools, and a page
    // named as the query only when the query is its name alone.
    EXPECT_EQ(Places(*library_, "tools sort").at(0), "tools/sort invocation index");
    EXPECT_EQ(Places(*library_, "tools").at(0), "tools(1)/NAME man");
}

TEST_F(ManLibrary, ASectionFilterKeepsThatSectionsPages) {
    EXPECT_EQ(Places(*library_, "section:8 sort"), std::vector<std::string>{"sort(8)/NAME man"});
    EXPECT_EQ(Places(*library_, "sort SECTION:3,8"),
              (std::vector<std::string>{"sort(8)/NAME man", "sort(3)/NAME man"}));
    // Found by its words, a section's page still; the manual's entry is no page's.
    for (const std::string& p : Places(*library_, "section:1 sort"))
        EXPECT_EQ(p.rfind("sort(1)/", 0), 0u) << p;
    EXPECT_TRUE(Places(*library_, "section:5 sort").empty());
    // What a list offers to choose from: the manuals, the pages' sections in order.
    const LibraryContents c = library_->Contents();
    EXPECT_EQ(c.manuals, std::vector<std::string>{"tools"});
    EXPECT_EQ(c.sections, (std::vector<std::string>{"1", "3", "8"}));
}

TEST_F(ManLibrary, TheIndexFollowsThePagesFiles) {
    EXPECT_FALSE(library_->Stale());
    UpdateReport same = library_->Update();
    EXPECT_EQ(same.indexed, 0);
    EXPECT_EQ(same.removed, 0);
    LibraryCounts c = library_->Counts();
    EXPECT_EQ(c.manuals, 1);
    EXPECT_EQ(c.pages, 4);
    EXPECT_EQ(c.skipped, 1);

    // A page rewritten in place, its folder unchanged, is not looked at (as man-db's own
    // index takes it); one replaced as packages replace files is indexed again.
    testing::Touch(sort1_, 5);
    EXPECT_FALSE(library_->Stale());
    const std::string source = PageSource("SORT", "1", "sort \\- sort lines of text files",
                                          {{"DESCRIPTION", "A replaced page."}});
    std::ofstream(sort1_ + ".new") << source;
    ASSERT_EQ(::rename((sort1_ + ".new").c_str(), sort1_.c_str()), 0);
    EXPECT_TRUE(library_->Stale());
    EXPECT_EQ(library_->Update().indexed, 1);
    EXPECT_EQ(Places(*library_, "replaced"), std::vector<std::string>{"sort(1)/DESCRIPTION man"});
    ASSERT_EQ(::unlink(sort1_.c_str()), 0);
    UpdateReport gone = library_->Update();
    // The later folder's sort(1) comes forward in its place (the alias now leads nowhere).
    EXPECT_EQ(gone.removed, 0);
    EXPECT_EQ(gone.indexed, 1);
    EXPECT_EQ(Places(*library_, "xylograph"), std::vector<std::string>{"sort(1)/DESCRIPTION man"});
}

// While the man path's folders stay as they were, an update leaves the pages' rows alone:
// manuals added or removed beside them keep every page, and the pages' order. Then a page
// added, and a man path of other folders, are each seen at the next update.
TEST_F(ManLibrary, PagesStandWhileOnlyTheManualsChange) {
    const std::vector<std::string> sortFirst = {"sort(1)/NAME man", "sort(8)/NAME man",
                                                "sort(3)/NAME man"};
    auto startsWith = [](const std::vector<std::string>& all, const std::vector<std::string>& p) {
        return all.size() >= p.size() && std::equal(p.begin(), p.end(), all.begin());
    };
    const std::string added = shelf_.PutManual(0, "added", {{"Top", "A quokka manual.\n"}});
    EXPECT_TRUE(library_->Stale());
    UpdateReport r = library_->Update();
    EXPECT_EQ(r.indexed, 1);
    EXPECT_EQ(r.removed, 0);
    EXPECT_EQ(r.skipped, 1);  // the empty page, as before
    EXPECT_FALSE(library_->Stale());
    EXPECT_EQ(library_->Counts().pages, 4);
    EXPECT_TRUE(startsWith(Places(*library_, "sort"), sortFirst));
    EXPECT_EQ(Places(*library_, "quokka"), std::vector<std::string>{"added/Top text"});

    ASSERT_EQ(::unlink(added.c_str()), 0);
    r = library_->Update();
    EXPECT_EQ(r.removed, 1);
    EXPECT_EQ(r.indexed, 0);
    EXPECT_EQ(library_->Counts().pages, 4);
    EXPECT_TRUE(startsWith(Places(*library_, "sort"), sortFirst));

    PutPage(man_.path() + "first/", "wombat", "1",
            PageSource("WOMBAT", "1", "wombat \\- a page added later", {}));
    EXPECT_TRUE(library_->Stale());
    r = library_->Update();
    EXPECT_EQ(r.indexed, 1);
    EXPECT_EQ(r.removed, 0);
    EXPECT_EQ(Places(*library_, "wombat"), std::vector<std::string>{"wombat(1)/NAME man"});

    // The later folder alone: the first folder's pages leave, its hidden sort(1) comes in.
    library_->SetManFolders({man_.path() + "later/"});
    EXPECT_TRUE(library_->Stale());
    r = library_->Update();
    EXPECT_EQ(r.removed, 5);  // sort(8), sort(3), tools(1), wombat(1) and the empty page
    EXPECT_EQ(r.indexed, 1);  // sort(1), from its other file
    EXPECT_EQ(r.skipped, 0);
    EXPECT_EQ(Places(*library_, "sort"),
              (std::vector<std::string>{"sort(1)/NAME man", "tools/sort invocation index"}));
    EXPECT_EQ(Places(*library_, "xylograph"), std::vector<std::string>{"sort(1)/DESCRIPTION man"});
    EXPECT_TRUE(library_->Search("wombat", 50, false).empty());
    EXPECT_FALSE(library_->Stale());
}

// An index made before unreadable documents had an index of their own is given it in
// place: not rebuilt, and the count the same.
TEST_F(ManLibrary, AnIndexWithoutTheUnreadablesIndexGetsIt) {
    library_.reset();
    auto indexes = [&](const char* sql) {
        sqlite3* h = nullptr;
        int64_t n = -1;
        EXPECT_EQ(sqlite3_open_v2(shelf_.db().c_str(), &h, SQLITE_OPEN_READWRITE, nullptr),
                  SQLITE_OK);
        EXPECT_EQ(sqlite3_exec(h, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(h);
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(h,
                           "SELECT count(*) FROM sqlite_master WHERE name = 'manuals_unreadable'",
                           -1, &st, nullptr);
        if (sqlite3_step(st) == SQLITE_ROW) n = sqlite3_column_int64(st, 0);
        sqlite3_finalize(st);
        sqlite3_close(h);
        return n;
    };
    ASSERT_EQ(indexes("DROP INDEX manuals_unreadable"), 0);
    library_ = shelf_.Open();
    library_->SetManFolders({man_.path() + "first/", man_.path() + "later/"});
    UpdateReport r = library_->Update();
    EXPECT_FALSE(r.rebuilt);
    EXPECT_EQ(r.indexed, 0);
    EXPECT_EQ(r.skipped, 1);
    EXPECT_EQ(indexes("SELECT 1"), 1);
}

}  // namespace
}  // namespace quillet

namespace quillet {
namespace {

// A translation in the reader's languages is indexed beside its page, as "sort(1)[de]",
// and comes first for the same name; its first section, under its own heading, is its
// NAME line. The languages of the next update decide which translations the index holds.
TEST(TranslatedManPages, IndexedBesideTheirPagesTheReadersFirst) {
    testing::Shelf shelf;
    testing::TempDir man;
    const std::string root = man.path();
    testing::PutPage(root, "sort", "1",
                     testing::PageSource("SORT", "1", "sort \\- sort lines of text files",
                                         {{"DESCRIPTION", "Write sorted output."}}));
    const std::string german =
        testing::PutPage(root + "de/", "sort", "1",
                         ".TH SORT 1 2026 Tests\n.SH BEZEICHNUNG\nsort \\- Textzeilen "
                         "sortieren\n.SH BESCHREIBUNG\nSortiert die Zeilen.\n");
    testing::PutPage(root + "fr/", "sort", "1",
                     ".TH SORT 1 2026 Tests\n.SH NOM\nsort \\- trier des lignes\n.SH "
                     "DESCRIPTION\nTrie les lignes.\n");
    auto indexed = [&](std::vector<std::string> languages) {
        std::unique_ptr<Library> l = shelf.Open();
        l->SetManFolders({root}, std::move(languages));
        UpdateReport r = l->Update();
        EXPECT_TRUE(r.error.empty()) << r.error;
        return l;
    };

    std::unique_ptr<Library> english = indexed({});
    for (const std::string& p : Places(*english, "sort"))
        EXPECT_EQ(p.find("[de]"), std::string::npos);
    EXPECT_TRUE(english->Search("sortiert", 50, false).empty());
    english.reset();

    // German, then French: the one translation is the German.
    std::unique_ptr<Library> reader = indexed({"de_DE", "de", "fr"});
    std::vector<SearchHit> hits = reader->Search("sort", 50, false);
    ASSERT_GE(hits.size(), 2u);
    EXPECT_EQ(Where(hits[0]), "sort(1)[de]/BEZEICHNUNG man");
    EXPECT_EQ(hits[0].snippet, "sort - Textzeilen sortieren");
    EXPECT_EQ(hits[0].file, german);
    EXPECT_EQ(Where(hits[1]), "sort(1)/NAME man");
    EXPECT_EQ(Places(*reader, "sortiert"),
              std::vector<std::string>{"sort(1)[de]/BESCHREIBUNG man"});
    EXPECT_TRUE(reader->Search("trie", 50, false).empty());
    EXPECT_EQ(Places(*reader, "manual:sort(1)[de] zeilen"),
              std::vector<std::string>{"sort(1)[de]/BESCHREIBUNG man"});
    reader.reset();

    // Back to English: the translation leaves the index.
    english = indexed({});
    EXPECT_TRUE(english->Search("sortiert", 50, false).empty());
    EXPECT_EQ(english->Counts().pages, 1);
}

}  // namespace
}  // namespace quillet
