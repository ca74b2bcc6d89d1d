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

std::string Node(const std::string& name, const std::string& up, const std::string& body) {
    return "\x1f\nFile: v,  Node: " + name + ",  Up: " + up + "\n\n" + body + "\n";
}

struct Pages : AppFixture {
    void Open(const std::string& text) {
        doc().CurDir = dir.path();
        dir.Write("v", text);
        GoToNode(w->engine(), "(v)", -1);
    }
    QStringList Items(QListWidget* list, bool selectedOnly = false) {
        QStringList out;
        for (int i = 0; i < list->count(); ++i) {
            if (!selectedOnly || list->item(i)->isSelected()) out << list->item(i)->text();
        }
        return out;
    }
    void Type(QLineEdit* box, const QString& text) {
        box->setFocus();
        box->clear();
        QTest::keyClicks(box, text);
    }
};

TEST(IndexPage, IncrementalSearchAndEnter) {
    Pages p;
    p.Open("pre\n" + Node("Top", "(dir)", "top") + Node("Overview", "Top", "o") +
           Node("copying", "Top", "c") + Node("Concepts", "Top", "cc"));
    p.w->TabBar->setCurrentIndex(3);
    EXPECT_EQ(p.Items(p.w->lstIndex), (QStringList{"Concepts", "copying", "Overview"}));
    EXPECT_TRUE(p.w->lstIndex->selectedItems().isEmpty());
    struct Step {
        const char* typed;
        const char* selected;
    } steps[] = {{"c", "Concepts"}, {"co", "Concepts"}, {"cop", "copying"}, {"x", "Concepts"}, {"OVER", "Overview"}};
    for (const Step& s : steps) {
        p.Type(p.w->txtSearchIndex, s.typed);
        ASSERT_EQ(p.w->lstIndex->selectedItems().size(), 1) << s.typed;
        EXPECT_EQ(p.w->lstIndex->selectedItems()[0]->text(), s.selected) << s.typed;
    }
    p.Type(p.w->txtSearchIndex, "c");
    QTest::keyClick(p.w->txtSearchIndex, Qt::Key_Down);  // other keys open nothing
    EXPECT_EQ(p.w->TabBar->currentIndex(), 3);
    QTest::keyClick(p.w->txtSearchIndex, Qt::Key_Return);
    EXPECT_EQ(p.Title(), "Quillet - Concepts");
    EXPECT_EQ(p.w->TabBar->currentIndex(), 0);
    EXPECT_EQ(p.w->FrontFrame(), 0);
    EXPECT_EQ(p.doc().HistLen, 2);
}

TEST(IndexPage, EnterRightAfterARefillOpensTheNewTop) {
    Pages p;
    p.Open("pre\n" + Node("Top", "(dir)", "top") + Node("Alpha", "Top", "a"));
    p.w->TabBar->setCurrentIndex(3);
    p.Type(p.w->txtSearchIndex, "al");
    p.dir.Write("w", "pre\n\x1f\nFile: w,  Node: Top\n\nw top\n\x1f\nFile: w,  Node: Beta\n\nb\n");
    GoToNode(p.w->engine(), "(w)Beta", -1);  // refilled at once: the Index tab is showing
    EXPECT_EQ(p.Items(p.w->lstIndex), QStringList{"Beta"});
    EXPECT_EQ(p.w->txtSearchIndex->text(), "al");
    QTest::keyClick(p.w->txtSearchIndex, Qt::Key_Return);
    EXPECT_EQ(p.Title(), "Quillet - Top");
    EXPECT_EQ(p.doc().CurFile, "w");
}

TEST(ContentsPage, MainOpensItsFolder) {
    Pages p;
    p.Open("pre\n" + Node("Top", "(dir)", "top") + Node("B", "Top", "b") + Node("C", "B", "c") +
           Node("D", "B", "d"));
    p.w->TabBar->setCurrentIndex(2);
    QTreeWidgetItem* root = p.w->TreeView->topLevelItem(0);
    ASSERT_EQ(root->childCount(), 1);
    QTreeWidgetItem* b = root->child(0);
    ASSERT_EQ(b->childCount(), 3);
    EXPECT_EQ(b->child(0)->text(0), "Main");
    EXPECT_TRUE(root->isExpanded());
    EXPECT_FALSE(b->isExpanded());
    // The folder itself and the root open nothing.
    p.w->TreeView->setCurrentItem(b);
    p.w->TreeView_DblClick();
    p.w->TreeView->setCurrentItem(root);
    p.w->TreeView_DblClick();
    EXPECT_EQ(p.Title(), "Quillet - Top");
    p.w->TreeView->setCurrentItem(b->child(0));
    p.w->TreeView_DblClick();
    EXPECT_EQ(p.Title(), "Quillet - B");
    EXPECT_EQ(p.w->TabBar->currentIndex(), 0);
    p.w->TabBar->setCurrentIndex(2);
    p.w->TreeView->setCurrentItem(p.w->TreeView->topLevelItem(0)->child(0)->child(2));
    QTest::keyClick(p.w->TreeView, Qt::Key_Return);
    EXPECT_EQ(p.Title(), "Quillet - D");
}

TEST(FindPage, SearchSelectToggleAndOpen) {
    Pages p;
    p.Open("pre\n" + Node("Top", "(dir)", "nothing here") +
           Node("Getting Started", "Top", "The Tree has trees and a subtree: done.") +
           Node("Other", "Top", "more trees"));
    p.w->TabBar->setCurrentIndex(4);
    EXPECT_TRUE(p.w->tmrFind.isActive());
    p.Type(p.w->txtFind, "tree");
    p.w->tmrFind_Timer();
    EXPECT_EQ(p.w->lstFoundWords->count(), 0);  // the text has not stayed yet
    p.w->tmrFind_Timer();
    EXPECT_EQ(p.Items(p.w->lstFoundWords), (QStringList{"subtree", "Tree", "trees"}));
    EXPECT_EQ(p.Items(p.w->lstFoundWords, true).size(), 3);
    EXPECT_EQ(p.Items(p.w->lstFoundNodes), (QStringList{"Getting Started [3]", "Other [1]"}));

    // Toggling one word removes exactly its share.
    QListWidgetItem* trees = p.w->lstFoundWords->item(2);
    QTest::mouseClick(p.w->lstFoundWords->viewport(), Qt::LeftButton, Qt::NoModifier,
                      p.w->lstFoundWords->visualItemRect(trees).center());
    EXPECT_FALSE(trees->isSelected());
    EXPECT_EQ(p.Items(p.w->lstFoundNodes), QStringList{"Getting Started [2]"});

    p.w->cmdDeselect->click();
    EXPECT_TRUE(p.Items(p.w->lstFoundNodes).isEmpty());
    // Select All rebuilds the node list once, from the final selection: two rows go in.
    QSignalSpy inserted(p.w->lstFoundNodes->model(), &QAbstractItemModel::rowsInserted);
    p.w->cmdSelectAll->click();
    EXPECT_EQ(p.Items(p.w->lstFoundNodes), (QStringList{"Getting Started [3]", "Other [1]"}));
    EXPECT_EQ(inserted.count(), 2);
    EXPECT_FALSE(p.w->ListBusy);

    p.w->lstFoundNodes->setCurrentRow(0);
    p.w->lstFoundNodes_DblClick();
    EXPECT_EQ(p.Title(), "Quillet - Getting Started");
    EXPECT_EQ(p.w->TabBar->currentIndex(), 0);
    EXPECT_FALSE(p.w->tmrFind.isActive());

    // A new document empties the page, and the same text searches it again.
    p.w->TabBar->setCurrentIndex(4);
    GoToNode(p.w->engine(), "(" + DataDir() + "sample.info)", -1);
    p.doc().CurDir = DataDir();
    GoToNode(p.w->engine(), "(sample.info)", -1);
    EXPECT_EQ(p.w->txtFind->text(), "");
    EXPECT_EQ(p.w->lstFoundWords->count(), 0);
    EXPECT_TRUE(p.w->tmrFind.isActive());
    p.Type(p.w->txtFind, "tree");
    p.w->tmrFind_Timer();
    p.w->tmrFind_Timer();
    EXPECT_TRUE(p.Items(p.w->lstFoundWords).contains("Tree"));
}

TEST(FindDialog, ThreePressesAndAFourth) {
    Pages p;
    p.Open("pre\n" + Node("Top", "(dir)", "Info one, INFO two, info three."));
    p.w->Action("mnuFind")->trigger();
    FindDialog* d = p.w->findDialog;
    ASSERT_NE(d, nullptr);
    p.w->mnuFind_Click();
    EXPECT_EQ(p.w->findDialog, d);  // not opened twice
    EXPECT_FALSE(d->isModal());
    EXPECT_FALSE(d->chkMatchCase->isChecked());
    const std::string& t = p.doc().NodeText;
    p.w->RichText->SetSelStart(0);
    d->cmdFind->click();  // empty text: nothing
    EXPECT_EQ(p.w->RichText->SelLength(), 0);
    d->txtFind->setText("info");
    std::vector<int> at;
    for (int i = 0; i < 4; ++i) {
        d->cmdFind->click();
        at.push_back(p.w->RichText->SelStart());
    }
    int first = static_cast<int>(t.find("Info"));
    EXPECT_EQ(at, (std::vector<int>{first, static_cast<int>(t.find("INFO")), static_cast<int>(t.find("info t")),
                                    static_cast<int>(t.find("info t"))}));
    EXPECT_TRUE(p.dialogs.messages.empty());
    d->chkMatchCase->setChecked(true);
    p.w->RichText->SetSelStart(0);
    d->cmdFind->click();
    EXPECT_EQ(p.w->RichText->SelStart(), static_cast<int>(t.find("info t")));
    d->cmdCancel->click();
    QApplication::processEvents();
    EXPECT_EQ(p.w->findDialog, nullptr);
}

}  // namespace
}  // namespace quillet
