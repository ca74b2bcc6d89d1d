// SPDX-License-Identifier: GPL-3.0-or-later
// Reading with the keyboard alone in the real window: the access keys, the focus, the
// document view's single keys, links by Tab, completion, and Back to the place left.
#include <QAbstractItemView>
#include <QAction>
#include <QClipboard>
#include <QCompleter>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QRadioButton>
#include <QRegularExpression>
#include <QScrollBar>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>

#include "app/ask_dialog.h"
#include "app/keys_page.h"
#include "app/reader_keys.h"
#include "app/view_keys.h"
#include "app_fixture.h"
#include "core/node_jump.h"

namespace quillet {
namespace {

using testing::AppFixture;
using testing::DataDir;

// The window over reading.info (tests/data/src/reading.texi): Top's menu leads to
// Alpha (with Alpha One and Alpha Two), Beta, Long (longer than the window) and Index.
struct Reader : AppFixture {
    explicit Reader(const MainWindowOptions& extra = {}) : AppFixture(std::string(), false) {
        if (extra.ask) {
            // A window whose completing questions the test answers by typing.
            MainWindowOptions o;
            o.dialogs = &dialogs;
            o.common = &common;
            o.settingsPath = dir.path() + "quillet.ini";
            o.ask = extra.ask;
            o.infoPath = std::vector<std::string>();
            w = std::make_unique<MainWindow>(o);
        }
        w->Form_Load();
        w->show();
        w->activateWindow();
        Activate();
        common.files = {DataDir() + "reading.info"};
        w->Action(Command::Open)->trigger();
        QApplication::processEvents();
    }
    void Keys(const char* keys) {
        for (const char* k = keys; *k; ++k) {
            Activate();
            ASSERT_NE(QApplication::focusWidget(), nullptr);
            QTest::keyClick(QApplication::focusWidget(), *k);
        }
        QApplication::processEvents();
    }
    void Key(Qt::Key key, Qt::KeyboardModifiers mods = Qt::NoModifier) {
        QTest::keyClick(QApplication::focusWidget(), key, mods);
        QApplication::processEvents();
    }
    void Activate() {
        w->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(w.get()));
    }
    std::string Node() { return doc().ShownNode.node; }
    QWidget* Focus() { return QApplication::focusWidget(); }
};

TEST(AccessKeys, AltLetterOpensItsMenuNotATab) {
    Reader r;
    for (auto [key, menu] : {std::pair{Qt::Key_F, "mnuFile"},
                             {Qt::Key_E, "mnuEdit"},
                             {Qt::Key_G, "mnuGo"},
                             {Qt::Key_H, "mnuHelp"}}) {
        for (int twice = 0; twice < 2; ++twice) {
            QTest::keyClick(r.w.get(), key, Qt::AltModifier);
            QApplication::processEvents();
            QWidget* popup = QApplication::activePopupWidget();
            ASSERT_NE(popup, nullptr) << menu;
            EXPECT_EQ(popup->objectName(), menu);
            EXPECT_EQ(r.Tabs()->currentIndex(), 0) << menu;
            popup->close();
            QApplication::processEvents();
        }
    }
    // The pages lie on one another: only the front page's buttons keep their access keys.
    auto* selectAll = r.Widget<QPushButton>("cmdSelectAll");
    EXPECT_TRUE(selectAll->shortcut().isEmpty());
    r.Key(Qt::Key_5, Qt::ControlModifier);
    EXPECT_EQ(selectAll->shortcut(), QKeySequence(Qt::ALT | Qt::Key_A));
    r.Key(Qt::Key_1, Qt::ControlModifier);
    EXPECT_TRUE(selectAll->shortcut().isEmpty());
    // The tabs keep their captions.
    EXPECT_EQ(r.Tabs()->tabText(4), "&Find");
    EXPECT_EQ(r.Tabs()->tabText(1), "D&etails");
}

TEST(AccessKeys, PagesByControlKeysEachFocusingItsWork) {
    Reader r;
    struct Step {
        Qt::Key key;
        int tab;
        const char* focus;
    } steps[] = {{Qt::Key_4, 3, "txtSearchIndex"},  {Qt::Key_5, 4, "txtFind"},
                 {Qt::Key_3, 2, "TreeView"},        {Qt::Key_2, 1, "txtDesc"},
                 {Qt::Key_1, 0, "RichText"},        {Qt::Key_PageUp, 5, "txtLibrary"},
                 {Qt::Key_PageDown, 0, "RichText"}, {Qt::Key_PageDown, 1, "txtDesc"}};
    for (const Step& s : steps) {
        r.Key(s.key, Qt::ControlModifier);
        EXPECT_EQ(r.Tabs()->currentIndex(), s.tab) << s.focus;
        EXPECT_EQ(r.w->FrontFrame(), s.tab) << s.focus;
        ASSERT_NE(r.Focus(), nullptr) << s.focus;
        EXPECT_EQ(r.Focus()->objectName(), s.focus);
    }
}

TEST(AccessKeys, StandardKeysRunTheirCommands) {
    Reader r;
    r.Keys("]");  // Alpha
    ASSERT_EQ(r.Node(), "Alpha");
    r.Key(Qt::Key_Left, Qt::AltModifier);
    EXPECT_EQ(r.Node(), "Top");
    r.Key(Qt::Key_Right, Qt::AltModifier);
    EXPECT_EQ(r.Node(), "Alpha");
    // Ctrl+A in the view is Select All: from the second character on.
    r.Key(Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(r.View()->SelStart(), 1);
    EXPECT_EQ(r.View()->SelLength(), static_cast<int>(r.View()->Text().size()) - 1);
    r.Key(Qt::Key_C, Qt::ControlModifier);
    EXPECT_TRUE(QApplication::clipboard()->text().startsWith("File: reading.info,  Node: Alpha"));
    r.Key(Qt::Key_F, Qt::ControlModifier);
    ASSERT_NE(r.w->FindInNode(), nullptr);
    r.w->FindInNode()->close();
    r.Activate();
    r.Key(Qt::Key_F1);
    ASSERT_NE(r.w->Keys(), nullptr);
    r.w->Keys()->close();
    r.common.files = {DataDir() + "sample.info"};
    r.Activate();
    r.Key(Qt::Key_O, Qt::ControlModifier);
    EXPECT_EQ(r.doc().CurFile, "sample.info");
    r.Key(Qt::Key_Q, Qt::ControlModifier);
    EXPECT_FALSE(r.w->isVisible());
}

TEST(Focus, FollowsEveryJumpWithTheCaretAtTheTop) {
    Reader r;
    EXPECT_EQ(r.Focus(), r.View());
    EXPECT_EQ(r.View()->SelStart(), 0);
    // From the Index page's list, from the Contents tree and from the Go menu.
    r.Key(Qt::Key_4, Qt::ControlModifier);
    QTest::keyClicks(r.Focus(), "Beta");
    r.Key(Qt::Key_Return);
    EXPECT_EQ(r.Node(), "Beta");
    EXPECT_EQ(r.Focus(), r.View());
    EXPECT_EQ(r.View()->SelStart(), 0);
    r.Key(Qt::Key_4, Qt::ControlModifier);
    r.Key(Qt::Key_Tab);  // to the list
    r.Key(Qt::Key_Down);
    r.Key(Qt::Key_Return);
    EXPECT_EQ(r.Focus(), r.View());
    r.w->Action(Command::Up)->trigger();
    EXPECT_EQ(r.Node(), "Top");
    EXPECT_EQ(r.Focus(), r.View());
    EXPECT_EQ(r.View()->SelStart(), 0);
}

TEST(SingleKeys, EachCommandFromItsNode) {
    Reader r;
    struct Step {
        const char* from;
        const char* keys;
        const char* to;
    } steps[] = {
        {"Alpha", "n", "Beta"},          {"Beta", "p", "Alpha"},     {"Alpha One", "u", "Alpha"},
        {"Alpha One", "t", "Top"},       {"Top", "]", "Alpha"},      {"Alpha", "]", "Alpha One"},
        {"Alpha One", "]", "Alpha Two"}, {"Alpha Two", "]", "Beta"}, {"Beta", "[", "Alpha Two"},
        {"Alpha One", "[", "Alpha"},     {"Alpha", "[", "Top"},      {"Beta", "<", "Top"},
        {"Top", ">", "Index"},           {"Alpha", "nl", "Alpha"},   {"Alpha", "nlr", "Beta"},
        {"Index", "n", "Index"},         {"Top", "[", "Top"},        {"Index", "]", "Index"},
    };
    for (const Step& s : steps) {
        GoToNode(r.w->engine(), s.from, true);
        r.View()->SetFocus();
        r.Keys(s.keys);
        EXPECT_EQ(r.Node(), s.to) << s.from << " " << s.keys;
        EXPECT_EQ(r.Title(), std::string("Quillet - ") + s.to);
        EXPECT_EQ(r.Focus(), r.View());
    }
    EXPECT_TRUE(r.dialogs.messages.empty());
    // The keys the Directory's text names: "?", "h" and "H" the keys page, "q" quits.
    for (const char* k : {"?", "h", "H"}) {
        r.View()->SetFocus();
        r.Keys(k);
        ASSERT_NE(r.w->Keys(), nullptr) << k;
        r.w->Keys()->close();
        QApplication::processEvents();
    }
    r.Keys("q");
    EXPECT_FALSE(r.w->isVisible());
}

TEST(SingleKeys, DigitsFollowThatMenuItem) {
    Reader r;
    struct Step {
        const char* from;
        const char* key;
        const char* to;
        const char* status;
    } steps[] = {
        {"Top", "1", "Alpha", ""},
        {"Top", "3", "Long", ""},
        {"Top", "0", "Index", ""},  // the last item
        {"Alpha", "2", "Alpha Two", ""},
        {"Top", "5", "Top", "This menu has no item 5."},
        {"Top", "9", "Top", "This menu has no item 9."},
        {"Beta", "1", "Beta", "No menu in this node."},
        {"Beta", "0", "Beta", "No menu in this node."},
    };
    for (const Step& s : steps) {
        GoToNode(r.w->engine(), s.from, true);
        r.w->statusBar()->clearMessage();
        r.View()->SetFocus();
        r.Keys(s.key);
        EXPECT_EQ(r.Node(), s.to) << s.from << " " << s.key;
        EXPECT_EQ(r.w->StatusText().toStdString(), s.status) << s.from << " " << s.key;
    }
    // In an index node an item leads to its line, as Enter on it does.
    GoToNode(r.w->engine(), "Index", true);
    r.View()->SetFocus();
    r.Keys("0");
    EXPECT_GT(r.View()->Highlighted().length, 0);
    r.Keys("l");
    EXPECT_EQ(r.Node(), "Index");  // each digit's jump is in the history
}

TEST(SingleKeys, LinePageAndNodeEdgesByGnuKeys) {
    Reader r;
    GoToNode(r.w->engine(), "Long", true);
    r.View()->SetFocus();
    RichTextView* v = r.View();
    QScrollBar* bar = v->verticalScrollBar();
    auto line = [v] { return v->textCursor().blockNumber(); };
    r.Key(Qt::Key_N, Qt::ControlModifier);
    r.Key(Qt::Key_N, Qt::ControlModifier);
    EXPECT_EQ(line(), 2);
    r.Key(Qt::Key_P, Qt::ControlModifier);
    EXPECT_EQ(line(), 1);
    r.Key(Qt::Key_V, Qt::ControlModifier);  // a page on, as Space
    EXPECT_GT(bar->value(), 0);
    EXPECT_EQ(r.Node(), "Long");
    for (auto [key, text, end] : {std::tuple{Qt::Key_End, "", true},
                                  {Qt::Key_Home, "", false},
                                  {Qt::Key_unknown, "e", true},
                                  {Qt::Key_unknown, "b", false}}) {
        if (*text)
            r.Keys(text);
        else
            r.Key(key);
        EXPECT_EQ(v->SelStart(), end ? static_cast<int32_t>(v->Text().size()) : 0) << text;
        EXPECT_EQ(bar->value(), end ? bar->maximum() : 0) << text;
        EXPECT_EQ(r.Node(), "Long");
    }
}

TEST(SingleKeys, SpaceReadsEveryNodeInOrderAndBackspaceBack) {
    Reader r;
    const std::vector<std::string> order = {"Top",  "Alpha", "Alpha One", "Alpha Two",
                                            "Beta", "Long",  "Index"};
    std::vector<std::string> seen = {r.Node()};
    for (int i = 0; i < 200 && seen.size() < order.size() + 2; ++i) {
        r.Key(Qt::Key_Space);
        if (r.Node() != seen.back()) seen.push_back(r.Node());
        if (r.Node() == "Index" &&
            r.View()->verticalScrollBar()->value() == r.View()->verticalScrollBar()->maximum()) {
            r.Key(Qt::Key_Space);  // the end of the document: it stays
            break;
        }
    }
    EXPECT_EQ(seen, order);
    EXPECT_EQ(r.Node(), "Index");
    // The long node took more than one page.
    int64_t recorded = r.doc().HistLen;
    EXPECT_EQ(recorded, static_cast<int64_t>(order.size()));
    std::vector<std::string> back = {r.Node()};
    for (int i = 0; i < 200 && back.size() < order.size() + 1; ++i) {
        r.Key(Qt::Key_Backspace);
        if (r.Node() != back.back()) {
            back.push_back(r.Node());
            // Reading backwards arrives at the node's end.
            QScrollBar* bar = r.View()->verticalScrollBar();
            EXPECT_EQ(bar->value(), bar->maximum()) << r.Node();
        }
        if (r.Node() == "Top" && r.View()->verticalScrollBar()->value() == 0) break;
    }
    EXPECT_EQ(back, std::vector<std::string>(order.rbegin(), order.rend()));
}

TEST(LinksByTab, EnterFollowsWhatAClickFollows) {
    Reader r;
    for (const char* node : {"Top", "Alpha", "Alpha One"}) {
        GoToNode(r.w->engine(), node, true);
        const std::vector<LinkMark> links = r.doc().NodeLinks;
        ASSERT_FALSE(links.empty()) << node;
        for (size_t k = 0; k < links.size(); ++k) {
            // By click.
            GoToNode(r.w->engine(), node, true);
            r.Click(links[k].offset + 1);
            std::string clicked = r.Node();
            // By Tab, k + 1 times from the top, then Enter.
            GoToNode(r.w->engine(), node, true);
            for (size_t t = 0; t <= k; ++t) r.Key(Qt::Key_Tab);
            EXPECT_EQ(r.View()->SelStart(), links[k].offset);
            EXPECT_EQ(r.View()->SelLength(), links[k].length);
            r.Key(Qt::Key_Return);
            EXPECT_EQ(r.Node(), clicked) << node << " link " << k;
            EXPECT_NE(clicked, node);
        }
    }
    // Shift+Tab goes back and round.
    GoToNode(r.w->engine(), "Top", true);
    r.Key(Qt::Key_Tab);
    r.Key(Qt::Key_Tab);
    r.Key(Qt::Key_Backtab);
    EXPECT_EQ(r.View()->SelStart(), r.doc().NodeLinks[0].offset);
    r.Key(Qt::Key_Backtab);
    EXPECT_EQ(r.View()->SelStart(), r.doc().NodeLinks.back().offset);
}

TEST(History, BackReturnsToThePlaceLeft) {
    Reader r;
    GoToNode(r.w->engine(), "Long", true);
    r.View()->SetFocus();
    r.Key(Qt::Key_Space);
    r.Key(Qt::Key_Space);
    r.Key(Qt::Key_Down);
    int32_t caret = r.View()->SelStart();
    int scroll = r.View()->verticalScrollBar()->value();
    ASSERT_GT(scroll, 0);
    r.Keys("n");
    EXPECT_EQ(r.Node(), "Index");
    r.Keys("l");
    EXPECT_EQ(r.Node(), "Long");
    EXPECT_EQ(r.View()->SelStart(), caret);
    EXPECT_NEAR(r.View()->verticalScrollBar()->value(), scroll, 20);
    // Forward too comes back to where Index was left, and a new jump starts at the top.
    r.Keys("r");
    EXPECT_EQ(r.Node(), "Index");
    r.Keys("t");
    EXPECT_EQ(r.View()->SelStart(), 0);
    EXPECT_EQ(r.View()->verticalScrollBar()->value(), 0);
}

// Types into the completing question, then checks what it offers and accepts.
}  // namespace
struct Typing {
    QString typed;
    QStringList offered;
    bool popup = false;
    bool operator()(AskDialog& d) {
        d.show();
        QTest::keyClicks(d.Edit(), typed);
        QApplication::processEvents();
        offered = d.Offered();
        popup = d.Completer()->popup()->isVisible();
        return true;
    }
};

namespace {
TEST(Completion, JumpMenuCrossReferenceAndIndex) {
    auto typing = std::make_shared<Typing>();
    MainWindowOptions o;
    o.ask = [typing](AskDialog& d) { return (*typing)(d); };
    Reader r(o);
    struct Step {
        const char* from;
        const char* key;
        const char* typed;
        QStringList offered;
        const char* to;
    } steps[] = {
        {"Top", "g", "alpha t", {"Alpha Two"}, "Alpha Two"},
        // Not one, but as far as they agree is a node: the answer.
        {"Top", "g", "al", {"Alpha", "Alpha One", "Alpha Two"}, "Alpha"},
        {"Top", "g", "Gamma", {}, "Top"},  // no such node: the jump tells
        {"Top", "g", "Beta", {"Beta"}, "Beta"},
        {"Top", "m", "l", {"Long"}, "Long"},
        {"Top", "f", "b", {"Beta"}, "Beta"},
        {"Alpha One", "f", "", {"Alpha Two"}, "Alpha One"},  // an empty answer does nothing
        {"Top", "i", "second", {"second section"}, "Alpha Two"},
    };
    for (const Step& s : steps) {
        GoToNode(r.w->engine(), s.from, true);
        r.View()->SetFocus();
        r.Activate();
        typing->typed = s.typed;
        r.Keys(s.key);
        EXPECT_EQ(typing->offered, s.offered) << s.key << " " << s.typed;
        if (*s.typed && !s.offered.isEmpty() && s.offered.front() != s.typed) {
            EXPECT_TRUE(typing->popup) << s.typed;
        }
        EXPECT_EQ(r.Node(), s.to) << s.key << " " << s.typed;
    }
    EXPECT_EQ(r.dialogs.messages, std::vector<std::string>{"Node \"Gamma\" not found."});
}

TEST(IndexLookup, BestEntryAtItsLineThenTheNext) {
    auto typing = std::make_shared<Typing>();
    MainWindowOptions o;
    o.ask = [typing](AskDialog& d) { return (*typing)(d); };
    Reader r(o);
    typing->typed = "deep";
    r.Keys("i");
    EXPECT_EQ(r.Node(), "Long");
    EXPECT_EQ(r.w->StatusText(), "Found 'deep line' in Index (1 of 1)");
    ByteRange lit = r.View()->Highlighted();
    std::string line =
        r.doc().NodeText.substr(static_cast<size_t>(lit.offset), static_cast<size_t>(lit.length));
    EXPECT_NE(line.find("The deep line is here"), std::string::npos) << line;
    EXPECT_GT(r.View()->verticalScrollBar()->value(), 0);
    // "alpha": exact none, by its beginning "alpha chapter" and "alpha two".
    typing->typed = "alpha";
    r.Keys("i");
    EXPECT_EQ(r.Node(), "Alpha");
    EXPECT_EQ(r.w->StatusText(), "Found 'alpha chapter' in Index (1 of 2)");
    r.Keys(",");
    EXPECT_EQ(r.Node(), "Alpha Two");
    EXPECT_EQ(r.w->StatusText(), "Found 'alpha two' in Index (2 of 2)");
    r.Keys(",");
    EXPECT_EQ(r.Node(), "Alpha Two");
    EXPECT_EQ(r.w->StatusText(), "No more index entries for 'alpha'.");
    typing->typed = "zebra";
    r.Keys("i");
    EXPECT_EQ(r.w->StatusText(), "No index entries for 'zebra'.");
    EXPECT_TRUE(r.dialogs.messages.empty());
}

TEST(Search, FindsTheNextHitAcrossNodes) {
    auto typing = std::make_shared<Typing>();
    MainWindowOptions o;
    o.ask = [typing](AskDialog& d) { return (*typing)(d); };
    Reader r(o);
    typing->typed = "needle";
    r.Keys("s");
    EXPECT_EQ(r.Node(), "Beta");
    EXPECT_EQ(r.View()->SelText(), "needle");
    typing->typed = "";  // the last search is offered again
    r.Keys("s");
    EXPECT_EQ(r.Node(), "Long");
    EXPECT_EQ(r.View()->SelText(), "needle");
    typing->typed = "";
    r.Keys("s");
    EXPECT_EQ(r.Node(), "Beta");
    EXPECT_EQ(r.w->StatusText(), "Search continued from the beginning of the document.");
    typing->typed = "nowhere";
    r.Keys("s");
    EXPECT_EQ(r.Node(), "Beta");
    EXPECT_EQ(r.w->StatusText(), "Search failed: 'nowhere'.");
}

}  // namespace
}  // namespace quillet

namespace quillet {
namespace {

TEST(SingleKeys, SpaceAndBackspaceGoThroughTheParts) {
    Reader r;
    std::string text = "x\n\x1f\nFile: big,  Node: Top\n\nTop\n\x1f\nFile: big,  Node: Big\n\n";
    std::string line(79, 'a');
    line += '\n';
    while (text.size() < static_cast<size_t>(RichTextView::kLargestWhole) + (1 << 20)) text += line;
    r.dir.Write("big", text);
    r.doc().CurDir = r.dir.path();
    GoToNode(r.w->engine(), "(big)Big", true);
    RichTextView* v = r.View();
    v->Flush();
    ASSERT_GT(v->PartCount(), 1);
    QScrollBar* bar = v->verticalScrollBar();
    bar->setValue(bar->maximum());
    int32_t firstEnd = v->PartEnd();
    r.Key(Qt::Key_Space);
    EXPECT_EQ(v->PartStart(), firstEnd);  // the next part, not the next node
    EXPECT_EQ(r.Node(), "Big");
    EXPECT_EQ(bar->value(), 0);
    r.Key(Qt::Key_Backspace);
    EXPECT_EQ(v->PartStart(), 0);
    EXPECT_EQ(bar->value(), bar->maximum());
    EXPECT_EQ(r.Node(), "Big");
}

}  // namespace
}  // namespace quillet

namespace quillet {
namespace {

// A key as the reader presses it: the completer's list, while it is open, gets it first.
void Press(AskDialog& d, Qt::Key key) {
    QWidget* to = QApplication::activePopupWidget();
    QTest::keyClick(to ? to : d.Edit(), key);
    QApplication::processEvents();
}

TEST(Completion, TabCompletesThenListsAndEnterTakesTheRowChosen) {
    testing::App();
    const QStringList nodes{"File space usage", "File size", "Files", "ls invocation"};
    struct Case {
        const char* typed;
        std::vector<Qt::Key> keys;
        const char* text;  // the field after the keys (a row chosen shows in it)
        bool listed;       // the choices are shown
        const char* answer;
    } cases[] = {
        {"File sp", {Qt::Key_Tab}, "File space usage", false, "File space usage"},
        // As far as they agree, without regard to case; a second Tab lists what is left.
        {"fi", {Qt::Key_Tab}, "File", false, "File"},
        {"fi", {Qt::Key_Tab, Qt::Key_Tab}, "File space usage", true, "File space usage"},
        {"fi", {Qt::Key_Tab, Qt::Key_Tab, Qt::Key_Tab}, "File size", true, "File size"},
        {"fi", {Qt::Key_Tab, Qt::Key_Tab, Qt::Key_Down, Qt::Key_Down}, "Files", true, "Files"},
        // Up and Down open the list from the field too.
        {"", {Qt::Key_Up}, "ls invocation", true, "ls invocation"},
        {"zz", {Qt::Key_Tab, Qt::Key_Tab}, "zz", false, "zz"},
    };
    for (const Case& c : cases) {
        AskDialog d(nullptr, "Node:", nodes);
        d.show();
        d.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&d));
        d.Edit()->setFocus();
        QTest::keyClicks(d.Edit(), c.typed);
        if (QWidget* p = QApplication::activePopupWidget()) p->hide();  // typing's own list
        for (Qt::Key k : c.keys) Press(d, k);
        EXPECT_EQ(d.Edit()->text().toStdString(), c.text) << c.typed << " " << c.keys.size();
        EXPECT_EQ(d.Completer()->popup()->isVisible(), c.listed) << c.typed << " " << c.keys.size();
        EXPECT_EQ(d.Edit(), QApplication::focusWidget()) << "Tab left the field";
        EXPECT_EQ(d.Answer().toStdString(), c.answer) << c.typed << " " << c.keys.size();
        // Enter takes the row chosen and answers at once.
        Press(d, Qt::Key_Return);
        EXPECT_EQ(d.result(), QDialog::Accepted) << c.typed;
        EXPECT_EQ(d.Answer().toStdString(), c.answer) << c.typed << " " << c.keys.size();
    }
}

TEST(Completion, AfterAManualItsNodeNames) {
    auto typing = std::make_shared<Typing>();
    auto keyed = std::make_shared<std::vector<std::pair<QString, QString>>>();
    MainWindowOptions o;
    o.ask = [keyed](AskDialog& d) {
        d.show();
        d.Edit()->setFocus();
        for (const auto& [typed, expect] : *keyed) {
            QTest::keyClicks(d.Edit(), typed);
            if (QWidget* p = QApplication::activePopupWidget()) p->hide();
            Press(d, Qt::Key_Tab);
            EXPECT_EQ(d.Edit()->text().toStdString(), expect.toStdString());
        }
        return true;
    };
    Reader r(o);
    r.w->engine().infoPath = {DataDir()};
    // The manual's name, then that manual's nodes; the document shown stays until the jump.
    *keyed = {{"(sam", "(sample)"}, {"Adv", "(sample)Advanced Topics"}};
    r.Keys("g");
    EXPECT_EQ(r.Title(), "Quillet - Advanced Topics");
    // The current manual's own nodes after its name, and a name that is no manual.
    *keyed = {{"(reading)Alpha T", "(reading)Alpha Two"}};
    r.Keys("g");
    EXPECT_EQ(r.Node(), "Alpha Two");
    *keyed = {{"(nosuch)Al", "(nosuch)Al"}};
    r.Keys("g");
    EXPECT_EQ(r.dialogs.messages.size(), 1u);
}

}  // namespace
}  // namespace quillet

namespace quillet {
namespace {

// Escape gives the keys back to the document: out of a menu and the menu bar at once,
// and from the Contents, Index, Find and Library pages.
TEST(EscapeKey, LeavesTheMenusAndThePagesForTheDocument) {
    Reader r;
    GoToNode(r.w->engine(), "Alpha", true);
    r.View()->SetFocus();
    QTest::keyClick(r.w.get(), Qt::Key_G, Qt::AltModifier);
    QApplication::processEvents();
    QWidget* popup = QApplication::activePopupWidget();
    ASSERT_NE(popup, nullptr);
    QTest::keyClick(popup, Qt::Key_Escape);
    QApplication::processEvents();
    QApplication::processEvents();
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
    EXPECT_EQ(r.Focus(), r.View());
    r.Keys("n");
    EXPECT_EQ(r.Node(), "Beta");
    for (Qt::Key page : {Qt::Key_3, Qt::Key_4, Qt::Key_5, Qt::Key_6, Qt::Key_K}) {
        GoToNode(r.w->engine(), "Alpha", true);
        r.Key(page, Qt::ControlModifier);
        ASSERT_NE(r.Tabs()->currentIndex(), 0) << page;
        QTest::keyClicks(r.Focus(), "sort");
        r.Key(Qt::Key_Escape);
        EXPECT_EQ(r.Tabs()->currentIndex(), 0) << page;
        EXPECT_EQ(r.Focus(), r.View()) << page;
        r.Keys("n");
        EXPECT_EQ(r.Node(), "Beta") << page;
    }
}

}  // namespace
}  // namespace quillet

namespace quillet {
namespace {

// The Contents page by keys: Enter or Space opens any entry's node, a chapter's folder
// the chapter; shown again, the tree selects the node the document shows.
TEST(ContentsKeys, EnterOrSpaceOpensAnyEntryAndTheTreeFollowsTheNode) {
    Reader r;
    struct Step {
        const char* shown;    // the node shown before Ctrl+3
        const char* current;  // the entry the tree selects then (the root: the file)
        std::vector<Qt::Key> keys;
        const char* to;
    } steps[] = {
        {"Top", "reading.info", {Qt::Key_Down, Qt::Key_Return}, "Alpha"},  // a chapter: its node
        {"Alpha", "Alpha", {Qt::Key_Space}, "Alpha"},
        {"Alpha Two", "Alpha Two", {Qt::Key_Down, Qt::Key_Return}, "Beta"},
        {"Long", "Long", {Qt::Key_Up, Qt::Key_Space}, "Beta"},
    };
    for (const Step& s : steps) {
        GoToNode(r.w->engine(), s.shown, true);
        r.View()->SetFocus();
        r.Key(Qt::Key_3, Qt::ControlModifier);
        auto* tree = r.Widget<QTreeWidget>("TreeView");
        ASSERT_EQ(r.Focus(), tree);
        ASSERT_NE(tree->currentItem(), nullptr) << s.shown;
        EXPECT_TRUE(tree->currentItem()->text(0).endsWith(s.current))
            << s.shown << ": " << tree->currentItem()->text(0).toStdString();
        for (Qt::Key k : s.keys) r.Key(k);
        EXPECT_EQ(r.Node(), s.to) << s.shown;
        EXPECT_EQ(r.Tabs()->currentIndex(), 0) << s.shown;
        EXPECT_EQ(r.Focus(), r.View()) << s.shown;
    }
}

}  // namespace
}  // namespace quillet

namespace quillet {
namespace {

// A command's key, Go menu item and toolbar button are one command: in each state the
// three are enabled alike and lead to the same node, also where the history has nothing
// before or after the node shown.
TEST(CommandState, KeyMenuItemAndButtonAgree) {
    struct Case {
        const char* before;  // keys pressed in the view first
        Command command;
        const char* key;
        char mnemonic;  // in the Go menu
        int button;     // on the toolbar
        bool enabled;
        const char* to;
    } const cases[] = {
        {"", Command::Back, "l", 'b', 1, false, "Top"},  // the first node: nothing before
        {"", Command::Forward, "r", 'f', 2, false, "Top"},
        {"1", Command::Back, "l", 'b', 1, true, "Top"},
        {"1l", Command::Forward, "r", 'f', 2, true, "Alpha"},
        {"1l2", Command::Forward, "r", 'f', 2, false, "Beta"},  // a new jump drops Forward
        {"1l2", Command::Back, "l", 'b', 1, true, "Top"},
        {"1", Command::Next, "n", 'n', 6, true, "Beta"},
        {"1", Command::Up, "u", 'u', 7, true, "Top"},
        {"0", Command::Next, "n", 'n', 6, false, "Index"},  // the last node
        {"2", Command::Previous, "p", 'p', 5, true, "Alpha"},
    };
    enum Way { ByKey, ByMenu, ByButton };
    for (const Case& c : cases) {
        for (Way way : {ByKey, ByMenu, ByButton}) {
            SCOPED_TRACE(std::string(c.before) + " then " + c.key + " way " + std::to_string(way));
            Reader r;
            r.View()->SetFocus();
            r.Keys(c.before);
            QWidget* button =
                r.w->findChild<QToolBar*>("Toolbar")->widgetForAction(r.w->ToolbarButton(c.button));
            ASSERT_NE(button, nullptr);
            EXPECT_EQ(r.w->Action(c.command)->isEnabled(), c.enabled);
            EXPECT_EQ(button->isEnabled(), c.enabled);
            switch (way) {
                case ByKey:
                    r.Keys(c.key);
                    break;
                case ByMenu: {
                    QTest::keyClick(r.w.get(), Qt::Key_G, Qt::AltModifier);
                    QApplication::processEvents();
                    QWidget* popup = QApplication::activePopupWidget();
                    ASSERT_NE(popup, nullptr);
                    QTest::keyClick(popup, c.mnemonic);
                    QApplication::processEvents();
                    // A disabled item leaves the menu open.
                    if (QWidget* still = QApplication::activePopupWidget())
                        QTest::keyClick(still, Qt::Key_Escape);
                    QApplication::processEvents();
                    break;
                }
                case ByButton:
                    QTest::mouseClick(button, Qt::LeftButton);
                    QApplication::processEvents();
                    break;
            }
            EXPECT_EQ(r.Node(), c.to);
            EXPECT_TRUE(r.dialogs.messages.empty());
        }
    }
}

}  // namespace
}  // namespace quillet

namespace quillet {
namespace {

// The keys page is written from the keys as bound: every key of the view's table and
// every shortcut of the window's commands has its row, and a key bound later shows too.
TEST(KeysPage, ListsEveryKeyAsBound) {
    Reader r;
    r.w->Action(Command::About)->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_F12));
    r.Activate();
    r.Key(Qt::Key_F1);
    ASSERT_NE(r.w->Keys(), nullptr);
    const QStringList lines = r.w->Keys()->txtKeys->toPlainText().split('\n');
    // Every line shows whole: the page opens wide enough that nothing needs the scroll bar.
    QApplication::processEvents();
    EXPECT_EQ(r.w->Keys()->txtKeys->horizontalScrollBar()->maximum(), 0);
    r.w->Keys()->close();
    // The row whose keys column lists `key`, and what it says the key does.
    auto row = [&](const QString& key) -> QString {
        for (const QString& line : lines) {
            QStringList cols = line.trimmed().split(QRegularExpression(" {3,}"));
            if (cols.size() == 2 && cols[0].split(", ").contains(key)) return cols[1];
        }
        return "(not listed)";
    };
    for (const ViewKey& k : ViewKeys()) {
        QString what = k.what.isEmpty() ? CommandTitle(r.w->Action(k.command)->text()) : k.what;
        EXPECT_EQ(row(k.shown), what) << k.shown.toStdString();
    }
    for (size_t i = 0; i < kCommandCount; ++i) {
        const QAction* a = r.w->Action(static_cast<Command>(i));
        for (const QKeySequence& k : a->shortcuts()) {
            QString key = k.toString(QKeySequence::PortableText).replace("Backtab", "Tab");
            EXPECT_EQ(row(key), CommandTitle(a->text())) << key.toStdString();
        }
    }
    const struct {
        const char* key;
        const char* what;
    } rows[] = {
        {"Space", "a page on; at the end of a node, the next node"},
        {"Ctrl+V", "a page on; at the end of a node, the next node"},
        {"0", "the menu's first ... ninth item; 0 its last item"},
        {"l", "Back"},
        {"Alt+Left", "Back"},
        {"Ctrl+Shift+F12", "About Quillet"},  // bound after the window was built
        {"Ctrl+K", "Search the Library"},
        {"Alt+G", "the Go menu"},
        {"Alt+E", "the Edit menu"},  // not the Details page, whose access key it was
        {"Alt+I", "the Index page"},
        {"Ctrl+Shift+Tab", "Previous document"},
    };
    for (const auto& x : rows) EXPECT_EQ(row(x.key), x.what) << x.key;
    EXPECT_EQ(row("Ctrl+Shift+Backtab"), "(not listed)");
}

}  // namespace
}  // namespace quillet

namespace quillet {
namespace {

// Alt+X (GNU info's M-x) and Ctrl+Shift+P ask for a command by its name, completing
// over the commands, and run it as its menu item does.
TEST(CommandByName, RunsWhatItNamesWithCompletion) {
    auto typing = std::make_shared<Typing>();
    MainWindowOptions o;
    o.ask = [typing](AskDialog& d) { return (*typing)(d); };
    Reader r(o);
    struct Step {
        Qt::Key key;
        Qt::KeyboardModifiers mods;
        const char* typed;
        QStringList offered;
        const char* to;
        const char* status;
    } steps[] = {
        {Qt::Key_X,
         Qt::AltModifier,
         "next",
         {"Next", "Next node in reading order", "Next index match", "Next page", "Next document"},
         "Beta",
         ""},
        {Qt::Key_P, Qt::ControlModifier | Qt::ShiftModifier, "top n", {"Top node"}, "Top", ""},
        {Qt::Key_X,
         Qt::AltModifier,
         "zoom",
         {"Zoom In", "Zoom Out"},
         "Alpha",
         "'zoom' begins several commands: Zoom In, Zoom Out."},
        {Qt::Key_X, Qt::AltModifier, "zzz", {}, "Alpha", "No command is named 'zzz'."},
        {Qt::Key_X, Qt::AltModifier, "ascii", {}, "Alpha", "No command is named 'ascii'."},
        {Qt::Key_X, Qt::AltModifier, "run a", {}, "Alpha", "No command is named 'run a'."},
        {Qt::Key_X,
         Qt::AltModifier,
         "forward",
         {"Forward"},
         "Alpha",
         "'Forward' cannot be run now."},
    };
    for (const Step& s : steps) {
        GoToNode(r.w->engine(), "Alpha", true);
        r.w->statusBar()->clearMessage();
        r.View()->SetFocus();
        r.Activate();
        typing->typed = s.typed;
        r.Key(s.key, s.mods);
        EXPECT_EQ(typing->offered, s.offered) << s.typed;
        EXPECT_EQ(r.Node(), s.to) << s.typed;
        EXPECT_EQ(r.w->StatusText().toStdString(), s.status) << s.typed;
    }
    // A command with a state: Reflow Paragraphs is switched on as its menu item does.
    typing->typed = "reflow paragraphs";
    r.Activate();
    r.Key(Qt::Key_X, Qt::AltModifier);
    EXPECT_TRUE(r.w->Action(Command::Reflow)->isChecked());
}

}  // namespace
}  // namespace quillet

namespace quillet {
namespace {

QStringList ShownRows(QListWidget* list) {
    QStringList out;
    for (int i = 0; i < list->count(); ++i) {
        if (!list->item(i)->isHidden()) out << list->item(i)->text();
    }
    return out;
}

// The Index page's switch shows the manual's index entries from all its index nodes:
// typing filters them by any part, Enter lands on the entry's line as `i` does, and the
// choice is kept in the settings for the next start.
TEST(IndexEntries, FilterByAnyPartAndEnterGoesToTheLine) {
    Reader r;
    r.Key(Qt::Key_4, Qt::ControlModifier);
    auto* list = r.Widget<QListWidget>("lstIndex");
    auto* box = r.Widget<QLineEdit>("txtSearchIndex");
    ASSERT_EQ(r.Focus(), box);
    EXPECT_EQ(ShownRows(list).size(), 6);  // the node names first
    r.Key(Qt::Key_T, Qt::AltModifier);     // Index en&tries
    QTest::qWait(200);                     // an access key clicks its button after a moment
    EXPECT_TRUE(r.Widget<QRadioButton>("optEntries")->isChecked());
    EXPECT_EQ(ShownRows(list),
              (QStringList{"alpha chapter  (Alpha)", "alpha two  (Alpha Two)", "beta  (Beta)",
                           "deep line  (Long)", "first section  (Alpha One)",
                           "long chapter  (Long)", "second section  (Alpha Two)"}));
    EXPECT_EQ(GetValue(r.w->Settings(), "index", "list"), "entries");
    box->setFocus();
    QTest::keyClicks(box, "SECT");  // inside the entry, any case
    EXPECT_EQ(ShownRows(list),
              (QStringList{"first section  (Alpha One)", "second section  (Alpha Two)"}));
    EXPECT_EQ(list->currentItem()->text(), "first section  (Alpha One)");
    r.Key(Qt::Key_Down);  // moves in the list while typing
    EXPECT_EQ(list->currentItem()->text(), "second section  (Alpha Two)");
    r.Key(Qt::Key_Return);
    EXPECT_EQ(r.Tabs()->currentIndex(), 0);
    EXPECT_EQ(r.Node(), "Alpha Two");
    // The line the entry names, lit as `i` lights it.
    RichTextView* v = r.View();
    const std::string lit = v->Text().substr(static_cast<size_t>(v->Highlighted().offset),
                                             static_cast<size_t>(v->Highlighted().length));
    EXPECT_GT(lit.size(), 0u);
    r.View()->SetFocus();
    r.Keys("i");  // the same entry by `i` lights the same line
    // Far down a long node, the view is scrolled to it.
    r.Key(Qt::Key_4, Qt::ControlModifier);
    box->clear();
    QTest::keyClicks(box, "deep");
    r.Key(Qt::Key_Return);
    EXPECT_EQ(r.Node(), "Long");
    EXPECT_GT(r.View()->verticalScrollBar()->value(), 0);
    EXPECT_GT(r.View()->Highlighted().length, 0);
    // Nothing matching: Enter stays on the page.
    r.Key(Qt::Key_4, Qt::ControlModifier);
    box->clear();
    QTest::keyClicks(box, "zzz");
    EXPECT_TRUE(ShownRows(list).isEmpty());
    r.Key(Qt::Key_Return);
    EXPECT_EQ(r.Tabs()->currentIndex(), 3);
    EXPECT_EQ(r.Node(), "Long");
    // Back to the node names, and that is kept too.
    r.Key(Qt::Key_N, Qt::AltModifier);
    QTest::qWait(200);
    EXPECT_EQ(GetValue(r.w->Settings(), "index", "list"), "nodes");
    box->clear();
    EXPECT_EQ(ShownRows(list).size(), 6);
}

TEST(IndexEntries, TheChoiceComesBackAtTheNextStart) {
    AppFixture f("[index]\nlist=entries\n");
    f.doc().CurDir = DataDir();
    GoToNode(f.w->engine(), "(reading.info)", true);
    f.Tabs()->setCurrentIndex(3);
    QApplication::processEvents();
    EXPECT_TRUE(f.Widget<QRadioButton>("optEntries")->isChecked());
    EXPECT_EQ(ShownRows(f.Widget<QListWidget>("lstIndex")).size(), 7);
    // Another document, loaded while the page shows: its own entries.
    GoToNode(f.w->engine(), "(sample.info)", true);
    QStringList rows = ShownRows(f.Widget<QListWidget>("lstIndex"));
    EXPECT_FALSE(rows.isEmpty());
    EXPECT_TRUE(rows.filter("alpha").isEmpty()) << rows.join("|").toStdString();
}

}  // namespace
}  // namespace quillet
