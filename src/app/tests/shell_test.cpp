// SPDX-License-Identifier: GPL-3.0-or-later
// The main window's structure, layout, settings, Preferences, Edit, Utilities and About.
#include <QAction>
#include <QCheckBox>
#include <QClipboard>
#include <QMenuBar>

#include "app/dialogs.h"
#include "app/layout.h"
#include "app_fixture.h"
#include "core/node_jump.h"

namespace quillet {
namespace {

using testing::AppFixture;
using testing::DataDir;

// The first tests work on a bare MainLayout in twips, and the rest start a whole window through
// AppFixture. That fixture has its own folder for quillet.ini, hands out queued answers for the
// file and font dialogs, and records the messages the window shows. A test sets up the input,
// triggers an action, often runs the event loop, and then reads widgets, settings or the saved
// file. The settings tests go through a full cycle: text in, window started, window closed, file
// read back and compared. The last test checks nothing and only saves pictures.
TEST(Layout, ExampleValuesInTwips) {
    MainLayout l;
    SizeTabBar(l, 7920, 5000);
    ResizeAll(l);
    EXPECT_EQ(l.frame.width, 7720);
    EXPECT_EQ(l.frame.height, 5000 - 1315);
    EXPECT_EQ(l.frame.left, 100);
    EXPECT_EQ(l.frame.top, 1215);
    // The list is 1195 narrower than the frame (7720 - 1195 = 6525), and both buttons start 100
    // beyond that width, at 6625, so the three must move together when the window is resized.
    EXPECT_EQ(l.lstFoundWords.width, 6525);
    EXPECT_EQ(l.cmdSelectAll.left, 6625);
    EXPECT_EQ(l.cmdDeselect.left, 6625);
    EXPECT_EQ(l.richText.width, 7720);
    EXPECT_EQ(l.rightMargin, 7720 - 250);
    EXPECT_EQ(l.txtDesc.height, 5000 - 1315 - 690);
    EXPECT_EQ(l.lstIndex.height, 5000 - 1315 - 840);
    EXPECT_EQ(l.lstFoundNodes.height, 5000 - 1315 - 2790);
    EXPECT_EQ(l.lstFoundWords.height, 1620);  // design value kept
}

TEST(Layout, SmallInnerHeightsKeepTheHeightsTheyHad) {
    MainLayout l;
    SizeTabBar(l, 7920, 5000);
    ResizeAll(l);
    // A copy of the layout is taken because the next two calls change l in place, and the kept
    // heights can only be told by comparing with the earlier values.
    MainLayout before = l;
    // 1200 - 1315 would give the frame a height of -115, so the height stays at 3685. The width
    // has no such problem and still follows: 6000 - 200 = 5800.
    SizeTabBar(l, 6000, 1200);  // below 1315
    ResizeAll(l);
    EXPECT_EQ(l.frame.height, before.frame.height);
    EXPECT_EQ(l.lstIndex.height, before.lstIndex.height);
    EXPECT_EQ(l.frame.width, 5800);
    // A container no taller than the details box's top leaves the box as it was.
    before = l;
    SizeTabBar(l, 5000, 1315 + 690);
    ResizeAll(l);
    EXPECT_EQ(l.frame.height, 690);
    // The box's height would come to 690 - 690 = 0. That skips its width as well as its height, so
    // the box does not follow the frame as it narrows to 4800.
    EXPECT_EQ(l.txtDesc.width, before.txtDesc.width);
    EXPECT_EQ(l.lstIndex.height, before.lstIndex.height);  // 690 < 840
}

TEST(MainWindowShell, MenusAndTabsAsDesigned) {
    AppFixture f;
    QStringList menus;
    for (QAction* a : f.w->menuBar()->actions()) menus << a->text();
    // The ampersand is part of the text Qt returns and marks the access key, so this comparison
    // pins the keys as well as the names and their order.
    EXPECT_EQ(menus,
              (QStringList{"&File", "&Edit", "&Go", "&Bookmarks", "&View", "&Utilities", "&Help"}));
    for (Command c : {Command::Cut, Command::Paste, Command::Delete})
        EXPECT_FALSE(f.w->Action(c)->isEnabled()) << CommandName(c);
    EXPECT_EQ(f.w->Action(Command::FindInNode)->text(), "&Find in node ...");
    EXPECT_EQ(f.w->Action(Command::About)->text(), "&About Quillet ...");
    QStringList tabs, tips;
    for (int i = 0; i < f.Tabs()->count(); ++i) {
        tabs << f.Tabs()->tabText(i);
        tips << f.Tabs()->tabToolTip(i);
    }
    // The positions matter as much as the labels: other tests pick pages by number, 2 for
    // Contents, 3 for Index and 4 for Find. Details takes e as its access key because Document
    // already has D.
    EXPECT_EQ(tabs,
              (QStringList{"&Document", "D&etails", "&Contents", "&Index", "&Find", "&Library"}));
    EXPECT_EQ(tips[4], "Search for words in file");
    EXPECT_EQ(tips[5], "Search every installed manual");
    EXPECT_EQ(f.Widget<QLabel>("lblFileName")->text(), "No file loaded");
    EXPECT_EQ(f.Widget<QLabel>("lblLast")->text(), "-");
    EXPECT_EQ(f.w->FrontFrame(), 0);
}

TEST(MainWindowShell, MinimumSizeAndMinimiseRestore) {
    AppFixture f;
    f.w->resize(50, 40);
    QApplication::processEvents();
    // The slack of 15 twips is one pixel at 96 dpi (1440 / 96), which converting from whole pixels
    // back to twips can lose.
    EXPECT_GE(ToTwipsX(f.w->frameGeometry().width()), kMinOuterWidth - 15);
    EXPECT_GE(ToTwipsY(f.w->frameGeometry().height()), kMinOuterHeight - 15);
    f.w->resize(ToPixelsX(8040), ToPixelsY(6510));
    QApplication::processEvents();
    // Taken after the resize has been handled and before minimising, so it holds the layout that
    // must come back. Sizes seen while the window is minimised must not remain in it.
    MainLayout before = f.w->Layout();
    f.w->showMinimized();
    QApplication::processEvents();
    f.w->showNormal();
    QApplication::processEvents();
    EXPECT_EQ(f.w->Layout().frame.width, before.frame.width);
    EXPECT_EQ(f.w->Layout().frame.height, before.frame.height);
}

// The text comes back with its line ends as they are on disk, which the exact comparisons with CR
// LF text below depend on.
std::string ReadFile(const std::string& path) {
    std::string s;
    Disk().ReadWhole(path, s);
    return s;
}

TEST(Settings, RoundTripAcrossTwoStarts) {
    testing::TempDir keep;
    // Declared outside the inner block so that it outlives the first window, which is destroyed at
    // the block's end before the second one starts.
    std::string text;
    {
        AppFixture first;  // no settings file: centred at the design size
        QRect screen = QGuiApplication::primaryScreen()->geometry();
        EXPECT_NEAR(first.w->frameGeometry().center().x(), screen.center().x(), 2);
        EXPECT_GT(ToTwipsX(first.w->frameGeometry().width()), kDesignWidth);  // 80 columns wide
        // resize() sets the size without the window's frame, while the settings hold the size with
        // it. Taking the difference off makes the outer size exactly 6000 by 4500.
        QSize extra = first.w->frameGeometry().size() - first.w->size();
        // At 15 twips to the pixel these numbers are whole pixels (1965 / 15 = 131, 1710 / 15 =
        // 114), so they come back unchanged. A value between two pixels would be read back
        // rounded.
        first.w->move(ToPixelsX(1965), ToPixelsY(1710));
        first.w->resize(QSize(ToPixelsX(6000), ToPixelsY(4500)) - extra);
        QApplication::processEvents();
        SetValue(first.w->Settings(), "files", "start_dir", "/usr/share/info");
        first.w->ApplyFont("DejaVu Sans Mono", 12);
        // Closing is what writes the file. Until then the new directory is only in the settings
        // held in memory, so the file has to be read after this call.
        first.w->close();
        text = ReadFile(first.dir.path() + "quillet.ini");
    }
    // The whole file is compared, so the order of sections and keys, the CR LF line ends, the
    // blank line after each section and the one more at the end are all part of the format kept
    // here.
    EXPECT_EQ(text,
              "[files]\r\nstart_dir=/usr/share/info\r\n\r\n[font]\r\nname=DejaVu Sans "
              "Mono\r\nsize=12\r\n\r\n"
              "[position]\r\ntop=1710\r\nleft=1965\r\nwidth=6000\r\nheight=4500\r\n\r\n\r\n");
    AppFixture second(text);
    // The setting is stored as given, without a closing slash. The slash is added only to the
    // directory in use, so the two must not be compared directly.
    EXPECT_EQ(second.doc().CurDir, "/usr/share/info/");
    EXPECT_EQ(ToTwipsX(second.w->frameGeometry().x()), 1965);
    EXPECT_EQ(ToTwipsY(second.w->frameGeometry().y()), 1710);
    EXPECT_EQ(ToTwipsX(second.w->frameGeometry().width()), 6000);
    EXPECT_EQ(ToTwipsY(second.w->frameGeometry().height()), 4500);
    // QFont::family() returns the family asked for, not the one the system matched to it, so this
    // holds even on a machine where the font is not installed.
    EXPECT_EQ(second.View()->font().family(), "DejaVu Sans Mono");
    EXPECT_EQ(second.View()->font().pointSize(), 12);
    EXPECT_EQ(second.Widget<QPlainTextEdit>("txtDesc")->font().pointSize(), 12);
}

TEST(Settings, MaximisedCloseKeepsThePositionRead) {
    // Written in exactly the form the window saves, CR LF and closing blank lines included, so the
    // comparison holds whether the file is rewritten or left alone, and fails if the maximised
    // size gets into it.
    std::string stored =
        "[position]\r\ntop=300\r\nleft=450\r\nwidth=6000\r\nheight=4500\r\n\r\n\r\n";
    AppFixture f(stored);
    f.w->showMaximized();
    QApplication::processEvents();
    f.w->close();
    EXPECT_EQ(ReadFile(f.dir.path() + "quillet.ini"), stored);
}

TEST(Settings, OnlyLeftGivesTopZeroAndTheMinimumSize) {
    // A left edge alone is enough for the window to be placed from the file instead of centred.
    // The plain LF line ends here show that the reader does not need CR LF.
    AppFixture f("[position]\nleft=600\n");
    EXPECT_EQ(ToTwipsX(f.w->frameGeometry().x()), 600);
    EXPECT_EQ(f.w->frameGeometry().y(), 0);
    EXPECT_EQ(ToTwipsX(f.w->frameGeometry().width()), kMinOuterWidth);
    EXPECT_EQ(ToTwipsY(f.w->frameGeometry().height()), kMinOuterHeight);
}

TEST(Settings, NoFontSectionKeepsTheDesignFonts) {
    AppFixture f("[files]\nstart_dir=\n");
    EXPECT_EQ(f.doc().CurDir, "/");
    EXPECT_EQ(f.View()->font().family(), "Courier New");
    EXPECT_EQ(f.View()->font().pointSize(), 10);
    // The design size has a fraction, so it is read with pointSizeF(); pointSize() gives a whole
    // number and would hide a change from 8.25 to 8.
    EXPECT_DOUBLE_EQ(f.Widget<QPlainTextEdit>("txtDesc")->font().pointSizeF(), 8.25);
    f.w->close();
    // Running on the design fonts must not store them: a [font] section is written only once there
    // is a font setting to keep.
    EXPECT_EQ(ReadFile(f.dir.path() + "quillet.ini").find("[font]"), std::string::npos);
}

TEST(Settings, BadFilesStartWithDefaultsAndWriteAValidFile) {
    // Between them the cases cover bytes that are not text, lines outside a section or without a
    // key, words and exponents where numbers belong, negative sizes, and numbers too long for an
    // integer.
    const std::string cases[] = {
        "",
        "\x01\x02 binary \xff\xfe\n",
        // NOLINTNEXTLINE(bugprone-suspicious-missing-comma): one case on two lines
        "stray line\nkey=before any section\n[position]\nno "
        "equals\n=\n[]\nleft=abc\ntop=x\nwidth=-500\nheight=zz\n",
        "[position]\nleft=-99999999\ntop=99999999\nwidth=99999999\nheight=-3\n[font]\nname=No Such "
        "Font\nsize=0\n",
        "[position]\nleft=100\ntop=100\nwidth=1e9\nheight=NaN\n[font]\nname=Arial\nsize=-12\n",
        "[position]\nleft=99999999999999999999\ntop=-99999999999999999999\nwidth=1\nheight=1\n"
        "[font]\nname=Arial\nsize=99999999999999999999\n",
    };
    // The application object must exist before a screen can be asked for, and no fixture has been
    // made yet at this point.
    testing::App();
    QRect screen = QGuiApplication::primaryScreen()->virtualGeometry();
    for (const std::string& text : cases) {
        // Empty text makes the fixture start with no settings file at all, so the empty case is
        // given as a single line end to have a file there to read.
        AppFixture f(text.empty() ? std::string("\n") : text);
        QRect g = f.w->frameGeometry();
        // The rectangle spans all screens together, and a partial overlap is enough: the stored
        // position may be odd, but the user must still be able to see the window.
        EXPECT_TRUE(screen.intersects(g)) << text;
        // On a screen narrower than the minimum width the minimum wins, so the limit is the larger
        // of the two.
        EXPECT_LE(g.width(), std::max(screen.width(), ToPixelsX(kMinOuterWidth))) << text;
        EXPECT_GE(ToTwipsX(g.width()), kMinOuterWidth - 15) << text;
        EXPECT_GT(f.View()->font().pointSize(), 0) << text;
        f.w->close();
        IniFile back = ParseIni(ReadFile(f.dir.path() + "quillet.ini"));
        EXPECT_FALSE(GetValue(back, "position", "left").empty()) << text;
        // Parsing the saved file and writing it out again must give the same bytes, which shows
        // that nothing of the malformed input was carried over into it.
        EXPECT_EQ(IniText(back), ReadFile(f.dir.path() + "quillet.ini")) << text;
    }
}

TEST(Settings, UnreadableSettingsFileStillStarts) {
    // The false holds back the start, so the folder can be put in place before Form_Load looks for
    // the file. The test then has to load and show the window itself.
    AppFixture f(std::string(), false);
    std::filesystem::create_directory(f.dir.path() + "quillet.ini");  // a folder in its place
    f.w->Form_Load();
    f.w->show();
    EXPECT_EQ(f.doc().CurDir, "/");
    f.w->close();  // the write fails with a message; the folder is left as it is
    // One message in all means that the failed read at start-up was silent and only the failed
    // write was reported. The assertion also stops the test before the first element is used if
    // there is none.
    ASSERT_EQ(f.dialogs.messages.size(), 1u);
    EXPECT_NE(f.dialogs.messages[0].find(f.dir.path() + "quillet.ini"), std::string::npos);
    EXPECT_TRUE(std::filesystem::is_directory(f.dir.path() + "quillet.ini"));
}

TEST(Settings, MinimisedStartKeepsTheStoredSettings) {
    std::string stored =
        "[files]\r\nstart_dir=/srv/info\r\n\r\n[font]\r\nname=Arial\r\nsize=11\r\n\r\n\r\n";
    AppFixture f(stored, false);
    // The state has to be set before Form_Load, which looks at it and returns before the stored
    // directory is taken over.
    f.w->setWindowState(Qt::WindowMinimized);
    f.w->Form_Load();
    EXPECT_EQ(f.doc().CurDir, "");  // start-up stopped early
    f.w->close();
    // The stored text has no [position] section, so equality also shows that closing did not save
    // the place of a minimised window.
    EXPECT_EQ(ReadFile(f.dir.path() + "quillet.ini"), stored);
}

TEST(Tabs, ContentsBuiltOncePerDocumentAndTheFindTimer) {
    AppFixture f;
    f.doc().CurDir = DataDir();
    GoToNode(f.w->engine(), "(sample.info)", true);
    f.Tabs()->setCurrentIndex(2);
    EXPECT_EQ(f.w->FrontFrame(), 2);
    // The item's address serves as the mark of one build of the tree: rebuilding would replace the
    // item, so the same pointer after leaving the page and returning means that the tree was kept.
    QTreeWidgetItem* built = f.Widget<QTreeWidget>("TreeView")->topLevelItem(0);
    ASSERT_NE(built, nullptr);
    f.Tabs()->setCurrentIndex(0);
    f.Tabs()->setCurrentIndex(2);
    EXPECT_EQ(f.Widget<QTreeWidget>("TreeView")->topLevelItem(0), built);  // not rebuilt
    f.Tabs()->setCurrentIndex(0);
    // Loading another file only clears the flag. The new tree is made when the Contents page is
    // next shown, so a document whose contents are never looked at does not pay for them.
    GoToNode(f.w->engine(), "(split.info)", true);
    EXPECT_FALSE(f.doc().TreeBuilt);
    f.Tabs()->setCurrentIndex(2);
    EXPECT_TRUE(f.doc().TreeBuilt);
    EXPECT_EQ(f.Widget<QTreeWidget>("TreeView")->topLevelItem(0)->text(0).toStdString(),
              DataDir() + "split.info");

    f.Tabs()->setCurrentIndex(4);
    EXPECT_TRUE(f.w->Find().TimerRunning());
    f.Tabs()->setCurrentIndex(3);
    EXPECT_FALSE(f.w->Find().TimerRunning());
    f.Tabs()->setCurrentIndex(4);
    // ShowDoc changes the page from code instead of by a tab click, and it must stop the timer all
    // the same.
    f.w->ShowDoc();
    EXPECT_EQ(f.Tabs()->currentIndex(), 0);
    EXPECT_EQ(f.w->FrontFrame(), 0);
    EXPECT_FALSE(f.w->Find().TimerRunning());
}

TEST(Preferences, OkStoresTheDirectoryAndAppliesTheFont) {
    AppFixture f("[files]\nstart_dir=/old\n[font]\nname=Arial\nsize=9.75\n");
    f.w->Action(Command::Prefs)->trigger();
    PrefsDialog* p = f.w->Prefs();
    ASSERT_NE(p, nullptr);
    f.w->Action(Command::Prefs)->trigger();  // opened once
    EXPECT_EQ(f.w->Prefs(), p);
    EXPECT_EQ(p->txtDir->text(), "/old");
    EXPECT_EQ(p->txtFont->text(), "Arial");
    p->txtDir->setText("/new/info");
    p->cmdOK->click();
    QApplication::processEvents();
    EXPECT_EQ(f.w->Prefs(), nullptr);
    EXPECT_EQ(GetValue(f.w->Settings(), "files", "start_dir"), "/new/info");
    EXPECT_EQ(f.doc().CurDir, "/new/info/");
    // OK stores the font even though only the directory was edited, and the size is made whole on
    // the way, so a fractional size in the file does not survive an OK.
    EXPECT_EQ(GetValue(f.w->Settings(), "font", "size"), "10");  // 9.75 rounded
}

TEST(Preferences, ChangeFontThenCancelKeepsTheOldFont) {
    AppFixture f("[font]\nname=Arial\nsize=10\n");
    // This is the answer the font dialog will give. It is set again before the second round below,
    // since each answer serves one opening of the dialog.
    f.common.fonts = {FontChoice{"DejaVu Serif", 14.5}};
    f.w->Action(Command::Prefs)->trigger();
    PrefsDialog* p = f.w->Prefs();
    p->cmdFont->click();
    // The choice is held in the dialog alone until OK, which is why Cancel has nothing to undo in
    // the settings or the view.
    EXPECT_EQ(p->txtFont->text(), "DejaVu Serif");
    p->cdmCancel->click();
    QApplication::processEvents();
    EXPECT_EQ(GetValue(f.w->Settings(), "font", "name"), "Arial");
    EXPECT_EQ(f.View()->font().family(), "Arial");
    // The same with OK: 14.5 rounds to the even 14.
    f.common.fonts = {FontChoice{"DejaVu Serif", 14.5}};
    f.w->Action(Command::Prefs)->trigger();
    f.w->Prefs()->cmdFont->click();
    f.w->Prefs()->cmdOK->click();
    // Read straight after the click, with no events run in between: OK stores its values before
    // click() returns, while the checks that the dialog is gone run the event loop first.
    EXPECT_EQ(GetValue(f.w->Settings(), "font", "size"), "14");
    EXPECT_EQ(f.View()->font().family(), "DejaVu Serif");
}

// Preferences is modal, its font dialog opens at the font the sample shows, and Enter
// presses OK wherever the focus is (Change Font's included, once its dialog is done).
TEST(Preferences, ModalFontDialogAtTheCurrentFontEnterPressesOk) {
    AppFixture f("[font]\nname=Arial\nsize=12\n");
    f.common.fonts = {FontChoice{"DejaVu Serif", 14}};
    f.w->Action(Command::Prefs)->trigger();
    PrefsDialog* p = f.w->Prefs();
    ASSERT_NE(p, nullptr);
    EXPECT_TRUE(p->isModal());
    EXPECT_EQ(QApplication::activeModalWidget(), p);
    p->cmdFont->setFocus();
    p->cmdFont->click();
    ASSERT_EQ(f.common.fontsAsked.size(), 1u);
    EXPECT_EQ(f.common.fontsAsked[0].name, "Arial");
    EXPECT_EQ(f.common.fontsAsked[0].size, 12);
    // A focused push button in a Qt dialog normally takes Enter for itself, which would open the
    // font dialog a second time. The count of one below shows that OK got the key.
    QTest::keyClick(p->cmdFont, Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_EQ(f.common.fontsAsked.size(), 1u);  // not the font dialog again
    EXPECT_EQ(f.w->Prefs(), nullptr);           // OK: closed, the font applied
    EXPECT_EQ(GetValue(f.w->Settings(), "font", "name"), "DejaVu Serif");
    // Enter in the directory's field is OK too, with the directory as typed.
    f.w->Action(Command::Prefs)->trigger();
    ASSERT_NE(f.w->Prefs(), nullptr);
    f.w->Prefs()->txtDir->setFocus();
    f.w->Prefs()->txtDir->setText("/typed");
    QTest::keyClick(f.w->Prefs()->txtDir, Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_EQ(f.w->Prefs(), nullptr);
    EXPECT_EQ(GetValue(f.w->Settings(), "files", "start_dir"), "/typed");
}

TEST(Preferences, EmptyDirectoryGivesTheRoot) {
    AppFixture f;
    f.w->Action(Command::Prefs)->trigger();
    // With no font stored, the field shows the font the view is using.
    EXPECT_EQ(f.w->Prefs()->txtFont->text(), "Courier New");  // nothing stored
    f.w->Prefs()->txtDir->clear();
    f.w->Prefs()->cmdOK->click();
    EXPECT_EQ(GetValue(f.w->Settings(), "files", "start_dir"), "");
    EXPECT_EQ(f.doc().CurDir, "/");
}

TEST(EditCommands, CopySelectAllAndTheProbes) {
    AppFixture f;
    f.doc().CurDir = DataDir();
    GoToNode(f.w->engine(), "(sample.info)Details of the Configuration", true);
    RichTextView* v = f.View();
    f.w->Action(Command::SelectAll)->trigger();
    EXPECT_EQ(v->SelStart(), 1);
    EXPECT_EQ(v->SelText(), f.doc().NodeText.substr(1));
    int at = static_cast<int>(f.doc().NodeText.find("café"));
    v->SetSelStart(at);
    // Offsets and lengths count UTF-8 bytes, not characters: é takes two, so the four letters of
    // café need a length of 5.
    v->SetSelLength(5);
    f.w->Action(Command::Copy)->trigger();
    EXPECT_EQ(QApplication::clipboard()->text(), QString::fromUtf8("café"));
    // The view's own copy (Ctrl+C) gives the same characters, without fillers.
    QApplication::clipboard()->clear();
    v->Flush();
    v->copy();
    // The clipboard was cleared before this copy, since otherwise the text left by the menu's Copy
    // would pass the check on its own.
    EXPECT_EQ(QApplication::clipboard()->text(), QString::fromUtf8("café"));
    // A selection that starts inside "é" and ends inside the next "é" copies what lies
    // wholly within it.
    int naive = static_cast<int>(f.doc().NodeText.find("naïve"));
    // In naïve the letters n and a are bytes 0 and 1 and ï is bytes 2 and 3, so an offset of 3
    // falls in the middle of a character.
    v->SetSelStart(naive + 3);
    v->SetSelLength(7);  // the 2nd byte of "ï", "ve cr", the 1st byte of "è"
    f.w->Action(Command::Copy)->trigger();
    EXPECT_EQ(QApplication::clipboard()->text(), QString::fromUtf8("ve cr"));
    // Nothing selected (or only hidden markup): the clipboard keeps what it held, by the
    // menu item and by Ctrl+C in the view alike.
    v->SetSelStart(3);
    f.w->Action(Command::Copy)->trigger();
    EXPECT_EQ(QApplication::clipboard()->text(), QString::fromUtf8("ve cr"));
    v->setFocus();
    QTest::keyClick(v, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QApplication::clipboard()->text(), QString::fromUtf8("ve cr"));

    int blank = static_cast<int>(f.doc().NodeText.find(' '));
    v->SetSelStart(blank);
    // Two characters are selected, yet Asc reports only the first, the space with code 32.
    v->SetSelLength(2);
    f.w->Action(Command::Asc)->trigger();
    v->SetSelStart(0);
    f.w->Action(Command::CharNum)->trigger();
    f.w->Action(Command::Asc)->trigger();  // nothing selected: nothing shown
    // Exactly two messages are expected: 32 from Asc and the position 0 from CharNum. A third
    // would mean that Asc had answered without a selection.
    EXPECT_EQ(f.dialogs.messages, (std::vector<std::string>{"32", "0"}));
}

TEST(EditCommands, OpenPlainTextFile) {
    AppFixture f;
    // The four answers are used up in order, one for each time the command is triggered: a CR LF
    // file, an LF file with a lone CR, a path with no file, and an empty path for a cancelled
    // dialog.
    f.common.files = {f.dir.Write("crlf.txt", "one\r\ntwo\r\n"),
                      f.dir.Write("lf.txt", "one\ntwo\rthree\n"), f.dir.path() + "missing.txt", ""};
    f.w->Action(Command::OpenPlain)->trigger();
    EXPECT_EQ(f.View()->Text(), "one\ntwo\n");
    EXPECT_EQ(f.common.filters.back(), "All files|*.*");
    f.w->Action(Command::OpenPlain)->trigger();
    // Only a CR followed by LF is folded into the line end; a CR on its own is text and stays.
    EXPECT_EQ(f.View()->Text(), "one\ntwo\rthree\n");
    f.w->Action(Command::OpenPlain)->trigger();
    EXPECT_EQ(f.dialogs.messages, std::vector<std::string>{"Error opening file."});
    f.w->Action(Command::OpenPlain)->trigger();  // cancelled
    // Still the second file's text: neither the failed opening nor the cancelled one may clear the
    // view.
    EXPECT_EQ(f.View()->Text(), "one\ntwo\rthree\n");
    EXPECT_EQ(f.Title(), "Quillet");
}

TEST(About, OpensOnceWithItsLabels) {
    AppFixture f;
    f.w->Action(Command::About)->trigger();
    AboutDialog* a = f.w->About();
    ASSERT_NE(a, nullptr);
    f.w->Action(Command::About)->trigger();
    EXPECT_EQ(f.w->About(), a);
    EXPECT_EQ(a->windowTitle(), "About Quillet");
    EXPECT_FALSE(a->imgLogo->pixmap().isNull());
    EXPECT_TRUE(a->Label3->font().underline());
    // The build's version and the licence.
    EXPECT_TRUE(a->Label4->text().startsWith(QStringLiteral("Quillet " QUILLET_VERSION ",")));
    EXPECT_TRUE(a->Label4->text().contains("GPL-3.0-or-later"));
    // Unlike Preferences, this window leaves the main window usable while it is open, so the
    // command can be chosen again and has to find the window already there.
    EXPECT_FALSE(a->isModal());
    a->cmdOK->click();
    QApplication::processEvents();
    EXPECT_EQ(f.w->About(), nullptr);
}

// Pictures of every page and secondary window, when QUILLET_SCREENSHOTS names a folder.
TEST(Screenshots, EveryPageAndWindow) {
    const char* dir = getenv("QUILLET_SCREENSHOTS");
    if (!dir) GTEST_SKIP() << "set QUILLET_SCREENSHOTS to a folder to get pictures";
    AppFixture f;
    f.w->resize(ToPixelsX(9600), ToPixelsY(7200));
    f.doc().CurDir = DataDir();
    GoToNode(f.w->engine(), "(sample.info)Getting Started", true);
    const char* names[] = {"document", "details", "contents", "index", "find"};
    // The index is both the tab's position and the place of its file name in the array, so the two
    // orders must agree. The Library tab, at 5, is not pictured here.
    for (int i = 0; i < 5; ++i) {
        f.Tabs()->setCurrentIndex(i);
        if (i == 2) f.Widget<QTreeWidget>("TreeView")->expandAll();
        if (i == 3) f.Widget<QLineEdit>("txtSearchIndex")->setText("de");
        if (i == 4) {
            f.Widget<QLineEdit>("txtFind")->setText("con");
            // The timer's handler is called directly, so the results are in the picture without
            // waiting for real ticks.
            f.w->Find().tmrFind_Timer();
            f.w->Find().tmrFind_Timer();
        }
        // Events are run before each picture so that pending layout and painting are done when the
        // window is grabbed.
        QApplication::processEvents();
        f.w->grab().save(QString("%1/%2.png").arg(dir, names[i]));
    }
    f.w->Action(Command::Prefs)->trigger();
    QApplication::processEvents();
    f.w->Prefs()->grab().save(QString(dir) + "/preferences.png");
    // Preferences is still open and modal here. That blocks the user's input to other windows but
    // not an action triggered from code, so the remaining windows can be opened over it.
    f.w->Action(Command::About)->trigger();
    QApplication::processEvents();
    f.w->About()->grab().save(QString(dir) + "/about.png");
    f.w->Action(Command::Keys)->trigger();
    QApplication::processEvents();
    f.w->Keys()->grab().save(QString(dir) + "/keys.png");
    f.w->Action(Command::FindInNode)->trigger();
    QApplication::processEvents();
    f.w->FindInNode()->grab().save(QString(dir) + "/find-in-node.png");
}

}  // namespace
}  // namespace quillet
