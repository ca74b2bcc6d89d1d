// SPDX-License-Identifier: GPL-3.0-or-later
// The Index, Contents and Find pages and the Find dialog with the real widgets.
#include <QAction>
#include <QCheckBox>
#include <QSignalSpy>

#include "app/dialogs.h"
#include "app_fixture.h"
#include "core/node_jump.h"

namespace quillet {
namespace {

using testing::AppFixture;
using testing::DataDir;

// Drives the window's pages and the Find dialog through their real widgets, over small Info files
// written into the fixture's folder. Node() makes the text of one node, Pages::Open() stores such
// text as the file "v" and jumps to it, and a test then types, clicks or calls a handler and reads
// the outcome from the widgets, the window title and the document's state. The page tests pick a
// tab before they look up its widgets, since a page does not exist until it is first shown. The
// Find page's timer ticks are called directly, so no test has to wait for them.
std::string Node(const std::string& name, const std::string& up, const std::string& body) {
    return "\x1f\nFile: v,  Node: " + name + ",  Up: " + up + "\n\n" + body + "\n";
}

struct Pages : AppFixture {
    // Points the document at the fixture's folder first, because "(v)" names the file without a
    // path. The jump names no node either, and the tests that follow count on landing on Top. The
    // text needs some line before its first node, as the callers' "pre\n" gives it.
    void Open(const std::string& text) {
        doc().CurDir = dir.path();
        dir.Write("v", text);
        GoToNode(w->engine(), "(v)", true);
    }
    // Gives the row texts in list order, so comparing them checks the sorting as well as the
    // content. With selectedOnly it leaves out the rows that are not selected.
    QStringList Items(QListWidget* list, bool selectedOnly = false) {
        QStringList out;
        for (int i = 0; i < list->count(); ++i) {
            if (!selectedOnly || list->item(i)->isSelected()) out << list->item(i)->text();
        }
        return out;
    }
    // Sends the text as single key presses, so what the page does on each change runs for every
    // prefix, as it does for a reader typing. The box is emptied first: typing "cop" after "co"
    // enters the whole word again, not one more letter.
    void Type(QLineEdit* box, const QString& text) {
        box->setFocus();
        box->clear();
        QTest::keyClicks(box, text);
    }
};

// The pages behind the Document page are built when first shown: a file opened before
// is on each of them then, and the new page lies in front at the pages' place.
TEST(Pages, BuiltWhenFirstShownWithTheFileOpenedBefore) {
    Pages p;
    p.Open("pre\n" + Node("Top", "(dir)", "top") + Node("Overview", "Top", "o"));
    // Checked before any tab is picked: opening a file must not build the pages. Frame5 belongs to
    // no case below.
    for (const char* frame : {"Frame1", "Frame2", "Frame3", "Frame4", "Frame5"}) {
        EXPECT_EQ(p.w->findChild<QWidget*>(frame), nullptr) << frame;
    }
    struct Case {
        int tab;
        const char* frame;
        const char* control;
    } cases[] = {{1, "Frame1", "txtDesc"},
                 {2, "Frame2", "TreeView"},
                 {3, "Frame3", "lstIndex"},
                 {4, "Frame4", "txtFind"}};
    for (const Case& c : cases) {
        p.Tabs()->setCurrentIndex(c.tab);
        QApplication::processEvents();
        QWidget* page = p.w->findChild<QWidget*>(c.frame);
        ASSERT_NE(page, nullptr) << c.frame;
        EXPECT_TRUE(page->isVisible()) << c.frame;
        // A late page gets no layout pass with the others, so its place is compared with that of
        // Frame0, which is there from the start.
        EXPECT_EQ(page->geometry(), p.w->findChild<QWidget*>("Frame0")->geometry()) << c.frame;
        QWidget* control = page->findChild<QWidget*>(c.control);
        ASSERT_NE(control, nullptr) << c.control;
        // In front: the control is what the window shows at its own centre.
        QPoint centre = control->mapTo(p.w->centralWidget(), control->rect().center());
        // childAt() gives the deepest widget at the point, which for a list or tree is its
        // viewport. That is why a descendant of the control counts as well.
        QWidget* seen = p.w->centralWidget()->childAt(centre);
        EXPECT_TRUE(seen == control || control->isAncestorOf(seen)) << c.control;
    }
    // Of the two nodes only Overview is listed: the index leaves Top out, while the tree has it as
    // its single root.
    EXPECT_EQ(p.Items(p.Widget<QListWidget>("lstIndex")), (QStringList{"Overview"}));
    EXPECT_EQ(p.Widget<QTreeWidget>("TreeView")->topLevelItemCount(), 1);
    // The description is the text in front of the first node separator.
    EXPECT_EQ(p.Widget<QPlainTextEdit>("txtDesc")->toPlainText(), "pre\n");
    EXPECT_TRUE(p.Widget<QLabel>("lblFileName")->text().endsWith("/v"));
    // A page built while another is in front stays behind it.
    p.Tabs()->setCurrentIndex(0);
    // Lets the switch to the Document tab finish, so that the view is in front before LibraryTab()
    // is called.
    QApplication::processEvents();
    p.w->LibraryTab();
    QWidget* view = &p.w->Document().View();
    QPoint centre = view->mapTo(p.w->centralWidget(), view->rect().center());
    QWidget* seen = p.w->centralWidget()->childAt(centre);
    EXPECT_TRUE(seen == view || view->isAncestorOf(seen));
}

TEST(IndexPage, IncrementalSearchAndEnter) {
    Pages p;
    p.Open("pre\n" + Node("Top", "(dir)", "top") + Node("Overview", "Top", "o") +
           Node("copying", "Top", "c") + Node("Concepts", "Top", "cc"));
    p.Tabs()->setCurrentIndex(3);
    // The nodes are in the file as Overview, copying, Concepts. The list sorts them without regard
    // to case; by byte value "copying" would come last.
    EXPECT_EQ(p.Items(p.Widget<QListWidget>("lstIndex")),
              (QStringList{"Concepts", "copying", "Overview"}));
    EXPECT_TRUE(p.Widget<QListWidget>("lstIndex")->selectedItems().isEmpty());
    // Each step selects the first entry that begins with the typed text, in either case. "c" and
    // "co" fit both Concepts and copying, and Concepts sorts first; "cop" fits only copying. "x"
    // fits nothing and falls back to the first row.
    struct Step {
        const char* typed;
        const char* selected;
    } steps[] = {{"c", "Concepts"},
                 {"co", "Concepts"},
                 {"cop", "copying"},
                 {"x", "Concepts"},
                 {"OVER", "Overview"}};
    for (const Step& s : steps) {
        p.Type(p.Widget<QLineEdit>("txtSearchIndex"), s.typed);
        // Asserted, not just expected, because the next line reads element 0 of the selection.
        ASSERT_EQ(p.Widget<QListWidget>("lstIndex")->selectedItems().size(), 1) << s.typed;
        EXPECT_EQ(p.Widget<QListWidget>("lstIndex")->selectedItems()[0]->text(), s.selected)
            << s.typed;
    }
    p.Type(p.Widget<QLineEdit>("txtSearchIndex"), "c");
    QTest::keyClick(p.Widget<QLineEdit>("txtSearchIndex"),
                    Qt::Key_Down);  // other keys open nothing
    EXPECT_EQ(p.Tabs()->currentIndex(), 3);
    // With "c" in the box the selected row is Concepts, and Enter opens it and brings the Document
    // page back to the front.
    QTest::keyClick(p.Widget<QLineEdit>("txtSearchIndex"), Qt::Key_Return);
    EXPECT_EQ(p.Title(), "Quillet - Concepts");
    EXPECT_EQ(p.Tabs()->currentIndex(), 0);
    EXPECT_EQ(p.w->FrontFrame(), 0);
    // Two entries for two jumps, the opening of the file and the one by Enter; the Down key added
    // none.
    EXPECT_EQ(p.doc().HistLen, 2);
}

TEST(IndexPage, EnterRightAfterARefillOpensTheNewTop) {
    Pages p;
    p.Open("pre\n" + Node("Top", "(dir)", "top") + Node("Alpha", "Top", "a"));
    p.Tabs()->setCurrentIndex(3);
    p.Type(p.Widget<QLineEdit>("txtSearchIndex"), "al");
    // Written out in full because Node() puts "File: v" in its headers.
    p.dir.Write("w", "pre\n\x1f\nFile: w,  Node: Top\n\nw top\n\x1f\nFile: w,  Node: Beta\n\nb\n");
    GoToNode(p.w->engine(), "(w)Beta", true);  // refilled at once: the Index tab is showing
    EXPECT_EQ(p.Items(p.Widget<QListWidget>("lstIndex")), QStringList{"Beta"});
    // The refill keeps the typed text although it fits nothing in the new list. Enter must then
    // neither go back to Alpha, which "al" had found in the old file, nor open Beta, the only row.
    EXPECT_EQ(p.Widget<QLineEdit>("txtSearchIndex")->text(), "al");
    QTest::keyClick(p.Widget<QLineEdit>("txtSearchIndex"), Qt::Key_Return);
    EXPECT_EQ(p.Title(), "Quillet - Top");
    // Both files have a Top, so the title alone would not tell which one was opened.
    EXPECT_EQ(p.doc().CurFile, "w");
}

TEST(ContentsPage, RebuiltAtOnceWhenALoadEndsWhileItShows) {
    Pages p;
    p.Open("pre\n" + Node("Top", "(dir)", "top") + Node("Alpha", "Top", "a"));
    p.Tabs()->setCurrentIndex(2);
    // The pointer is used again after the second load: the tree widget stays and only its items
    // are replaced.
    auto* tree = p.Widget<QTreeWidget>("TreeView");
    EXPECT_EQ(tree->topLevelItem(0)->child(0)->text(0), "Alpha");
    p.dir.Write(
        "w",
        "pre\n\x1f\nFile: w,  Node: Top\n\nw top\n\x1f\nFile: w,  Node: Beta,  Up: Top\n\nb\n");
    // No tab change and no event processing follow, so the checks below hold only if the jump
    // itself rebuilds the tree.
    GoToNode(p.w->engine(), "(w)Beta", true);
    EXPECT_TRUE(p.doc().TreeBuilt);
    EXPECT_EQ(tree->topLevelItem(0)->child(0)->text(0), "Beta");
}

TEST(ContentsPage, MainOpensItsFolder) {
    Pages p;
    p.Open("pre\n" + Node("Top", "(dir)", "top") + Node("B", "Top", "b") + Node("C", "B", "c") +
           Node("D", "B", "d"));
    p.Tabs()->setCurrentIndex(2);
    QTreeWidgetItem* root = p.Widget<QTreeWidget>("TreeView")->topLevelItem(0);
    ASSERT_EQ(root->childCount(), 1);
    QTreeWidgetItem* b = root->child(0);
    // B has two nodes under it but three rows: a node with children becomes a folder, and its own
    // text is reached through an added first row, Main. The root gets no such row, so its only
    // child is B.
    ASSERT_EQ(b->childCount(), 3);
    EXPECT_EQ(b->child(0)->text(0), "Main");
    EXPECT_TRUE(root->isExpanded());
    EXPECT_FALSE(b->isExpanded());
    // The folder itself and the root open nothing.
    p.Widget<QTreeWidget>("TreeView")->setCurrentItem(b);
    p.w->Contents().TreeView_DblClick();
    p.Widget<QTreeWidget>("TreeView")->setCurrentItem(root);
    p.w->Contents().TreeView_DblClick();
    EXPECT_EQ(p.Title(), "Quillet - Top");
    // Main stands for the folder's node, so opening it shows B.
    p.Widget<QTreeWidget>("TreeView")->setCurrentItem(b->child(0));
    p.w->Contents().TreeView_DblClick();
    EXPECT_EQ(p.Title(), "Quillet - B");
    EXPECT_EQ(p.Tabs()->currentIndex(), 0);
    p.Tabs()->setCurrentIndex(2);
    p.Widget<QTreeWidget>("TreeView")
        ->setCurrentItem(p.Widget<QTreeWidget>("TreeView")->topLevelItem(0)->child(0)->child(2));
    // Return on the current item opens it as a double click does. Row 2 under B is D, after Main
    // and C.
    QTest::keyClick(p.Widget<QTreeWidget>("TreeView"), Qt::Key_Return);
    EXPECT_EQ(p.Title(), "Quillet - D");
}

TEST(FindPage, SearchSelectToggleAndOpen) {
    Pages p;
    p.Open("pre\n" + Node("Top", "(dir)", "nothing here") +
           Node("Getting Started", "Top", "The Tree has trees and a subtree: done.") +
           Node("Other", "Top", "more trees"));
    p.Tabs()->setCurrentIndex(4);
    EXPECT_TRUE(p.w->Find().TimerRunning());
    p.Type(p.Widget<QLineEdit>("txtFind"), "tree");
    // A search runs only once a tick finds the same text as the tick before. The first tick merely
    // notes "tree" and the second one searches.
    p.w->Find().tmrFind_Timer();
    EXPECT_EQ(p.Widget<QListWidget>("lstFoundWords")->count(), 0);  // the text has not stayed yet
    p.w->Find().tmrFind_Timer();
    EXPECT_EQ(p.Items(p.Widget<QListWidget>("lstFoundWords")),
              (QStringList{"subtree", "Tree", "trees"}));
    // Every word found starts out selected, so the node list below counts all three.
    EXPECT_EQ(p.Items(p.Widget<QListWidget>("lstFoundWords"), true).size(), 3);
    // The number is the sum of the selected words' hits in that node: Tree, trees and subtree once
    // each make 3, and Other has only trees.
    EXPECT_EQ(p.Items(p.Widget<QListWidget>("lstFoundNodes")),
              (QStringList{"Getting Started [3]", "Other [1]"}));

    // Toggling one word removes exactly its share.
    QListWidgetItem* trees = p.Widget<QListWidget>("lstFoundWords")->item(2);
    // A real click on the row's centre, so that the list's own selection mode does the toggling.
    // Without "trees", Getting Started goes from 3 to 2, and Other falls to 0 and leaves the list.
    QTest::mouseClick(p.Widget<QListWidget>("lstFoundWords")->viewport(), Qt::LeftButton,
                      Qt::NoModifier,
                      p.Widget<QListWidget>("lstFoundWords")->visualItemRect(trees).center());
    EXPECT_FALSE(trees->isSelected());
    EXPECT_EQ(p.Items(p.Widget<QListWidget>("lstFoundNodes")), QStringList{"Getting Started [2]"});

    p.Widget<QPushButton>("cmdDeselect")->click();
    EXPECT_TRUE(p.Items(p.Widget<QListWidget>("lstFoundNodes")).isEmpty());
    // Select All rebuilds the node list once, from the final selection: two rows go in.
    QSignalSpy inserted(p.Widget<QListWidget>("lstFoundNodes")->model(),
                        &QAbstractItemModel::rowsInserted);
    p.Widget<QPushButton>("cmdSelectAll")->click();
    EXPECT_EQ(p.Items(p.Widget<QListWidget>("lstFoundNodes")),
              (QStringList{"Getting Started [3]", "Other [1]"}));
    // A rebuild after each selected word would insert more: one row for subtree, one for Tree and
    // two for trees, 4 in all.
    EXPECT_EQ(inserted.count(), 2);
    EXPECT_FALSE(p.w->Find().ListBusy());

    p.Widget<QListWidget>("lstFoundNodes")->setCurrentRow(0);
    p.w->Find().lstFoundNodes_DblClick();
    EXPECT_EQ(p.Title(), "Quillet - Getting Started");
    EXPECT_EQ(p.Tabs()->currentIndex(), 0);
    // The timer runs only while the Find page is in front; opening a node leaves that page.
    EXPECT_FALSE(p.w->Find().TimerRunning());

    // A new document empties the page, and the same text searches it again.
    p.Tabs()->setCurrentIndex(4);
    GoToNode(p.w->engine(), "(" + DataDir() + "sample.info)", true);
    p.doc().CurDir = DataDir();
    // The bare name is looked up in CurDir, set just before.
    GoToNode(p.w->engine(), "(sample.info)", true);
    EXPECT_EQ(p.Widget<QLineEdit>("txtFind")->text(), "");
    EXPECT_EQ(p.Widget<QListWidget>("lstFoundWords")->count(), 0);
    EXPECT_TRUE(p.w->Find().TimerRunning());
    // The same word as in the last search, so the page must have forgotten it along with its
    // results. It again takes two ticks.
    p.Type(p.Widget<QLineEdit>("txtFind"), "tree");
    p.w->Find().tmrFind_Timer();
    p.w->Find().tmrFind_Timer();
    EXPECT_TRUE(p.Items(p.Widget<QListWidget>("lstFoundWords")).contains("Tree"));
}

TEST(FindDialog, ThreePressesAndAFourth) {
    Pages p;
    p.Open("pre\n" + Node("Top", "(dir)", "Info one, INFO two, info three."));
    p.w->Action(Command::FindInNode)->trigger();
    FindDialog* d = p.w->FindInNode();
    ASSERT_NE(d, nullptr);
    p.w->Action(Command::FindInNode)->trigger();
    // The second command gives back the dialog already open, so its text and options would not be
    // lost.
    EXPECT_EQ(p.w->FindInNode(), d);  // not opened twice
    EXPECT_FALSE(d->isModal());
    EXPECT_FALSE(d->chkMatchCase->isChecked());
    // The expected positions are searched for in the node's text, since a byte offset there is
    // also a position in the view.
    const std::string& t = p.doc().NodeText;
    p.View()->SetSelStart(0);
    d->cmdFind->click();  // empty text: nothing
    EXPECT_EQ(p.View()->SelLength(), 0);
    d->txtFind->setText("info");
    std::vector<int> at;
    // Three presses step through Info, INFO and info, as case is ignored. The fourth finds nothing
    // further, so the selection stays on the last match, with no wrap to the start and no message.
    for (int i = 0; i < 4; ++i) {
        d->cmdFind->click();
        at.push_back(p.View()->SelStart());
    }
    int first = static_cast<int>(t.find("Info"));
    EXPECT_EQ(at, (std::vector<int>{first, static_cast<int>(t.find("INFO")),
                                    static_cast<int>(t.find("info t")),
                                    static_cast<int>(t.find("info t"))}));
    EXPECT_TRUE(p.dialogs.messages.empty());
    d->chkMatchCase->setChecked(true);
    // Back to the start, as a search goes on from the selection. With case matched, Info and INFO
    // are passed over and the first hit is the third word.
    p.View()->SetSelStart(0);
    d->cmdFind->click();
    EXPECT_EQ(p.View()->SelStart(), static_cast<int>(t.find("info t")));
    d->cmdCancel->click();
    // The dialog is gone only after events have run, so d must not be used from here on.
    QApplication::processEvents();
    EXPECT_EQ(p.w->FindInNode(), nullptr);
}

}  // namespace
}  // namespace quillet
