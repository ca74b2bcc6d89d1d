// SPDX-License-Identifier: GPL-3.0-or-later
// Several documents in one window: the row of document tabs, opening a link in a new tab
// behind the front one, each document's own history, closing to the Directory.
#include <QMenu>
#include <QTabBar>
#include <filesystem>

#include "app/document_tab.h"
#include "app_fixture.h"
#include "core/node_jump.h"

namespace quillet {
namespace {

using testing::AppFixture;
using testing::DataDir;

// The sample manual open, with an Info path whose dir file lists it.
struct Reader : AppFixture {
    Reader() : AppFixture(std::string(), false) {
        std::filesystem::create_directories(dir.path() + "info");
        dir.Write("info/dir",
                  "\x1f\nFile: dir\tNode: Top\tThis is the top of the INFO tree\n\n"
                  "* Menu:\nTesting\n* Sample: (sample).  The sample.\n");
        MainWindowOptions o;
        o.dialogs = &dialogs;
        o.common = &common;
        o.desktop = &desktop;
        o.settingsPath = dir.path() + "quillet.ini";
        o.infoPath = std::vector<std::string>{dir.path() + "info/"};
        o.libraryFile = dir.path() + "library.sqlite";
        w = std::make_unique<MainWindow>(o);
        w->Form_Load();
        w->show();
        QApplication::processEvents();
        doc().CurDir = DataDir();
        GoToNode(w->engine(), "(sample.info)Top", true);
    }
    QTabBar* Row() { return w->findChild<QTabBar*>("DocTabs"); }
    void Key(Qt::Key key, Qt::KeyboardModifiers mods = Qt::NoModifier) {
        QWidget* to = QApplication::focusWidget() ? QApplication::focusWidget() : View();
        QTest::keyClick(to, key, mods);
        QApplication::processEvents();
    }
    std::string TabText(int i) { return Row()->tabText(i).toStdString(); }
};

TEST(DocumentTabs, CtrlEnterOpensTheFocusedLinkBehindAndEachTabKeepsItsHistory) {
    Reader f;
    QRect pages = f.Tabs()->geometry();
    EXPECT_TRUE(f.Row()->isHidden());  // one document looks as if there were no tabs
    f.Key(Qt::Key_Tab);                // to "Overview"
    f.Key(Qt::Key_Tab);                // to "Getting Started"
    f.Key(Qt::Key_Return, Qt::ControlModifier);
    ASSERT_EQ(f.w->DocumentCount(), 2);
    EXPECT_EQ(f.Title(), "Quillet - Top");  // the new one is behind
    EXPECT_FALSE(f.Row()->isHidden());
    EXPECT_EQ(f.TabText(0), "Top");
    EXPECT_EQ(f.TabText(1), "Getting Started");
    EXPECT_EQ(f.Row()->currentIndex(), 0);
    // The row pushes the page tabs down; the Document page under them stays whole.
    EXPECT_GT(f.Tabs()->geometry().top(), pages.top());
    EXPECT_FALSE(f.w->DocumentAt(1).Document().isVisible());

    f.Key(Qt::Key_Tab, Qt::ControlModifier);
    EXPECT_EQ(f.Title(), "Quillet - Getting Started");
    EXPECT_EQ(f.Row()->currentIndex(), 1);
    EXPECT_TRUE(f.w->DocumentAt(1).Document().isVisible());
    EXPECT_FALSE(f.w->DocumentAt(0).Document().isVisible());
    // A tab opened from a link has that node alone in its history.
    EXPECT_EQ(f.doc().HistLen, 1);
    f.Key(Qt::Key_N);
    EXPECT_EQ(f.Title(), "Quillet - Advanced Topics");
    f.Key(Qt::Key_L);  // Back, in this document only
    EXPECT_EQ(f.Title(), "Quillet - Getting Started");
    EXPECT_TRUE(f.w->Action(Command::Forward)->isEnabled());

    f.Key(Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(f.Title(), "Quillet - Top");
    EXPECT_EQ(f.doc().HistLen, 1);
    EXPECT_FALSE(f.w->Action(Command::Forward)->isEnabled());
    f.Key(Qt::Key_Tab, Qt::ControlModifier);
    EXPECT_TRUE(f.w->Action(Command::Forward)->isEnabled());

    // Ctrl+W closes the front one; the row goes with the second document.
    f.Key(Qt::Key_W, Qt::ControlModifier);
    ASSERT_EQ(f.w->DocumentCount(), 1);
    EXPECT_EQ(f.Title(), "Quillet - Top");
    EXPECT_TRUE(f.Row()->isHidden());
    EXPECT_EQ(f.Tabs()->geometry(), pages);
    EXPECT_TRUE(f.View()->isVisible());
    // The last one closes to the Directory, not the window.
    f.Key(Qt::Key_W, Qt::ControlModifier);
    EXPECT_EQ(f.w->DocumentCount(), 1);
    EXPECT_EQ(f.doc().CurFile, "dir");
    EXPECT_TRUE(f.w->isVisible());
    EXPECT_TRUE(f.dialogs.messages.empty());
}

TEST(DocumentTabs, CtrlTOpensTheDirectoryInFront) {
    Reader f;
    f.Key(Qt::Key_T, Qt::ControlModifier);
    ASSERT_EQ(f.w->DocumentCount(), 2);
    EXPECT_EQ(f.doc().CurFile, "dir");
    EXPECT_EQ(f.Row()->currentIndex(), 1);
    EXPECT_TRUE(f.View()->hasFocus());
    // The page tabs keep their keys: Ctrl+3 is the new document's Contents page.
    f.Key(Qt::Key_3, Qt::ControlModifier);
    EXPECT_EQ(f.w->FrontFrame(), 2);
    f.Key(Qt::Key_Tab, Qt::ControlModifier);
    EXPECT_EQ(f.Title(), "Quillet - Top");
    EXPECT_EQ(f.doc().CurFile, "sample.info");
    EXPECT_EQ(f.w->FrontFrame(), 2);  // the same page, of the other document
    EXPECT_TRUE(f.w->Front().Page(2)->isVisible());
    EXPECT_FALSE(f.w->DocumentAt(1).Page(2)->isVisible());
}

TEST(DocumentTabs, MiddleClickCtrlClickAndTheLinksMenuOpenBehind) {
    Reader f;
    f.Click(f.OffsetOf("Overview::") + 2, Qt::MiddleButton);
    ASSERT_EQ(f.w->DocumentCount(), 2);
    EXPECT_EQ(f.TabText(1), "Overview");
    EXPECT_EQ(f.Title(), "Quillet - Top");

    QPoint at = f.CharPoint(f.OffsetOf("Advanced Topics::") + 2);
    QTest::mouseClick(f.View()->viewport(), Qt::LeftButton, Qt::ControlModifier, at);
    QApplication::processEvents();
    ASSERT_EQ(f.w->DocumentCount(), 3);
    EXPECT_EQ(f.TabText(1), "Advanced Topics");  // next to the front one
    EXPECT_EQ(f.Title(), "Quillet - Top");

    f.Click(f.OffsetOf("Concept Index::") + 2, Qt::RightButton);
    QMenu* menu = f.w->findChild<QMenu*>("mnuNodeLink");
    ASSERT_TRUE(menu && menu->isVisible());
    menu->hide();
    f.w->Action(Command::OpenInNewTab)->trigger();
    ASSERT_EQ(f.w->DocumentCount(), 4);
    EXPECT_EQ(f.TabText(1), "Concept Index");
    // A plain click still follows the link in the front document.
    f.Click(f.OffsetOf("Overview::") + 2);
    EXPECT_EQ(f.Title(), "Quillet - Overview");
    EXPECT_EQ(f.w->DocumentCount(), 4);
}

}  // namespace
}  // namespace quillet
