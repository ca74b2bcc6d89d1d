// SPDX-License-Identifier: GPL-3.0-or-later
// Searching the manual with the keys typed into the real window: `/`, `s` and `S` with
// `}` and `{` (F3, Shift+F3) after them, the literal switch, C-s and C-r as one types,
// and the last search that Find in node leaves.
#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>

#include "app/ask_dialog.h"
#include "app/dialogs.h"
#include "app/incremental_search.h"
#include "app/search_commands.h"
#include "app_fixture.h"
#include "core/node_jump.h"

namespace quillet {
namespace {

using testing::AppFixture;
using testing::DataDir;

// The window over search.info (tests/data/src/search.texi): Top ("a needle"), Alpha ("a
// Hard Link and a hard link", "haystack"), Beta ("hay"), Gamma ("a hard link"), Words
// (the index). The prompts are answered with `typed` and their captions kept.
struct Searcher : AppFixture {
    Searcher() : AppFixture(std::string(), false) {
        MainWindowOptions o;
        o.dialogs = &dialogs;
        o.common = &common;
        o.settingsPath = dir.path() + "quillet.ini";
        o.infoPath = std::vector<std::string>();
        o.libraryFile = dir.path() + "library.sqlite";
        o.ask = [this](AskDialog& d) {
            d.show();
            prompts << d.findChildren<QLabel*>().value(0)->text();
            QTest::keyClicks(d.Edit(), typed);
            return true;
        };
        w = std::make_unique<MainWindow>(o);
        w->Form_Load();
        w->show();
        common.files = {DataDir() + "search.info"};
        w->Action(Command::Open)->trigger();
        Activate();
    }
    void Activate() {
        w->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(w.get()));
    }
    void Keys(const QString& keys) {
        for (QChar k : keys) {
            Activate();
            QTest::keyClick(QApplication::focusWidget(), k.toLatin1());
        }
        QApplication::processEvents();
    }
    void Key(Qt::Key key, Qt::KeyboardModifiers mods = Qt::NoModifier) {
        QTest::keyClick(QApplication::focusWidget(), key, mods);
        QApplication::processEvents();
    }
    // "Node:selected text".
    std::string At() { return doc().ShownNode.node + ":" + View()->SelText(); }
    std::string Prompt(int i) { return prompts.value(i).toStdString(); }
    std::string Status() { return w->StatusText().toStdString(); }
    // The texts marked beside the selection, "|" between them.
    std::string Marked() {
        QStringList out;
        for (const auto& s : View()->extraSelections()) out << s.cursor.selectedText();
        return out.join('|').toStdString();
    }
    QString typed;
    QStringList prompts;
};

TEST(DocumentSearch, SlashFindsOnThroughTheNodesAndBracesAndF3Repeat) {
    Searcher s;
    s.typed = "hard link";
    s.Keys("/");
    EXPECT_EQ(s.Prompt(0), "Regexp search:");
    EXPECT_EQ(s.Tabs()->currentIndex(), 0);  // the document, not the Library
    EXPECT_EQ(s.At(), "Alpha:Hard Link");
    struct Step {
        const char* key;  // "}" "{", or "F3" "S-F3"
        const char* at;
        const char* status;
    } steps[] = {
        {"}", "Alpha:hard link", ""},
        {"}", "Gamma:hard link", ""},
        {"}", "Alpha:Hard Link", "Search continued from the beginning of the document."},
        {"{", "Gamma:hard link", "Search continued from the end of the document."},
        {"{", "Alpha:hard link", ""},
        {"F3", "Gamma:hard link", ""},
        {"S-F3", "Alpha:hard link", ""},
    };
    for (const Step& st : steps) {
        if (st.key[0] == '}' || st.key[0] == '{') {
            s.Keys(st.key);
        } else {
            s.Key(Qt::Key_F3, st.key[0] == 'S' ? Qt::ShiftModifier : Qt::NoModifier);
        }
        EXPECT_EQ(s.At(), st.at) << st.key;
        EXPECT_EQ(s.Status(), st.status) << st.key;
    }
    // Each move to another node is in the history: Back goes through them.
    int entries = s.doc().HistLen;
    EXPECT_EQ(entries, 8);  // Top, then Alpha, Gamma, Alpha, Gamma, Alpha, Gamma, Alpha
    s.Keys("l");
    EXPECT_EQ(s.doc().ShownNode.node, "Gamma");
    // `s` asks the same, the last text offered again.
    s.typed = "";
    s.Keys("s");
    EXPECT_EQ(s.Prompt(1), "Regexp search:");
    EXPECT_EQ(s.At(), "Alpha:Hard Link");
}

TEST(DocumentSearch, CaseLiteralTextsAndWhatFindsNothing) {
    Searcher s;
    struct Step {
        const char* key;
        const char* typed;
        const char* prompt;  // of the question asked, "" for none
        const char* at;
        const char* status;
    } steps[] = {
        // Small letters match either case, a capital only its own; S always its own.
        {"s", "HARD LINK", "Regexp search:", "Top:", "Search failed: 'HARD LINK'."},
        {"s", "hard link", "Regexp search:", "Alpha:Hard Link", ""},
        {"S", "hard link", "Regexp search case-sensitively:", "Alpha:hard link", ""},
        {"S", "HARD LINK", "Regexp search case-sensitively:", "Alpha:hard link",
         "Search failed: 'HARD LINK'."},
        {"s", "hay(stack)?", "Regexp search:", "Alpha:haystack", ""},
        {"s", "a(b", "Regexp search:", "Alpha:haystack",
         "Bad regular expression: Unmatched ( or \\(."},
        // R: the texts are taken as they are.
        {"R", "", "", "Alpha:haystack", "Using literal strings for searches."},
        {"s", "hay(stack)?", "Search:", "Alpha:haystack", "Search failed: 'hay(stack)?'."},
        {"S", "Beta has", "Search case-sensitively:", "Beta:Beta has", ""},
        {"R", "", "", "Beta:Beta has", "Using regular expressions for searches."},
        {"s", "^Gamma ends", "Regexp search:", "Gamma:Gamma ends", ""},
    };
    for (const Step& st : steps) {
        int asked = static_cast<int>(s.prompts.size());
        s.typed = st.typed;
        s.Keys(st.key);
        EXPECT_EQ(s.prompts.size() > asked ? s.prompts.last().toStdString() : "", st.prompt)
            << st.typed;
        EXPECT_EQ(s.At(), st.at) << st.key << " " << st.typed;
        EXPECT_EQ(s.Status(), st.status) << st.key << " " << st.typed;
    }
    EXPECT_TRUE(s.w->Action(Command::SearchRegex)->isChecked());
}

TEST(DocumentSearch, RepeatingIsEnabledOnlyWithALastSearchOfTheDocument) {
    Searcher s;
    QAction* next = s.w->Action(Command::SearchNext);
    QAction* previous = s.w->Action(Command::SearchPrevious);
    EXPECT_FALSE(next->isEnabled());
    EXPECT_FALSE(previous->isEnabled());
    s.Keys("}");
    EXPECT_EQ(s.At(), "Top:");  // nothing to repeat: the key does what the item shows
    s.typed = "needle";
    s.Keys("s");
    EXPECT_TRUE(next->isEnabled());
    EXPECT_TRUE(previous->isEnabled());
    // A new document has none of its own; the first comes back with its search.
    s.w->Action(Command::NewTab)->trigger();
    EXPECT_FALSE(next->isEnabled());
    s.w->Action(Command::PrevDocument)->trigger();
    EXPECT_TRUE(next->isEnabled());
    s.Key(Qt::Key_F3);
    EXPECT_EQ(s.At(), "Top:needle");
    EXPECT_EQ(s.Status(), "Search continued from the beginning of the document.");
}

TEST(DocumentSearch, FindInNodeBecomesTheLastSearch) {
    Searcher s;
    s.Keys("n");  // Alpha
    s.w->Action(Command::FindInNode)->trigger();
    FindDialog* find = s.w->FindInNode();
    ASSERT_NE(find, nullptr);
    find->txtFind->setText("HARD");
    find->chkMatchCase->setChecked(true);
    find->cmdFind->click();
    EXPECT_EQ(s.View()->SelText(), "");  // Match Case: "HARD" is nowhere
    find->chkMatchCase->setChecked(false);
    find->cmdFind->click();
    EXPECT_EQ(s.At(), "Alpha:Hard");
    find->close();
    QApplication::processEvents();
    // F3 goes on with it, out of the node, ignoring case as the dialog did.
    s.Activate();
    s.View()->setFocus();
    s.Key(Qt::Key_F3);
    EXPECT_EQ(s.At(), "Alpha:hard");
    s.Keys("}");
    EXPECT_EQ(s.At(), "Gamma:hard");
}

TEST(IncrementalSearch, EachKeyMovesOnWithEveryMatchMarked) {
    Searcher s;
    s.Keys("n");  // Alpha
    s.Key(Qt::Key_S, Qt::ControlModifier);
    EXPECT_TRUE(s.w->Searches().Isearch().Active());
    EXPECT_EQ(s.Status(), "Regexp I-search: ");
    struct Step {
        const char* typed;  // "^S", "^R" and "<" (Backspace) as keys
        const char* at;
        const char* marked;  // "": as many as `count`, not compared
        int count;
        const char* status;
    } steps[] = {
        // The header and the title have their own: "Alpha" holds "h" and "ha".
        {"h", "Alpha:h", "", 9, "Regexp I-search: h"},
        {"a", "Alpha:ha", "", 6, "Regexp I-search: ha"},
        {"r", "Alpha:Har", "Har|har", 2, "Regexp I-search: har"},
        {"^S", "Alpha:har", "Har|har", 2, "Regexp I-search: har"},
        {"^S", "Gamma:har", "har", 1, "Regexp I-search: har"},
        {"<", "Alpha:har", "Har|har", 2, "Regexp I-search: har"},
        {"<", "Alpha:Har", "Har|har", 2, "Regexp I-search: har"},
        {"q", "Alpha:Har", "", 0, "Failing Regexp I-search: harq"},
        {"<", "Alpha:Har", "Har|har", 2, "Regexp I-search: har"},
        {"^R", "", "", 0, ""},
    };
    // Typed letters go into the search, never to the reading keys ("n" is Next).
    for (const Step& st : steps) {
        QString t = st.typed;
        if (t == "^S" || t == "^R") {
            s.Key(t == "^S" ? Qt::Key_S : Qt::Key_R, Qt::ControlModifier);
        } else if (t == "<") {
            s.Key(Qt::Key_Backspace);
        } else {
            s.Keys(t);
        }
        if (t == "^R") break;
        EXPECT_EQ(s.At(), st.at) << st.typed;
        if (*st.marked) {
            EXPECT_EQ(s.Marked(), st.marked) << st.typed;
        }
        EXPECT_EQ(s.View()->extraSelections().size(), st.count) << st.typed;
        EXPECT_EQ(s.Status(), st.status) << st.typed;
    }
    // C-r went back to the match before: the one before "har" in Alpha is none, so round
    // from the end of the manual.
    EXPECT_EQ(s.At(), "Gamma:har");
    EXPECT_EQ(s.Status(), "Regexp I-search backward: har");
    // Enter stays: the node is in the history once, after the one the search began from.
    int before = s.doc().HistLen;
    s.Key(Qt::Key_Return);
    EXPECT_FALSE(s.w->Searches().Isearch().Active());
    EXPECT_EQ(s.At(), "Gamma:har");
    EXPECT_EQ(s.doc().HistLen, before + 1);
    EXPECT_EQ(s.Status(), "");
    // The text is the last search: `}` goes on with it.
    s.Keys("}");
    EXPECT_EQ(s.At(), "Alpha:Har");
    s.Keys("l");
    EXPECT_EQ(s.doc().ShownNode.node, "Gamma");
    s.Keys("l");
    EXPECT_EQ(s.doc().ShownNode.node, "Alpha");
}

TEST(IncrementalSearch, EscapeAndCtrlGGoBackWhereItBegan) {
    for (auto [key, mods] : {std::pair{Qt::Key_Escape, Qt::KeyboardModifiers()},
                             {Qt::Key_G, Qt::KeyboardModifiers(Qt::ControlModifier)}}) {
        Searcher s;
        s.Keys("nn");  // Beta
        int caret = static_cast<int>(s.doc().NodeText.find("only"));
        s.View()->SetSelStart(caret);
        int entries = s.doc().HistLen;
        s.Key(Qt::Key_S, Qt::ControlModifier);
        s.Keys("needle");  // round to Top
        EXPECT_EQ(s.At(), "Top:needle");
        s.Key(key, mods);
        EXPECT_FALSE(s.w->Searches().Isearch().Active());
        EXPECT_EQ(s.At(), "Beta:");
        EXPECT_EQ(s.View()->SelStart(), caret);
        EXPECT_EQ(s.doc().HistLen, entries);
        EXPECT_TRUE(s.View()->extraSelections().isEmpty());
        EXPECT_FALSE(s.w->Action(Command::SearchNext)->isEnabled());  // nothing was searched
        // Back leaves Beta for Alpha as before the search.
        s.Keys("l");
        EXPECT_EQ(s.doc().ShownNode.node, "Alpha");
    }
}

TEST(IncrementalSearch, EscapeRestoresTheExactScroll) {
    // A view short enough to scroll, left a few pixels into a line: Escape after a search
    // that went to another node shows the same pixels at the top, not the line's start.
    Searcher s;
    s.w->resize(420, 260);
    QApplication::processEvents();
    QScrollBar* bar = s.View()->verticalScrollBar();
    ASSERT_GT(bar->maximum(), 8);
    bar->setValue(bar->maximum() / 2 + 3);
    const int scroll = bar->value();
    const int32_t caret = s.View()->SelStart();
    s.Key(Qt::Key_S, Qt::ControlModifier);
    s.Keys("hard");
    EXPECT_EQ(s.doc().ShownNode.node, "Alpha");
    s.Key(Qt::Key_Escape);
    EXPECT_EQ(s.At(), "Top:");
    EXPECT_EQ(s.View()->SelStart(), caret);
    EXPECT_EQ(bar->value(), scroll);
}

TEST(IncrementalSearch, AnotherKeyEndsItAndDoesItsWork) {
    Searcher s;
    s.Key(Qt::Key_R, Qt::ControlModifier);
    EXPECT_EQ(s.Status(), "Regexp I-search backward: ");
    s.Keys("hay");  // backward from Top: round to Words' "haystack" entry
    EXPECT_EQ(s.At(), "Words:hay");
    s.Key(Qt::Key_Down);
    EXPECT_FALSE(s.w->Searches().Isearch().Active());
    EXPECT_EQ(s.doc().ShownNode.node, "Words");
    // The reading keys are the view's again.
    s.Keys("p");
    EXPECT_EQ(s.doc().ShownNode.node, "Gamma");
    // C-s C-s searches for the last search again.
    s.Key(Qt::Key_S, Qt::ControlModifier);
    s.Key(Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(s.Status(), "Regexp I-search: hay");
    EXPECT_EQ(s.At(), "Words:hay");
    // The window goes away with the search still running (the view's focus leaving it
    // on the way): nothing is left to end.
    ASSERT_TRUE(s.w->Searches().Isearch().Active());
    s.w.reset();
}

TEST(IncrementalSearch, ANodeShownByOtherMeansEndsIt) {
    Searcher s;
    s.Key(Qt::Key_S, Qt::ControlModifier);
    s.Keys("hay");
    EXPECT_EQ(s.At(), "Alpha:hay");
    // The toolbar's Next: the search ends in the node the reader went to.
    s.w->Action(Command::Next)->trigger();
    EXPECT_FALSE(s.w->Searches().Isearch().Active());
    EXPECT_EQ(s.doc().ShownNode.node, "Beta");
    EXPECT_EQ(s.Status(), "");
    s.Key(Qt::Key_Escape);
    EXPECT_EQ(s.doc().ShownNode.node, "Beta");
    // The node the search passed through is no entry of the history.
    s.Keys("l");
    EXPECT_EQ(s.doc().ShownNode.node, "Top");
}

// C-s while typing, on coreutils where it is installed (else the fixture).
TEST(Screenshots, IncrementalSearch) {
    const char* dir = getenv("QUILLET_SCREENSHOTS");
    if (!dir) GTEST_SKIP() << "set QUILLET_SCREENSHOTS to a folder to get a picture";
    Searcher s;
    s.w->resize(1000, 640);
    s.doc().CurDir = "/usr/share/info/";
    GoToNode(s.w->engine(), "(coreutils)du invocation", true);
    QApplication::processEvents();
    s.Activate();
    s.View()->setFocus();
    s.Key(Qt::Key_S, Qt::ControlModifier);
    s.Keys("file");
    s.View()->Flush();
    QApplication::processEvents();
    s.w->grab().save(QString(dir) + "/isearch.png");
}

}  // namespace
}  // namespace quillet
