// SPDX-License-Identifier: GPL-3.0-or-later
// Bookmarks (Ctrl+D, the Bookmarks menu and window, kept in a file of their own) and
// Go > History.
#include "app/bookmarks.h"

#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>

#include "app/place_address.h"
#include "app_fixture.h"
#include "program_fixture.h"

namespace quillet {
namespace {

using testing::Home;
using testing::LongManual;
using testing::Manual;
using testing::Program;

// Matches the data folder that Home gives the program, so the tests open the very file the window
// writes.
std::string BookmarksFile(const Home& home) { return home.dir.path() + "data/Quillet/bookmarks"; }

// Counts lines with LineAt, as CurrentPlace does when it fills in an address, so the result can be
// compared directly with a bookmark's line.
int TopLine(Program& p) { return LineAt(p.w->engine().doc->NodeText, p.View().TopOffset()); }

// Reads the file afresh on each call, so the tests see what was saved and not what the window
// holds in memory. A read that fails is recorded as a test failure but does not stop the caller.
std::vector<Bookmark> Kept(const Home& home) {
    std::vector<Bookmark> marks;
    EXPECT_EQ(ReadBookmarksFile(BookmarksFile(home), marks), BookmarksRead::Read);
    return marks;
}

// Gives null when no action has that name; the window test relies on this to show that an entry is
// gone.
QAction* MenuItem(Program& p, const char* name) {
    // The menu fills itself when it opens, as the reader opens it.
    QMenu* menu = p.w->findChild<QMenu*>("mnuBookmarkList");
    emit menu->aboutToShow();
    return p.w->findChild<QAction*>(name);
}

// The place the Long node is left at, bookmarked with Ctrl+D and the title given.
int BookmarkLong(Program& a, const std::string& title) {
    // Expects the program to be on Top, from where N leads to Long. The three Spaces scroll down,
    // so the bookmark gets a line well below the node's start.
    a.Key(Qt::Key_N);
    for (int i = 0; i < 3; ++i) a.Key(Qt::Key_Space);
    // The answer has to be in place before Ctrl+D, because the prompt is answered while the key is
    // handled.
    a.dialogs.answers = {title};
    a.Key(Qt::Key_D, Qt::ControlModifier);
    EXPECT_EQ(a.dialogs.prompts.back(), "Title of the bookmark:");
    return TopLine(a);
}

TEST(Bookmarks, AddedKeptAndOpenedFromTheMenuAtTheirLine) {
    Home home;
    int line = 0;
    {
        Program a(home, Manual("long", "Top"));
        line = BookmarkLong(a, "Long & winding");
        // Without real scrolling, a bookmark that ignored its line could still pass the comparison
        // below.
        ASSERT_GT(line, 20);
        // An empty title cancels.
        a.Key(Qt::Key_D, Qt::ControlModifier);
        a.w->close();
    }
    std::vector<Bookmark> marks = Kept(home);
    ASSERT_EQ(marks.size(), 1u);
    // The manual is kept by its name, not its path, because the Info path finds this same file
    // under that name.
    EXPECT_EQ(marks[0], (Bookmark{"Long & winding", false, "long", "Long", line}));

    Program b(home);
    b.Key(Qt::Key_T);
    QAction* item = MenuItem(b, "mnuBookmark1");
    ASSERT_NE(item, nullptr);
    // Qt takes a single & in a menu text as the shortcut mark, so the title's own & must be
    // doubled to be shown.
    EXPECT_EQ(item->text(), "&1 Long && winding");
    item->trigger();
    EXPECT_EQ(b.Node(), "Long");
    EXPECT_EQ(TopLine(b), line);
    EXPECT_TRUE(b.dialogs.messages.empty());
}

TEST(Bookmarks, AnUpdatedManualClampsTheLineAndAGoneNodeOpensTop) {
    Home home;
    {
        Program a(home, Manual("long", "Top"));
        BookmarkLong(a, "long node");
        a.w->close();
    }
    // The manual is updated: the node is short now.
    std::string shorter = LongManual();
    shorter.erase(shorter.find("Line 6 "),
                  shorter.find("\x1f", shorter.find("Line 6 ")) - shorter.find("Line 6 "));
    home.dir.Write("info/long.info", shorter);
    {
        Program b(home);
        MenuItem(b, "mnuBookmark1")->trigger();
        EXPECT_EQ(b.Node(), "Long");
        EXPECT_EQ(b.View().SelStart(), LineStart(b.w->engine().doc->NodeText, 9999));
        EXPECT_TRUE(b.dialogs.messages.empty());
        b.w->close();
    }
    // Then the node is gone.
    std::string renamed = LongManual();
    // Both names are 10 characters long, so the replacement shifts no byte that follows it.
    renamed.replace(renamed.find("Node: Long"), 10, "Node: Lang");
    home.dir.Write("info/long.info", renamed);
    Program c(home);
    MenuItem(c, "mnuBookmark1")->trigger();
    EXPECT_EQ(c.Node(), "Top");
    EXPECT_EQ(c.w->StatusText(), "The node \"Long\" is no longer in long; its Top is shown.");
    EXPECT_TRUE(c.dialogs.messages.empty());
}

TEST(Bookmarks, TheWindowRenamesMovesDeletesAndOpensWithKeysAlone) {
    Home home;
    Program a(home, Manual("long", "Top"));
    BookmarkLong(a, "first");
    a.dialogs.answers = {"second"};
    a.Key(Qt::Key_U);
    a.Key(Qt::Key_2);  // Short
    a.Key(Qt::Key_D, Qt::ControlModifier);
    a.Key(Qt::Key_B, Qt::ControlModifier | Qt::ShiftModifier);
    // The dialog may be deleted once it closes; QPointer then turns null, and the check after
    // Return accepts either a deleted or a hidden dialog.
    QPointer<QDialog> dialog = a.w->findChild<QDialog*>("frmBookmarks");
    ASSERT_NE(dialog, nullptr);
    QListWidget* list = dialog->findChild<QListWidget*>("lstBookmarks");
    ASSERT_TRUE(dialog->isVisible());
    EXPECT_EQ(QApplication::focusWidget(), list);
    EXPECT_EQ(list->currentRow(), 0);
    auto key = [&](Qt::Key k, Qt::KeyboardModifiers m = Qt::NoModifier) {
        QTest::keyClick(list, k, m);
        QApplication::processEvents();
    };
    // Taken from the file, so each check also proves that the change was saved while the dialog
    // was still open.
    auto titles = [&] {
        std::vector<std::string> t;
        for (const Bookmark& b : Kept(home)) t.push_back(b.title);
        return t;
    };
    // Moves "first" from row 0 to row 1, and the selection goes with it, so the F2 below renames
    // that same bookmark.
    key(Qt::Key_Down, Qt::AltModifier);
    EXPECT_EQ(titles(), (std::vector<std::string>{"second", "first"}));
    EXPECT_EQ(list->currentRow(), 1);
    a.dialogs.answers = {"renamed"};
    key(Qt::Key_F2);
    EXPECT_EQ(titles(), (std::vector<std::string>{"second", "renamed"}));
    // Up goes from "renamed" in row 1 to "second" in row 0, which Delete then removes.
    key(Qt::Key_Up);
    key(Qt::Key_Delete);
    EXPECT_EQ(titles(), (std::vector<std::string>{"renamed"}));
    ASSERT_EQ(list->count(), 1);
    EXPECT_EQ(list->currentRow(), 0);
    a.Key(Qt::Key_T);
    key(Qt::Key_Return);
    EXPECT_EQ(a.Node(), "Long");
    EXPECT_TRUE(!dialog || !dialog->isVisible());
    EXPECT_EQ(MenuItem(a, "mnuBookmark1")->text(), "&1 renamed");
    EXPECT_EQ(MenuItem(a, "mnuBookmark2"), nullptr);
}

TEST(Bookmarks, ADamagedFileIsSetAsideNotOverwritten) {
    Home home;
    std::filesystem::create_directories(home.dir.path() + "data/Quillet");
    home.dir.Write("data/Quillet/bookmarks", "Quillet bookmarks 1\nbookmark\nmanual x\n");
    Program a(home, Manual("long", "Top"));
    BookmarkLong(a, "fresh");
    EXPECT_TRUE(std::filesystem::exists(BookmarksFile(home) + ".damaged"));
    // Kept also requires a clean read, so the new file must be whole and hold nothing but the
    // fresh bookmark.
    std::vector<Bookmark> marks = Kept(home);
    ASSERT_EQ(marks.size(), 1u);
    EXPECT_EQ(marks[0].title, "fresh");
}

TEST(History, ListsTheVisitedNodesNewestFirstAndEnterGoesThere) {
    Home home;
    Program a(home, Manual("long", "Top"));
    a.Key(Qt::Key_N);
    a.Key(Qt::Key_U);
    a.Key(Qt::Key_2);
    ASSERT_EQ(a.Node(), "Short");
    a.Key(Qt::Key_L);  // back on Top: the history keeps Short ahead
    a.Key(Qt::Key_H, Qt::ControlModifier);
    QPointer<QDialog> dialog = a.w->findChild<QDialog*>("frmHistory");
    ASSERT_NE(dialog, nullptr);
    QListWidget* list = dialog->findChild<QListWidget*>("lstHistory");
    std::vector<std::string> shown;
    for (int i = 0; i < list->count(); ++i) shown.push_back(list->item(i)->text().toStdString());
    // The visits were Top, Long, Top, Short; the list reverses them and keeps the repeated Top.
    EXPECT_EQ(shown,
              (std::vector<std::string>{"(long)Short", "(long)Top", "(long)Long", "(long)Top"}));
    EXPECT_EQ(list->currentRow(), 1);  // the node shown
    EXPECT_EQ(QApplication::focusWidget(), list);
    // From row 1, the later Top, down to row 2, which is Long.
    QTest::keyClick(list, Qt::Key_Down);
    QTest::keyClick(list, Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_EQ(a.Node(), "Long");
    EXPECT_TRUE(!dialog || !dialog->isVisible());
    // Reached as Back reaches it: Forward goes on through the whole history.
    EXPECT_EQ(a.w->engine().doc->HistLen, 4);
    // HistPos counts from 1 at the oldest visit, while rows count from 0 at the newest: row 2 of 4
    // entries is position 4 - 2 = 2. The two R keys then go through 3 (Top) to 4 (Short).
    EXPECT_EQ(a.w->engine().doc->HistPos, 2);
    a.Key(Qt::Key_R);
    a.Key(Qt::Key_R);
    EXPECT_EQ(a.Node(), "Short");
}

}  // namespace
}  // namespace quillet
