// SPDX-License-Identifier: GPL-3.0-or-later
// Reading and navigating in the real window: open, click links, Back and Forward.
#include <QAction>
#include <QMenu>
#include <QTextDocument>
#include <QTimer>

#include "app_fixture.h"
#include "core/node_jump.h"
#include "core/presentation.h"
#include "lib/characters.h"
#include "platform/qt/text_codec.h"

namespace quillet {
namespace {

using testing::AppFixture;
using testing::DataDir;

TEST(MainWindow, StartsEmptyWithItsCaptionAndCommandStates) {
    AppFixture f;
    EXPECT_EQ(f.Title(), "Quillet");
    for (Command c :
         {Command::Back, Command::Forward, Command::Previous, Command::Next, Command::Up}) {
        EXPECT_FALSE(f.w->Action(c)->isEnabled()) << CommandName(c);
    }
    EXPECT_TRUE(f.w->Action(Command::Directory)->isEnabled());
    EXPECT_TRUE(f.w->Action(Command::Jump)->isEnabled());
    // Buttons count from 1. Button 3 is left out because the directory can be opened with no
    // document loaded, and 4 because it is the separator.
    for (int i : {1, 2, 5, 6, 7}) EXPECT_FALSE(f.w->ToolbarButton(i)->isEnabled()) << i;
    EXPECT_TRUE(f.w->ToolbarButton(3)->isEnabled());
    EXPECT_TRUE(f.w->ToolbarButton(4)->isSeparator());
    EXPECT_EQ(f.w->ToolbarButton(1)->text(), "&Back");
    EXPECT_EQ(f.w->ToolbarButton(7)->toolTip(), "Move up one level of nodes");
    EXPECT_FALSE(f.Widget<QLineEdit>("txtBlind")->isVisible());
    EXPECT_FALSE(f.Widget<QMenu>("mnuUtils")->menuAction()->isVisible());
}

TEST(MainWindow, OpenThroughTheDialogAndFollowLinks) {
    AppFixture f;
    f.common.files = {DataDir() + "sample.info"};
    f.w->Action(Command::Open)->trigger();
    // The filter is one string of label and pattern pairs parted by bars. The bare dir among the
    // Info patterns matches a file of exactly that name, which has no extension to go by.
    EXPECT_EQ(f.common.filters.back(),
              "Info Files (*.inf *.info *.info.gz dir)|*.inf;*.info;*.info.gz;dir|Man "
              "Pages|*.[1-9];*.[1-9]?;*.[1-9].gz;*.[1-9]?.gz;*.[1-9].xz;*.[1-9].bz2;*.[1-9].zst;*."
              "n;*.n.gz|All files|*.*");
    EXPECT_EQ(f.Title(), "Quillet - Top");
    EXPECT_TRUE(f.dialogs.messages.empty());
    EXPECT_FALSE(f.Widget<QLineEdit>("txtBlind")->isVisible());

    // A blue menu entry.
    f.Click(f.OffsetOf("Getting Started::") + 3);
    // The offset of the text plus 3 puts the click inside the link, not on its edge.
    EXPECT_EQ(f.Title(), "Quillet - Getting Started");
    // A red cross-reference.
    f.Click(f.OffsetOf("Overview::") + 3);
    EXPECT_EQ(f.Title(), "Quillet - Overview");
    EXPECT_TRUE(f.w->ToolbarButton(1)->isEnabled());
    EXPECT_FALSE(f.w->ToolbarButton(2)->isEnabled());

    // Back and Forward with their states, from the toolbar and the Go menu.
    f.w->ToolbarButton(1)->trigger();
    EXPECT_EQ(f.Title(), "Quillet - Getting Started");
    EXPECT_TRUE(f.w->Action(Command::Forward)->isEnabled());
    // The visits so far are Top, Getting Started, Overview. The second step back reaches the first
    // of them, so Back has to go off in the menu and on the toolbar alike.
    f.w->Action(Command::Back)->trigger();
    EXPECT_EQ(f.Title(), "Quillet - Top");
    EXPECT_FALSE(f.w->Action(Command::Back)->isEnabled());
    EXPECT_FALSE(f.w->ToolbarButton(1)->isEnabled());
    f.w->ToolbarButton(2)->trigger();
    f.w->Action(Command::Forward)->trigger();
    EXPECT_EQ(f.Title(), "Quillet - Overview");
    EXPECT_FALSE(f.w->ToolbarButton(2)->isEnabled());
    EXPECT_FALSE(f.w->Action(Command::Forward)->isEnabled());

    // Next, Previous and Up follow the header.
    f.w->Action(Command::Next)->trigger();
    // Next goes by the node's own header, not by the order of visits: Overview was the last node
    // visited, yet Next still has somewhere to go.
    EXPECT_EQ(f.Title(), "Quillet - Getting Started");
    f.w->ToolbarButton(7)->trigger();
    EXPECT_EQ(f.Title(), "Quillet - Top");
}

TEST(MainWindow, EachToolbarButtonIsItsCommandsAction) {
    AppFixture f;
    f.doc().CurDir = DataDir();
    GoToNode(f.w->engine(), "(sample.info)Overview", true);
    const std::pair<int, const char*> pairs[] = {{1, "mnuBack"},    {2, "mnuForward"},
                                                 {3, "mnuDirNode"}, {5, "mnuPrevious"},
                                                 {6, "mnuNext"},    {7, "mnuUp"}};
    for (const auto& [button, item] : pairs) {
        QAction* a = f.w->findChild<QAction*>(item);
        // This has to stop the test: a missing item and a missing button would both be null and
        // compare equal below.
        ASSERT_NE(a, nullptr) << item;
        // Comparing pointers is stricter than comparing texts: with one shared QAction, the menu
        // item and the button cannot differ in state.
        EXPECT_EQ(f.w->ToolbarButton(button), a) << item;
    }
    // The engine's enabling operation switches item and button in one.
    EXPECT_TRUE(f.w->ToolbarButton(6)->isEnabled());
    f.w->ToolbarButton(6)->trigger();
    EXPECT_EQ(f.Title(), "Quillet - Getting Started");
    f.w->ToolbarButton(1)->trigger();
    EXPECT_EQ(f.Title(), "Quillet - Overview");
    EXPECT_TRUE(f.w->ToolbarButton(4)->isSeparator());
    EXPECT_TRUE(f.w->ToolbarButton(4)->isEnabled());
}

// Only the front page is shown: a page behind it is hidden, so neither its pixels nor its
// keys are reached.
TEST(MainWindow, PagesNotInFrontAreHidden) {
    AppFixture f;
    f.doc().CurDir = DataDir();
    GoToNode(f.w->engine(), "(sample.info)Overview", true);
    // The loop looks up all six frames by name on every pass, so they must exist before the first
    // key is pressed.
    f.w->BuildEveryPage();
    const char* frames[] = {"Frame0", "Frame1", "Frame2", "Frame3", "Frame4", "Frame5"};
    for (int key = 0; key < 6; ++key) {
        // Qt's digit keys have consecutive codes, so key 0 sends Ctrl+1 and expects Frame0, and
        // key 5 sends Ctrl+6 and expects Frame5.
        QTest::keyClick(f.w.get(), static_cast<Qt::Key>(Qt::Key_1 + key), Qt::ControlModifier);
        QApplication::processEvents();
        EXPECT_EQ(f.w->FrontFrame(), key);
        for (int i = 0; i < 6; ++i)
            EXPECT_EQ(f.Widget<QWidget>(frames[i])->isVisible(), i == key) << key << " " << i;
    }
}

TEST(MainWindow, FileMenuAndJumpAskTheirQuestions) {
    AppFixture f;
    f.doc().CurDir = "/nowhere/";
    f.w->Action(Command::Open)->trigger();  // cancelled: nothing happens
    EXPECT_EQ(f.doc().CurDir, "/nowhere/");
    // With no file queued the dialog counts as cancelled, but it was still asked, and it was given
    // the current directory to start in.
    EXPECT_EQ(f.common.dirs.back(), "/nowhere/");
    f.dialogs.answers = {"/some/dir"};
    f.w->Action(Command::ChangeDir)->trigger();
    EXPECT_EQ(f.dialogs.prompts.back(), "Enter new directory");
    // The answer had no closing slash; the command adds it, so that file names can be appended to
    // CurDir directly.
    EXPECT_EQ(f.doc().CurDir, "/some/dir/");
    f.dialogs.answers = {""};
    f.w->Action(Command::ChangeDir)->trigger();
    // An empty answer keeps the old directory instead of turning into a bare slash.
    EXPECT_EQ(f.doc().CurDir, "/some/dir/");

    f.doc().CurDir = DataDir();
    GoToNode(f.w->engine(), "(sample.info)Overview", true);
    f.dialogs.answers = {"Top"};
    f.w->Action(Command::Jump)->trigger();
    EXPECT_EQ(f.dialogs.prompts.back(), "Enter name of node to jump to.");
    EXPECT_EQ(f.Title(), "Quillet - Top");
    f.dialogs.answers = {""};
    f.w->Action(Command::Jump)->trigger();
    // Overview and Top are the two visits; the jump with an empty answer adds none.
    EXPECT_EQ(f.doc().HistLen, 2);
}

TEST(MainWindow, PointerIsAHandOverLinks) {
    AppFixture f;
    f.common.files = {DataDir() + "sample.info"};
    f.w->Action(Command::Open)->trigger();
    QApplication::processEvents();
    QTest::mouseMove(f.View()->viewport(), f.CharPoint(f.OffsetOf("Getting Started::") + 3));
    EXPECT_EQ(f.View()->viewport()->cursor().shape(), Qt::PointingHandCursor);
    // Moving on to plain text shows that the hand is also given up again.
    QTest::mouseMove(f.View()->viewport(), f.CharPoint(f.OffsetOf("This manual shows") + 3));
    EXPECT_EQ(f.View()->viewport()->cursor().shape(), Qt::IBeamCursor);
}

TEST(MainWindow, ClickOutsideMarksDoesNothing) {
    AppFixture f;
    f.common.files = {DataDir() + "sample.info"};
    f.w->Action(Command::Open)->trigger();
    f.Click(f.OffsetOf("This manual shows") + 5);
    EXPECT_EQ(f.Title(), "Quillet - Top");
    EXPECT_TRUE(f.dialogs.messages.empty());
}

TEST(MainWindow, RightClickShowsTheEditMenu) {
    AppFixture f;
    f.common.files = {DataDir() + "sample.info"};
    f.w->Action(Command::Open)->trigger();
    bool shown = false;
    // A menu may run its own event loop and hold up the click until it closes. The check is
    // therefore queued beforehand, so that it can run inside that loop and close the menu.
    QTimer::singleShot(0, [&] {
        shown = f.Widget<QMenu>("mnuEdit")->isVisible();
        f.Widget<QMenu>("mnuEdit")->close();
    });
    f.Click(f.OffsetOf("This manual") + 2, Qt::RightButton);
    QApplication::processEvents();
    // Either the timer saw the menu, or the menu opened without blocking and is still up; both
    // count as shown.
    EXPECT_TRUE(shown || f.Widget<QMenu>("mnuEdit")->isVisible());
    f.Widget<QMenu>("mnuEdit")->close();
    EXPECT_EQ(f.Title(), "Quillet - Top");
}

TEST(MainWindow, Utf8NodeShowsItsCharactersWithByteOffsets) {
    AppFixture f;
    f.doc().CurDir = DataDir();
    quillet::GoToNode(f.w->engine(), "(sample.info)Details of the Configuration", true);
    QString shown = f.View()->toPlainText();
    // Fillers take up the extra positions of characters longer than one byte, so they must go
    // before the text can be compared.
    shown.remove(QChar(RichTextView::kDrawnFiller));
    EXPECT_TRUE(shown.contains(QString::fromUtf8("café serves naïve crème brûlée")));
    // Offsets stay byte offsets: the view has one position per byte.
    const std::string& bytes = f.doc().NodeText;
    // Qt counts the paragraph separator that ends the document as a character, hence the minus
    // one.
    EXPECT_EQ(f.View()->document()->characterCount() - 1, static_cast<int>(bytes.size()));
    int at = static_cast<int>(bytes.find("brûlée"));
    f.View()->SetSelStart(at);
    f.View()->SetSelLength(7);  // b r û(2 bytes) l é(2 bytes)
    EXPECT_EQ(f.View()->SelText(), "br\xc3\xbbl\xc3\xa9");
    // The same selection read two ways: SelText gives the seven bytes, SelectedCharacters the five
    // characters without fillers.
    EXPECT_EQ(f.View()->SelectedCharacters(), QString::fromUtf8("brûlé"));
}

TEST(MainWindow, OverlongLinesShowBrokenButKeepTheirBytes) {
    AppFixture f;
    std::string line;
    for (int i = 0; i < 3000; ++i) line += "word ";
    line += std::string(9000, 'x');  // and a run without a blank
    f.View()->Show(line, PresentPlainText(line));
    f.View()->Flush();
    QTextDocument* doc = f.View()->document();
    // Qt gives each break between blocks a position too, so the added breaks must stand in the
    // place of bytes and not push later offsets along.
    EXPECT_EQ(doc->characterCount() - 1, static_cast<int>(line.size()));  // one position per byte
    // The line has 3000 * 5 + 9000 = 24000 bytes, which at 4096 a line fill more than five lines.
    EXPECT_GE(doc->blockCount(), 5);  // shown in lines of at most 4096 characters
    EXPECT_EQ(f.View()->Text(), line);
    f.View()->SetSelStart(0);
    f.View()->SetSelLength(static_cast<int32_t>(line.size()));
    EXPECT_EQ(f.View()->SelText(), line);
    // Copying must give back the original line, with no trace of the breaks made for display.
    EXPECT_EQ(f.View()->SelectedCharacters().toStdString(), line);
}

TEST(MainWindow, BrokenInputGivesMessagesNotCrashes) {
    AppFixture f;
    f.doc().CurDir = f.dir.path();
    // The \x1f line starts an Info node, and the last header field lacks the name and colon that
    // the others have.
    f.dir.Write("bad", "x\n\x1f\nFile: bad,  Node: Top,  broken field\nbody\n");
    f.common.files = {f.dir.path() + "bad"};
    f.w->Action(Command::Open)->trigger();
    // The loader reports the header, then the node reader the same node it cannot show.
    EXPECT_EQ(f.dialogs.messages,
              (std::vector<std::string>{"Invalid file format.", "Invalid file format."}));
    EXPECT_FALSE(f.Widget<QLineEdit>("txtBlind")->isVisible());
    f.dialogs.messages.clear();
    f.dialogs.answers = {"(nowhere"};
    f.w->Action(Command::Jump)->trigger();
    // The parenthesis is never closed, so no file name can be split off and the message quotes the
    // whole answer.
    EXPECT_EQ(f.dialogs.messages, std::vector<std::string>{"Node \"(nowhere\" not found."});
}

TEST(MainWindow, Screenshot) {
    const char* dir = getenv("QUILLET_SCREENSHOTS");
    if (!dir) GTEST_SKIP() << "set QUILLET_SCREENSHOTS to a folder to get pictures";
    AppFixture f;
    // The picture is of the system's own coreutils manual, not the sample, and the test compares
    // nothing.
    f.doc().CurDir = "/usr/share/info/";
    quillet::GoToNode(f.w->engine(), "(coreutils)ls invocation", true);
    QApplication::processEvents();
    // The folder has to exist already, as saving a pixmap does not create it.
    f.w->grab().save(QString(dir) + "/document.png");
}

}  // namespace
}  // namespace quillet
