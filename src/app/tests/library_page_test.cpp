// SPDX-License-Identifier: GPL-3.0-or-later
// The Library page with the real widgets: typing searches every manual of the Info path,
// a result opens its node at the hit's line through the node jump.
#include "app/pages/library_page.h"

#include <sys/resource.h>

#include <QAbstractItemView>
#include <QAccessible>
#include <QAction>
#include <QCompleter>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>
#include <atomic>
#include <csignal>
#include <functional>
#include <future>
#include <thread>

#include "app/pages/library_filters.h"
#include "app/pages/library_preview.h"
#include "app/pages/library_watch.h"
#include "app_fixture.h"
#include "core/info_path.h"
#include "core/node_jump.h"

namespace quillet {
namespace {

using testing::AppFixture;

std::string Manual(const std::string& name,
                   const std::vector<std::pair<std::string, std::string>>& nodes) {
    std::string t = "This is " + name + ".info.\n";
    for (const auto& [node, body] : nodes)
        t += "\x1f\nFile: " + name + ".info,  Node: " + node + ",  Up: Top\n\n" + body;
    return t + "\x1f\n";
}

std::string Filler(int lines) {
    std::string s;
    for (int i = 0; i < lines; ++i) s += "Filler line " + std::to_string(i) + " of the node.\n";
    return s;
}

// Runs the event loop until `done` holds or `ms` pass. QTRY_ would only return from the
// test under GoogleTest, leaving it passed; a wait that runs out fails here.
template <class Done>
::testing::AssertionResult Until(Done done, int ms = 20000) {
    if (QTest::qWaitFor(done, ms)) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "still not so after " << ms << " ms";
}

// An Info path of two manuals in the fixture's folder, set before the page first looks.
struct LibraryFixture : AppFixture {
    LibraryFixture() : AppFixture() {
        std::filesystem::create_directories(dir.path() + "info");
        dir.Write(
            "info/birds.info",
            Manual("birds", {{"Top", "Birds.\n\n* Menu:\n\n* Waders::\n"},
                             {"Waders", Filler(40) + "The avocet sweeps the mud.\n" + Filler(40)},
                             {"Index", std::string("\0\b[index\0\b]", 11) +
                                           "\n* Menu:\n\n* avocet:  Waders.  (line 43)\n"}}));
        dir.Write("info/fish.info",
                  Manual("fish", {{"Top", "Fish.\n"}, {"Pike", "A pike is no avocet.\n"}}));
        setenv("INFOPATH", (dir.path() + "info").c_str(), 1);
        setenv("MANPATH", (dir.path() + "man").c_str(), 1);  // no man pages to index
    }
    ~LibraryFixture() {
        unsetenv("INFOPATH");
        unsetenv("MANPATH");
    }
    LibraryPage& Page() { return w->LibraryTab(); }
    QLineEdit* Box() { return Widget<QLineEdit>("txtLibrary"); }
    QTreeWidget* List() { return Widget<QTreeWidget>("lstLibrary"); }
    std::string Status() { return Widget<QLabel>("lblLibraryStatus")->text().toStdString(); }
    void WaitForIndex() {
        // Generous: on a loaded machine or under the sanitizers the larger manuals take
        // seconds, and the wait ends as soon as the update does.
        EXPECT_TRUE(Until([&] { return !Page().Indexing(); }, 60000));
        QApplication::processEvents();
    }
    // Types into the search box and waits for the search that follows the pause.
    void Type(const QString& text) {
        Box()->clear();
        QSignalSpy searched(&Page(), &LibraryPage::searched);
        QTest::keyClicks(Box(), text);
        EXPECT_TRUE(Page().Debounce().isActive());
        EXPECT_TRUE(searched.wait(5000));
    }
    QStringList Row(int i) {
        QTreeWidgetItem* item = List()->topLevelItem(i);
        return {item->text(0), item->text(1), item->text(2)};
    }
    // The line of the view that the caret is on, and the first line in view.
    // The node's line (the header being line 1) that the caret is on, and the first one in
    // view: the view's first line is the line feed after the separator.
    int CaretLine() { return View()->textCursor().block().blockNumber(); }
    int TopLine() { return View()->cursorForPosition(QPoint(2, 2)).block().blockNumber(); }
};

TEST(LibraryPage, TypingListsResultsBestFirst) {
    LibraryFixture f;
    f.w->Action(Command::Library)->trigger();  // Ctrl+K
    EXPECT_EQ(f.Tabs()->currentIndex(), 5);
    EXPECT_EQ(f.w->FrontFrame(), 5);
    EXPECT_TRUE(f.Box()->hasFocus());
    f.WaitForIndex();
    EXPECT_EQ(f.Status(), "2 manuals, 5 nodes indexed");
    EXPECT_FALSE(f.Widget<QProgressBar>("prgLibrary")->isVisible());

    f.Type("avocet");
    ASSERT_EQ(f.List()->topLevelItemCount(), 2);
    EXPECT_EQ(f.Row(0), (QStringList{"birds \u203a Waders", "index entry", "<b>avocet</b>"}));
    EXPECT_EQ(f.Row(1), (QStringList{"fish \u203a Pike", "text", "A pike is no <b>avocet</b>."}));
    EXPECT_EQ(f.List()->currentItem(), f.List()->topLevelItem(0));

    f.Type("pike");
    ASSERT_EQ(f.List()->topLevelItemCount(), 1);
    EXPECT_EQ(f.Row(0), (QStringList{"fish \u203a Pike", "node", "<b>Pike</b>"}));
    f.Type("nothing like it");
    EXPECT_EQ(f.List()->topLevelItemCount(), 0);
}

TEST(LibraryPage, AManPageResultOpensThePageAtItsLine) {
    LibraryFixture f;
    setenv("MANPATH", (testing::DataDir() + "man").c_str(), 1);
    f.w->Action(Command::Library)->trigger();
    f.WaitForIndex();
    EXPECT_EQ(f.Status(), "2 manuals, 5 nodes, 1 man page indexed");
    f.Type("exits");
    ASSERT_EQ(f.List()->topLevelItemCount(), 1);
    EXPECT_EQ(f.Row(0)[0], "quillet-test(1) \u203a DESCRIPTION");
    EXPECT_EQ(f.Row(0)[1], "man page");
    QTest::keyClick(f.Box(), Qt::Key_Return);
    EXPECT_EQ(f.Title(), "Quillet - quillet-test(1)");
    EXPECT_EQ(f.Tabs()->currentIndex(), 0);
    // The page is formatted for the view: the hit is found again in its section.
    EXPECT_NE(f.View()->textCursor().block().text().indexOf("Exits at once."), -1)
        << f.View()->textCursor().block().text().toStdString();
    // The page named by the query opens at its top.
    f.w->Action(Command::Library)->trigger();
    f.Type("quillet-test");
    ASSERT_GE(f.List()->topLevelItemCount(), 1);
    EXPECT_EQ(f.Row(0)[0], "quillet-test(1) \u203a NAME");
    QTest::keyClick(f.Box(), Qt::Key_Return);
    EXPECT_EQ(f.View()->textCursor().block().text(), "NAME");
    f.w->Action(Command::Back)->trigger();
    EXPECT_EQ(f.Title(), "Quillet - quillet-test(1)");
}

TEST(LibraryPage, EnterOpensTheNodeAtTheHitsLineAndBackReturns) {
    LibraryFixture f;
    f.doc().CurDir = f.dir.path() + "info/";
    GoToNode(f.w->engine(), "(fish)", true);
    ASSERT_EQ(f.Title(), "Quillet - Top");
    f.w->Action(Command::Library)->trigger();
    f.WaitForIndex();
    f.Type("avocet");
    QTest::keyClick(f.Box(), Qt::Key_Return);
    EXPECT_EQ(f.Title(), "Quillet - Waders");
    EXPECT_EQ(f.Tabs()->currentIndex(), 0);
    EXPECT_EQ(f.doc().HistLen, 2);
    EXPECT_EQ(FormatNodeRef(f.doc().History[2]), "(birds.info)Waders");
    EXPECT_TRUE(f.View()->hasFocus());
    // Line 43 (the header is line 1): the caret at its start, the line above at the top.
    EXPECT_EQ(f.CaretLine(), 43);
    EXPECT_EQ(f.View()->textCursor().block().text(), "The avocet sweeps the mud.");
    EXPECT_EQ(f.TopLine(), 42);
    // The hit's line is marked, and the query's words in the node.
    ASSERT_EQ(f.View()->extraSelections().size(), 2);
    EXPECT_EQ(f.View()->extraSelections()[0].cursor.block().text(), "The avocet sweeps the mud.");
    EXPECT_EQ(f.View()->extraSelections()[1].cursor.selectedText(), "avocet");
    // The marks go with the next key.
    QTest::keyClick(f.View(), Qt::Key_Down);
    EXPECT_TRUE(f.View()->extraSelections().isEmpty());

    f.w->Action(Command::Back)->trigger();
    EXPECT_EQ(f.Title(), "Quillet - Top");
    EXPECT_EQ(f.doc().CurFile, "fish.info");
}

TEST(LibraryPage, ThePreviewFollowsTheSelectionWithTheWordsMarked) {
    LibraryFixture f;
    f.w->Action(Command::Library)->trigger();
    f.WaitForIndex();
    QSignalSpy opened(&f.Page(), &LibraryPage::resultOpened);
    f.Type("avocet");
    auto* preview = f.Widget<QPlainTextEdit>("txtLibraryPreview");
    // The entry's line in the node, with three lines above it.
    QStringList lines = preview->toPlainText().split('\n');
    ASSERT_GT(lines.size(), 4);
    EXPECT_EQ(lines[0], "Filler line 37 of the node.");
    EXPECT_EQ(lines[3], "The avocet sweeps the mud.");
    auto marked = [&] {
        QStringList words;
        for (const auto& [start, length] : f.Page().Preview().Marks())
            words << preview->toPlainText().mid(start, length);
        return words;
    };
    EXPECT_EQ(marked(), QStringList{"avocet"});
    // Down in the list shows the next result.
    QTest::keyClick(f.Box(), Qt::Key_Down);
    QTest::keyClick(f.List(), Qt::Key_Down);
    EXPECT_EQ(f.List()->currentItem(), f.List()->topLevelItem(1));
    EXPECT_EQ(preview->toPlainText(), "A pike is no avocet.\n");
    EXPECT_EQ(marked(), QStringList{"avocet"});
    // Opening hands the query on.
    QTest::keyClick(f.List(), Qt::Key_Return);
    ASSERT_EQ(opened.size(), 1);
    EXPECT_EQ(opened[0][0].toString(), "avocet");
    // Nothing found: nothing previewed.
    f.Tabs()->setCurrentIndex(5);
    f.Type("xylophone");
    EXPECT_TRUE(preview->toPlainText().isEmpty());
}

TEST(LibraryPage, ALongSnippetWrapsInItsColumn) {
    LibraryFixture f;
    std::string line;
    for (int i = 0; i < 30; ++i) line += "egret" + std::to_string(i) + " ";
    f.dir.Write("info/long.info", Manual("long", {{"Top", "Long.\n"},
                                                  {"Wide", line + "heron here.\n"},
                                                  {"Narrow", "A heron.\n"}}));
    f.w->Action(Command::Library)->trigger();
    f.WaitForIndex();
    f.Type("heron");
    ASSERT_EQ(f.List()->topLevelItemCount(), 2);
    int wide =
        f.List()->indexOfTopLevelItem(f.List()->findItems("long \u203a Wide", Qt::MatchExactly)[0]);
    int narrow = 1 - wide;
    auto height = [&](int row) {
        return f.List()->visualItemRect(f.List()->topLevelItem(row)).height();
    };
    int one = height(narrow);
    EXPECT_GT(height(wide), one);
    // A narrower column wraps the snippet again, into more lines.
    int before = height(wide);
    f.w->resize(f.List()->columnWidth(0) + f.List()->columnWidth(1) + 200, f.w->height());
    QApplication::processEvents();
    EXPECT_GT(height(wide), before);
    EXPECT_EQ(height(narrow), one);
}

// "Open in New Tab" on a result opens it behind the front document, at the hit's line.
TEST(LibraryPage, AResultOpensInANewTabBehind) {
    LibraryFixture f;
    f.doc().CurDir = f.dir.path() + "info/";
    GoToNode(f.w->engine(), "(fish)", true);
    f.w->Action(Command::Library)->trigger();
    f.WaitForIndex();
    f.Type("avocet");
    QRect row = f.List()->visualItemRect(f.List()->topLevelItem(0));
    QMenu* menu = nullptr;
    QTimer::singleShot(0, [&] {
        menu = f.w->findChild<QMenu*>("mnuLibraryResult");
        if (!menu) return;
        menu->hide();
        menu->actions().front()->trigger();
    });
    emit f.List()->customContextMenuRequested(row.center());
    QApplication::processEvents();
    ASSERT_NE(menu, nullptr);
    ASSERT_EQ(f.w->DocumentCount(), 2);
    EXPECT_EQ(f.Title(), "Quillet - Top");  // the front document stays
    EXPECT_EQ(f.doc().CurFile, "fish.info");
    f.w->Action(Command::NextDocument)->trigger();
    EXPECT_EQ(f.Title(), "Quillet - Waders");
    f.w->Action(Command::Page1)->trigger();
    QApplication::processEvents();
    EXPECT_EQ(f.CaretLine(), 43);
    EXPECT_EQ(f.TopLine(), 42);
}

TEST(LibraryPage, CtrlKAndCtrl6FromTheDocumentView) {
    LibraryFixture f;
    for (int key : {Qt::Key_K, Qt::Key_6}) {
        f.Tabs()->setCurrentIndex(0);
        f.View()->setFocus();
        f.w->activateWindow();
        QApplication::processEvents();
        QTest::keyClick(f.View(), static_cast<Qt::Key>(key), Qt::ControlModifier);
        EXPECT_EQ(f.Tabs()->currentIndex(), 5) << key;
        EXPECT_TRUE(f.Box()->hasFocus()) << key;
        f.WaitForIndex();
    }
    // Pressed again on the page, the box keeps the focus with its text selected to type over.
    f.Type("avocet");
    QTest::keyClick(f.List(), Qt::Key_K, Qt::ControlModifier);
    EXPECT_TRUE(f.Box()->hasFocus());
    EXPECT_EQ(f.Box()->selectedText(), "avocet");
}

TEST(LibraryPage, DoubleClickAndTheListsEnterOpenAResult) {
    LibraryFixture f;
    f.w->Action(Command::Library)->trigger();
    f.WaitForIndex();
    f.Type("avocet");
    QTreeWidgetItem* second = f.List()->topLevelItem(1);
    QRect r = f.List()->visualItemRect(second);
    QTest::mouseClick(f.List()->viewport(), Qt::LeftButton, Qt::NoModifier, r.center());
    QTest::mouseDClick(f.List()->viewport(), Qt::LeftButton, Qt::NoModifier, r.center());
    EXPECT_EQ(f.Title(), "Quillet - Pike");
    EXPECT_EQ(f.CaretLine(), 3);  // "A pike is no avocet."
    EXPECT_EQ(f.doc().HistLen, 1);
    // The query is the document's last search: `}` goes to its next word in the node,
    // F3 on from there.
    ASSERT_TRUE(f.w->Action(Command::SearchNext)->isEnabled());
    QTest::keyClick(f.View(), Qt::Key_BraceRight);
    EXPECT_EQ(f.View()->SelText(), "avocet");
    EXPECT_EQ(f.CaretLine(), 3);

    f.w->Action(Command::Library)->trigger();
    EXPECT_TRUE(f.Box()->hasFocus());
    QTest::keyClick(f.Box(), Qt::Key_Down);  // into the list
    EXPECT_TRUE(f.List()->hasFocus());
    QTest::keyClick(f.List(), Qt::Key_Return);
    EXPECT_EQ(f.Title(), "Quillet - Pike");
    EXPECT_EQ(f.doc().HistLen, 2);
}

TEST(LibraryPage, ProgressWhileIndexingAndSearchingWhatIsIndexedSoFar) {
    LibraryFixture f;
    for (int i = 0; i < 60; ++i) {
        f.dir.Write("info/m" + std::to_string(100 + i) + ".info",
                    Manual("m" + std::to_string(100 + i),
                           {{"Top", "A heron " + std::to_string(i) + ".\n" + Filler(4000)}}));
    }
    QSignalSpy finished(&f.Page(), &LibraryPage::indexingFinished);
    f.Tabs()->setCurrentIndex(5);
    EXPECT_TRUE(f.Page().Indexing());
    EXPECT_TRUE(f.Widget<QProgressBar>("prgLibrary")->isVisible());
    EXPECT_EQ(f.Status().rfind("Indexing manuals:", 0), 0u) << f.Status();
    // A search during the update covers what has been written.
    f.Page().RunSearch();
    ASSERT_TRUE(finished.wait(20000));
    EXPECT_FALSE(f.Widget<QProgressBar>("prgLibrary")->isVisible());
    EXPECT_EQ(f.Status(), "62 manuals, 65 nodes indexed");
    f.Type("heron");
    EXPECT_EQ(f.List()->topLevelItemCount(), 50);
}

TEST(LibraryPage, ABrokenManualAndADamagedIndexNeedNoMessage) {
    LibraryFixture f;
    f.dir.Write("info/broken.info", "no nodes in here\n");
    f.dir.Write("library.sqlite", std::string(10000, '\x42'));  // the index's file, damaged
    f.w->Action(Command::Library)->trigger();
    f.WaitForIndex();
    EXPECT_EQ(f.Status(), "2 manuals, 5 nodes indexed; 1 manual could not be read");
    EXPECT_TRUE(f.dialogs.messages.empty());
}

TEST(LibraryPage, TypingNeverWaitsForTheSearchAndEnterOpensItsAnswer) {
    LibraryFixture f;
    f.w->Action(Command::Library)->trigger();
    f.WaitForIndex();
    QSignalSpy searched(&f.Page(), &LibraryPage::searched);
    QTest::keyClicks(f.Box(), "avocet");
    // Enter searches what was typed on the searching thread and returns at once; the
    // first result opens when the answer comes.
    QTest::keyClick(f.Box(), Qt::Key_Return);
    EXPECT_EQ(searched.count(), 0);
    EXPECT_EQ(f.Tabs()->currentIndex(), 5);
    ASSERT_TRUE(searched.wait(5000));
    EXPECT_EQ(f.Title(), "Quillet - Waders");
    EXPECT_EQ(f.Tabs()->currentIndex(), 0);
}

TEST(LibraryPage, WhileAnotherQuilletUpdatesThePageSaysSoAndThenShowsTheIndex) {
    LibraryFixture f;
    // Another program's update of the same index, held at its first progress report.
    Library other(f.dir.path() + "library.sqlite", InfoPathFolders());
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    std::atomic<bool> holding{false};
    std::thread updater([&] {
        other.Update([&](const UpdateProgress&) {
            if (holding.exchange(true)) return;
            released.wait();
        });
    });
    struct Join {
        std::promise<void>& release;
        std::thread& t;
        ~Join() {
            try {
                release.set_value();
            } catch (const std::future_error&) {
            }
            t.join();
        }
    } join{release, updater};
    for (int i = 0; i < 1000 && !holding; ++i) QTest::qWait(10);
    ASSERT_TRUE(holding);
    f.w->Action(Command::Library)->trigger();
    const std::string waiting =
        "Another Quillet is updating the library (0 manuals, 0 nodes so far)";
    for (int i = 0; i < 1000 && f.Status() != waiting; ++i) QTest::qWait(10);
    EXPECT_EQ(f.Status(), waiting);
    EXPECT_TRUE(f.Page().Indexing());
    release.set_value();
    f.WaitForIndex();
    EXPECT_EQ(f.Status(), "2 manuals, 5 nodes indexed");
}

// On a full disk the update fails once: its message is shown whole, and neither coming
// back to the page nor searching starts another one bound to fail.
TEST(LibraryPage, AFailedUpdateIsToldWholeAndNotRetried) {
    LibraryFixture f;
    std::string body;
    for (int i = 0; i < 40000; ++i) body += "egret" + std::to_string(i * 7919) + "\n";
    f.dir.Write("info/big.info", Manual("big", {{"Top", body}}));
    f.w->resize(480, 400);
    f.w->show();
    rlimit old{};
    ::getrlimit(RLIMIT_FSIZE, &old);
    rlimit small = old;
    small.rlim_cur = 256 * 1024;
    auto handler = ::signal(SIGXFSZ, SIG_IGN);
    ::setrlimit(RLIMIT_FSIZE, &small);
    f.w->Action(Command::Library)->trigger();
    f.WaitForIndex();
    auto* label = f.Widget<QLabel>("lblLibraryStatus");
    const QString told = label->text();
    EXPECT_TRUE(told.startsWith("The library cannot be kept in " +
                                QString::fromStdString(f.dir.path()) + "library.sqlite: "))
        << told.toStdString();
    QApplication::processEvents();
    // Wider than the label, the message wraps onto lines the label is tall enough for.
    const int wide = label->fontMetrics().horizontalAdvance(told);
    EXPECT_GT(wide, label->width());
    EXPECT_TRUE(label->wordWrap());
    EXPECT_GE(label->height(), label->heightForWidth(label->width()));
    if (const char* shots = getenv("QUILLET_SCREENSHOTS"))
        f.w->grab().save(QString(shots) + "/library-failed-update.png");
    f.Tabs()->setCurrentIndex(0);
    f.Tabs()->setCurrentIndex(5);
    EXPECT_FALSE(f.Page().Indexing());
    f.Type("avocet");
    EXPECT_FALSE(f.Page().Indexing());
    EXPECT_EQ(label->text(), told);
    ::setrlimit(RLIMIT_FSIZE, &old);
    ::signal(SIGXFSZ, handler);
    // A manual that changes lets the next look at the page try again, and it succeeds.
    f.dir.Write("info/fish.info", Manual("fish", {{"Top", "Fish.\n"}, {"Pike", "A pike.\n"}}));
    f.Tabs()->setCurrentIndex(0);
    f.Tabs()->setCurrentIndex(5);
    f.WaitForIndex();
    EXPECT_EQ(f.Status(), "3 manuals, 6 nodes indexed");
}

// Keys as the user presses them: to the list a completion has popped up, else to `w`.
void Press(QWidget* w, Qt::Key key, Qt::KeyboardModifiers mods = Qt::NoModifier) {
    QWidget* popup = QApplication::activePopupWidget();
    QTest::keyClick(popup ? popup : w, key, mods);
    // The offscreen platform leaves the activation with a popup once closed, where a
    // window manager gives it back.
    if (popup && !popup->isVisible()) {
        w->window()->activateWindow();
        QApplication::processEvents();
    }
}

// The answer to a search since `spy` was cleared (it may have come while keys were pressed).
bool Answered(QSignalSpy& spy) { return !spy.isEmpty() || spy.wait(5000); }

// Down in the manual box lists every choice; Down again until `name`, and Enter.
void ChooseFromList(QLineEdit* box, const QString& name) {
    Press(box, Qt::Key_Down);
    auto* list = qobject_cast<QAbstractItemView*>(QApplication::activePopupWidget());
    ASSERT_NE(list, nullptr);
    for (int i = 0; i < 20 && list->currentIndex().data().toString() != name; ++i)
        Press(box, Qt::Key_Down);
    ASSERT_EQ(list->currentIndex().data().toString(), name);
    Press(box, Qt::Key_Return);
}

// The kind button's menu, opened by `open` at the kind chosen; Down or Up `steps` times
// and Enter.
void ChooseKind(QToolButton* button, int steps, const std::function<void()>& open) {
    QString active;
    QMenu* menu = button->menu();
    std::function<void()> act = [&] {
        if (!menu->isVisible()) {
            QTimer::singleShot(10, act);  // not open yet
            return;
        }
        for (int i = 0; i < std::abs(steps); ++i)
            QTest::keyClick(menu, steps > 0 ? Qt::Key_Down : Qt::Key_Up);
        active = menu->activeAction() ? menu->activeAction()->text() : "";
        QTest::keyClick(menu, Qt::Key_Return);
    };
    QTimer::singleShot(0, act);
    open();  // the menu runs until Enter
    for (int i = 0; i < 500 && active.isEmpty(); ++i) QTest::qWait(10);
    button->window()->activateWindow();
    QApplication::processEvents();
    EXPECT_FALSE(active.isEmpty());
}

// The filters beside the box: lists to choose from, reached by Tab and their access keys,
// and the filter words typed in the query shown in them.
TEST(LibraryPage, FiltersChosenFromListsAreTheWordsTyped) {
    LibraryFixture f;
    f.w->Action(Command::Library)->trigger();
    f.WaitForIndex();
    auto* manuals = f.Widget<QLineEdit>("txtLibraryManual");
    auto* kinds = f.Widget<QToolButton>("cmdLibraryKind");
    EXPECT_EQ(manuals->accessibleName(), "Filter by manual");
    EXPECT_EQ(kinds->accessibleName(), "Filter by kind");
    EXPECT_EQ(f.Page().Filters().ManualChoices(), (QStringList{"All manuals", "birds", "fish"}));
    QStringList kindNames;
    for (QAction* a : kinds->menu()->actions()) kindNames << a->text();
    EXPECT_EQ(kindNames,
              (QStringList{"All kinds", "Index entries", "Node names", "Text", "Man pages"}));
    EXPECT_EQ(manuals->text(), "All manuals");
    EXPECT_EQ(kinds->text(), "All kinds");
    f.Type("avocet");
    ASSERT_EQ(f.List()->topLevelItemCount(), 2);

    // Each choice rewrites the query's filter words and searches at once, with no pause.
    QSignalSpy searched(&f.Page(), &LibraryPage::searched);
    auto chosen = [&](const QString& query) {
        EXPECT_EQ(f.Box()->text(), query);
        EXPECT_FALSE(f.Page().Debounce().isActive());
        EXPECT_TRUE(Answered(searched)) << query.toStdString();
        searched.clear();
    };
    // Tab from the box into the manual list; what is typed narrows it, Enter takes the first.
    QTest::keyClick(f.Box(), Qt::Key_Tab);
    ASSERT_TRUE(manuals->hasFocus());
    QTest::keyClicks(manuals, "IS");
    ASSERT_TRUE(QApplication::activePopupWidget());  // the names holding "is"
    EXPECT_EQ(manuals->completer()->completionCount(), 1);
    Press(manuals, Qt::Key_Return);
    chosen("avocet manual:fish");
    ASSERT_EQ(f.List()->topLevelItemCount(), 1);
    EXPECT_EQ(f.Row(0)[0], "fish \u203a Pike");
    EXPECT_EQ(manuals->text(), "fish");
    // The kind list's menu by its access key, and by Tab and Space; it opens at the kind
    // chosen.
    ChooseKind(kinds, 1, [&] { Press(manuals, Qt::Key_K, Qt::AltModifier); });
    chosen("avocet manual:fish kind:index");
    EXPECT_EQ(kinds->text(), "Index entries");
    EXPECT_EQ(f.List()->topLevelItemCount(), 0);
    ASSERT_TRUE(kinds->hasFocus());
    ChooseKind(kinds, 2, [&] { QTest::keyClick(kinds, Qt::Key_Space); });
    chosen("avocet manual:fish kind:text");
    EXPECT_EQ(f.List()->topLevelItemCount(), 1);
    ChooseKind(kinds, -2, [&] { QTest::keyClick(kinds, Qt::Key_Space); });
    chosen("avocet manual:fish kind:index");
    // Tab goes on to the results, Shift+Tab back to the manual list.
    QTest::keyClick(kinds, Qt::Key_Backtab);
    EXPECT_TRUE(manuals->hasFocus());
    QTest::keyClick(manuals, Qt::Key_Tab);
    QTest::keyClick(kinds, Qt::Key_Tab);
    EXPECT_TRUE(f.List()->hasFocus());
    // The whole manual list by Down.
    Press(f.List(), Qt::Key_M, Qt::AltModifier);
    ASSERT_TRUE(manuals->hasFocus());
    ChooseFromList(manuals, "birds");
    chosen("avocet kind:index manual:birds");
    ASSERT_EQ(f.List()->topLevelItemCount(), 1);
    EXPECT_EQ(f.Row(0), (QStringList{"birds \u203a Waders", "index entry", "<b>avocet</b>"}));
    ChooseFromList(manuals, "All manuals");
    chosen("avocet kind:index");
    // A name the list does not hold is a filter all the same.
    manuals->selectAll();
    QTest::keyClicks(manuals, "ls(1)");
    Press(manuals, Qt::Key_Return);
    chosen("avocet kind:index manual:ls(1)");
    EXPECT_EQ(f.List()->topLevelItemCount(), 0);
    // Left without Enter, the box shows the query's choice again.
    manuals->selectAll();
    QTest::keyClicks(manuals, "bir");
    Press(manuals, Qt::Key_Escape);
    QTest::keyClick(manuals, Qt::Key_Tab);
    EXPECT_EQ(manuals->text(), "ls(1)");
    EXPECT_EQ(f.Box()->text(), "avocet kind:index manual:ls(1)");

    // Typed filter words show in the lists as they are typed.
    struct Shown {
        const char* typed;
        const char* manual;
        const char* kind;
    };
    const Shown shown[] = {
        {"waders manual:BIRDS kind:node", "birds", "Node names"},
        {"kind:index,text avocet", "All manuals", "Index entries, Text"},
        {"man:avocet", "Man pages", "Man pages"},
        {"manual:birds,fish x", "birds,fish", "All kinds"},
        {"section:8 x", "Man pages, section 8", "All kinds"},
        {"\"manual:fish kind:text\"", "All manuals", "All kinds"},
        {"kind:fish", "All manuals", "All kinds"},
    };
    for (const Shown& s : shown) {
        f.Box()->setText(s.typed);
        EXPECT_EQ(manuals->text(), s.manual) << s.typed;
        EXPECT_EQ(kinds->text(), s.kind) << s.typed;
    }
}

// Man pages in the manual list, as a group and by section; the group is the kind:man word.
TEST(LibraryPage, ManPagesChosenAsAGroupOrBySection) {
    LibraryFixture f;
    setenv("MANPATH", (testing::DataDir() + "man").c_str(), 1);
    f.w->Action(Command::Library)->trigger();
    f.WaitForIndex();
    auto* manuals = f.Widget<QLineEdit>("txtLibraryManual");
    auto* kinds = f.Widget<QToolButton>("cmdLibraryKind");
    EXPECT_EQ(f.Page().Filters().ManualChoices(),
              (QStringList{"All manuals", "birds", "fish", "Man pages", "Man pages, section 1"}));
    f.Type("exits");
    QSignalSpy searched(&f.Page(), &LibraryPage::searched);
    manuals->setFocus();
    manuals->selectAll();
    QTest::keyClicks(manuals, "section");
    Press(manuals, Qt::Key_Return);
    EXPECT_EQ(f.Box()->text(), "exits section:1");
    ASSERT_TRUE(Answered(searched));
    ASSERT_EQ(f.List()->topLevelItemCount(), 1);
    EXPECT_EQ(f.Row(0)[0], "quillet-test(1) \u203a DESCRIPTION");
    searched.clear();
    ChooseFromList(manuals, "Man pages");
    EXPECT_EQ(f.Box()->text(), "exits kind:man");
    EXPECT_EQ(kinds->text(), "Man pages");
    ASSERT_TRUE(Answered(searched));
    EXPECT_EQ(f.List()->topLevelItemCount(), 1);
    // Another place chosen replaces the group's word.
    ChooseFromList(manuals, "fish");
    EXPECT_EQ(f.Box()->text(), "exits manual:fish");
    EXPECT_EQ(kinds->text(), "All kinds");
}

// A manual removed leaves the results on screen at the update that notices it, with the
// query as it is: the result in hand stays current, or the one now at its row.
TEST(LibraryPage, AManualRemovedLeavesTheResultsAtOnce) {
    LibraryFixture f;
    f.dir.Write("info/gull.info", Manual("gull", {{"Top", "Gulls.\n"},
                                                  {"Shore", "A gull chases an avocet.\n"},
                                                  {"Sea", "Where no avocet goes.\n"}}));
    f.w->Action(Command::Library)->trigger();
    f.WaitForIndex();
    f.Type("avocet");
    auto titles = [&] {
        QStringList out;
        for (int i = 0; i < f.List()->topLevelItemCount(); ++i) out << f.Row(i)[0];
        return out;
    };
    auto current = [&] { return f.List()->currentItem() ? f.List()->currentItem()->text(0) : ""; };
    ASSERT_EQ(titles().size(), 4) << titles().join('|').toStdString();
    const int shore = titles().indexOf("gull \u203a Shore");
    ASSERT_GT(shore, titles().indexOf("fish \u203a Pike"));
    f.List()->setCurrentItem(f.List()->topLevelItem(shore));
    f.List()->setFocus();

    QSignalSpy searched(&f.Page(), &LibraryPage::searched);
    std::filesystem::remove(f.dir.path() + "info/fish.info");
    f.w->Action(Command::Library)->trigger();  // the page looked at again: an update
    f.WaitForIndex();
    ASSERT_TRUE(Answered(searched));
    EXPECT_FALSE(titles().contains("fish \u203a Pike")) << titles().join('|').toStdString();
    EXPECT_EQ(titles().size(), 3);
    EXPECT_EQ(f.Box()->text(), "avocet");
    EXPECT_EQ(current(), "gull \u203a Shore");
    EXPECT_EQ(f.Page().Preview().Marks().size(), 1u);

    // The result in hand gone, the one after it takes its row.
    const int row = titles().indexOf("gull \u203a Shore");
    std::filesystem::remove(f.dir.path() + "info/gull.info");
    f.dir.Write("info/hern.info",
                Manual("hern", {{"Top", "Herns.\n"}, {"Marsh", "An avocet in the marsh.\n"}}));
    searched.clear();
    f.w->Action(Command::Library)->trigger();
    f.WaitForIndex();
    ASSERT_TRUE(Answered(searched));
    EXPECT_EQ(titles(), (QStringList{"birds \u203a Waders", "hern \u203a Marsh"}));
    EXPECT_EQ(f.List()->indexOfTopLevelItem(f.List()->currentItem()),
              std::min(row, f.List()->topLevelItemCount() - 1));
}

// While the page is shown its results follow the Info folder without a key pressed: a
// manual deleted, put back or written over in place.
TEST(LibraryPage, ResultsFollowManualsRemovedAddedOrChangedWhileShown) {
    LibraryFixture f;
    f.w->Action(Command::Library)->trigger();
    f.WaitForIndex();
    f.Type("avocet");
    auto titles = [&] {
        QStringList out;
        for (int i = 0; i < f.List()->topLevelItemCount(); ++i) out << f.Row(i)[0];
        return out.join('|');
    };
    ASSERT_EQ(titles(), "birds \u203a Waders|fish \u203a Pike");
    EXPECT_TRUE(f.Page().Watch().Watching());
    const std::string fish =
        Manual("fish", {{"Top", "Fish.\n"}, {"Pike", "A pike is no avocet.\n"}});

    std::filesystem::remove(f.dir.path() + "info/fish.info");
    ASSERT_TRUE(Until([&] { return titles() == "birds \u203a Waders"; })) << titles().toStdString();
    ASSERT_TRUE(Until([&] { return f.Status() == "1 manual, 3 nodes indexed"; })) << f.Status();

    f.dir.Write("info/fish.info", fish);
    ASSERT_TRUE(Until([&] { return titles() == "birds \u203a Waders|fish \u203a Pike"; }))
        << titles().toStdString();
    ASSERT_TRUE(Until([&] { return f.Status() == "2 manuals, 5 nodes indexed"; })) << f.Status();

    // Written over in place (the folder itself unchanged): the avocet gone from birds.
    f.dir.Write("info/birds.info", Manual("birds", {{"Top", "Birds.\n"}, {"Waders", "Mud.\n"}}));
    ASSERT_TRUE(Until([&] { return titles() == "fish \u203a Pike"; })) << titles().toStdString();
    EXPECT_EQ(f.Box()->text(), "avocet");
}

// Many files written at once are one update, which itself changes nothing watched; a
// page not shown watches nothing and leaves its results as they were.
TEST(LibraryPage, ABurstOfChangesIsOneUpdateAndAHiddenPageWatchesNothing) {
    LibraryFixture f;
    f.w->Action(Command::Library)->trigger();
    f.WaitForIndex();
    f.Type("avocet");
    ASSERT_EQ(f.List()->topLevelItemCount(), 2);
    EXPECT_TRUE(f.Page().Watch().Watched().contains(QString::fromStdString(f.dir.path() + "info")))
        << f.Page().Watch().Watched().join(' ').toStdString();

    QSignalSpy updated(&f.Page(), &LibraryPage::indexingFinished);
    for (int i = 0; i < 6; ++i) {
        const std::string name = "gull" + std::to_string(i);
        f.dir.Write("info/" + name + ".info",
                    Manual(name, {{"Top", "Gulls.\n"}, {"Shore", "A gull and an avocet.\n"}}));
        QTest::qWait(10);  // as an installation writes them, each noticed on its own
    }
    ASSERT_TRUE(Until([&] { return f.List()->topLevelItemCount() == 8; }))
        << f.List()->topLevelItemCount();
    f.WaitForIndex();
    QTest::qWait(3 * LibraryWatch::kSettleMs);
    EXPECT_EQ(updated.count(), 1);
    EXPECT_FALSE(f.Page().Indexing());

    f.Tabs()->setCurrentIndex(0);
    EXPECT_FALSE(f.Page().isVisible());
    EXPECT_FALSE(f.Page().Watch().Watching());
    EXPECT_TRUE(f.Page().Watch().Watched().isEmpty());
    std::filesystem::remove(f.dir.path() + "info/fish.info");
    QTest::qWait(3 * LibraryWatch::kSettleMs);
    EXPECT_EQ(updated.count(), 1);
    EXPECT_EQ(f.List()->topLevelItemCount(), 8);
}

// An opened result's node shows the query's words marked, and F3 and Shift+F3 step
// through them (the query is the document's last search), the marks kept meanwhile.
TEST(LibraryPage, F3AndShiftF3StepThroughTheOpenedResultsWords) {
    LibraryFixture f;
    f.dir.Write("info/gull.info",
                Manual("gull", {{"Top", "Gulls.\n"},
                                {"Shore", "A grey gull.\n" + Filler(30) +
                                              "Gulls follow ships; a Gull cries.\nThe end.\n"}}));
    f.w->Action(Command::Library)->trigger();
    f.WaitForIndex();
    f.Type("ships gull");
    ASSERT_GE(f.List()->topLevelItemCount(), 1);
    ASSERT_EQ(f.Row(0)[0], "gull \u203a Shore");
    QTest::keyClick(f.Box(), Qt::Key_Return);
    ASSERT_EQ(f.Title(), "Quillet - Shore");
    ASSERT_EQ(f.View()->textCursor().block().text(), "Gulls follow ships; a Gull cries.");
    auto marked = [&] {
        QStringList words;
        for (const auto& s : f.View()->extraSelections())
            if (s.cursor.hasSelection()) words << s.cursor.selectedText();
        return words;
    };
    // The header's file name too: "gull.info".
    EXPECT_EQ(marked(), (QStringList{"gull", "gull", "Gulls", "ships", "Gull"}));
    // The hit's first word is selected, as a search's match; F3 goes on from it, in any
    // of the forms the Library looked for, and Shift+F3 back, over the line before too.
    EXPECT_EQ(f.View()->SelText(), "Gulls");
    const std::pair<bool, const char*> steps[] = {
        {true, "ships"}, {true, "Gull"}, {false, "ships"}, {false, "Gulls"}, {false, "gull"}};
    for (const auto& [forward, word] : steps) {
        QTest::keyClick(f.View(), Qt::Key_F3, forward ? Qt::NoModifier : Qt::ShiftModifier);
        EXPECT_EQ(f.View()->SelText(), word) << word;
    }
    EXPECT_EQ(f.CaretLine(), 3);  // "A grey gull.", after the header and a blank line
    EXPECT_EQ(marked().size(), 5);
    // Another key ends the marks.
    QTest::keyClick(f.View(), Qt::Key_Down);
    EXPECT_TRUE(f.View()->extraSelections().isEmpty());
}

TEST(Screenshots, LibraryPage) {
    const char* dir = getenv("QUILLET_SCREENSHOTS");
    if (!dir) GTEST_SKIP() << "set QUILLET_SCREENSHOTS to a folder to get a picture";
    setenv("INFOPATH", "/usr/share/info", 1);
    setenv("MANPATH", (testing::DataDir() + "man").c_str(), 1);
    AppFixture f;
    f.w->resize(1000, 640);
    f.w->Action(Command::Library)->trigger();
    ASSERT_TRUE(Until([&] { return !f.w->LibraryTab().Indexing(); }, 120000));
    // Three questions as users type them, each with the first result's preview.
    const char* questions[] = {"sed replace newline", "bash array length",
                               "find files modified in last day"};
    int n = 0;
    for (const char* q : questions) {
        QSignalSpy searched(&f.w->LibraryTab(), &LibraryPage::searched);
        f.Widget<QLineEdit>("txtLibrary")->clear();
        QTest::keyClicks(f.Widget<QLineEdit>("txtLibrary"), q);
        EXPECT_TRUE(searched.wait(5000));
        QApplication::processEvents();
        f.w->grab().save(QString(dir) + "/library-" + QString::number(++n) + ".png");
    }
    // A manual being typed into the list beside the box.
    auto* manuals = f.Widget<QLineEdit>("txtLibraryManual");
    manuals->setFocus();
    manuals->selectAll();
    QTest::keyClicks(manuals, "lzip");
    QApplication::processEvents();
    f.w->grab().save(QString(dir) + "/library-filter.png");
    unsetenv("INFOPATH");
    unsetenv("MANPATH");
}

// A screen reader is told each result in plain words, where it is, its kind and its line
// without the list's markup, and reads the preview as it is shown: no markup cookie.
TEST(LibraryPage, AScreenReaderReadsEachResultAndThePreviewAsShown) {
    LibraryFixture f;
    f.dir.Write(
        "info/herons.info",
        Manual("herons",
               {{"Top", "Herons.\n"},
                {"Wading", std::string("Grey herons\0\b[index\0\b] & egrets <wade>\tin ", 42) +
                               "the mud, caf\xc3\xa9 side.\n"}}));
    f.w->Action(Command::Library)->trigger();
    f.WaitForIndex();
    f.Type("egrets");
    ASSERT_EQ(f.List()->topLevelItemCount(), 1);
    ASSERT_EQ(f.Row(0)[2].toStdString(),
              "Grey herons &amp; <b>egrets</b> &lt;wade&gt; in the mud, caf\u00e9 side.");
    QAccessibleTableInterface* table =
        QAccessible::queryAccessibleInterface(f.List())->tableInterface();
    ASSERT_NE(table, nullptr);
    const QString line = "Grey herons & egrets <wade> in the mud, caf\u00e9 side.";
    EXPECT_EQ(table->cellAt(0, 0)->text(QAccessible::Name), "herons \u203a Wading, text: " + line);
    EXPECT_EQ(table->cellAt(0, 1)->text(QAccessible::Name), "text");
    EXPECT_EQ(table->cellAt(0, 2)->text(QAccessible::Name), line);

    QAccessibleTextInterface* preview =
        QAccessible::queryAccessibleInterface(f.Widget<QPlainTextEdit>("txtLibraryPreview"))
            ->textInterface();
    ASSERT_NE(preview, nullptr);
    EXPECT_EQ(preview->text(0, preview->characterCount()),
              "Grey herons & egrets <wade>\tin the mud, caf\u00e9 side.\n");
}

}  // namespace
}  // namespace quillet
