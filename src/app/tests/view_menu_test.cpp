// SPDX-License-Identifier: GPL-3.0-or-later
// The View menu's choices in the real window: paragraphs that flow to the view's width,
// kept across starts, with the node's bytes and links unchanged.
#include <QClipboard>
#include <QMenuBar>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextDocument>

#include "app_fixture.h"
#include "core/node_jump.h"
#include "lib/ini_file.h"

namespace quillet {
namespace {

using testing::AppFixture;
using testing::DataDir;

struct ViewWindow : AppFixture {
    explicit ViewWindow(const std::string& settings = std::string()) : AppFixture(settings) {
        doc().CurDir = DataDir();
    }
    void Go(const std::string& node) {
        GoToNode(w->engine(), node, true);
        View()->Flush();
        QApplication::processEvents();
        ASSERT_TRUE(dialogs.messages.empty()) << node;
    }
    QString Shown() { return View()->document()->toRawText(); }
    // The left edge and top of the character at a byte offset, in the viewport.
    QRect At(int offset) {
        QTextCursor c(View()->document());
        c.setPosition(offset);
        return View()->cursorRect(c);
    }
    int Lines() {
        int n = 0;
        for (QTextBlock b = View()->document()->begin(); b.isValid(); b = b.next())
            n += b.layout()->lineCount();
        return n;
    }
};

TEST(ViewMenu, ReflowFlowsParagraphsAndKeepsEveryByteAndLink) {
    ViewWindow f;
    f.w->resize(1400, 700);
    f.Go("(flow.info)Lists");
    QAction* reflow = f.w->Action(Command::Reflow);
    ASSERT_NE(reflow, nullptr);
    EXPECT_FALSE(reflow->isChecked());  // off by default
    EXPECT_EQ(reflow->shortcut(), QKeySequence("Ctrl+Shift+R"));
    QString before = f.Shown();
    std::vector<LinkMark> links = f.View()->Links();
    int linesBefore = f.Lines();
    int item = f.OffsetOf("The first item");
    int fold = f.OffsetOf("a second line");

    reflow->trigger();
    QApplication::processEvents();
    EXPECT_TRUE(reflow->isChecked());
    QString after = f.Shown();
    ASSERT_EQ(after.size(), before.size());  // one position per byte still
    EXPECT_EQ(after[fold - 6], QChar(' '));  // the item's inner break is a blank
    // Only paragraph breaks and the indentation after them changed; the table kept its.
    int table = f.OffsetOf("Name  ");
    EXPECT_EQ(after.mid(table), before.mid(table));
    EXPECT_EQ(f.View()->Links(), links);
    EXPECT_LT(f.Lines(), linesBefore);
    // Wide, the folded item is one line; narrow, its later lines wrap under its text.
    EXPECT_EQ(f.At(fold).top(), f.At(item).top());
    f.w->resize(600, 700);
    QApplication::processEvents();
    int wrapped = -1;
    for (int k = item; k < f.OffsetOf("makeinfo"); ++k) {
        if (f.At(k).top() > f.At(item).top()) {
            wrapped = k;
            break;
        }
    }
    ASSERT_GT(wrapped, item);
    EXPECT_EQ(f.At(wrapped).left(), f.At(item).left());

    reflow->trigger();
    QApplication::processEvents();
    EXPECT_EQ(f.Shown(), before);
}

TEST(ViewMenu, ReflowIsKeptAcrossStartsAndKeepsThePlaceShown) {
    std::string settings;
    {
        ViewWindow f;
        f.w->resize(600, 300);
        f.Go("(flow.info)Prose");
        QTest::keyClick(f.View(), Qt::Key_R, Qt::ControlModifier | Qt::ShiftModifier);
        QApplication::processEvents();
        EXPECT_TRUE(f.w->Action(Command::Reflow)->isChecked());
        EXPECT_EQ(GetValue(f.w->Settings(), "display", "reflow"), "1");
        f.w->Form_Unload();
        Disk().ReadWhole(f.dir.path() + "quillet.ini", settings);
        ASSERT_NE(settings.find("reflow=1"), std::string::npos) << settings;
    }
    ViewWindow g(settings);
    EXPECT_TRUE(g.w->Action(Command::Reflow)->isChecked());
    g.w->resize(600, 300);
    g.Go("(flow.info)Prose");
    int quote = g.OffsetOf("A quotation");
    // The quotation's break is a blank, the indentation after it drawn as nothing.
    EXPECT_EQ(g.Shown().mid(g.OffsetOf("deeper") - 6, 6), QString(" ") + QString(5, QChar(0xFEFF)));
    // Turned off and on again while a later line is at the top: it stays at the top.
    g.View()->ScrollToTop(quote);
    QApplication::processEvents();
    int top = g.View()->TopOffset();
    EXPECT_EQ(top, g.OffsetOf("     A quotation"));
    g.w->Action(Command::Reflow)->trigger();
    QApplication::processEvents();
    EXPECT_EQ(g.View()->TopOffset(), top);
    EXPECT_EQ(GetValue(g.w->Settings(), "display", "reflow"), "0");
}

TEST(ViewMenu, HiddenReferenceMarkupReadsSeeAndIsKept) {
    ViewWindow f;
    f.Go("(flow.info)Prose");
    QAction* hide = f.w->Action(Command::HideReferences);
    ASSERT_NE(hide, nullptr);
    EXPECT_FALSE(hide->isChecked());
    int star = f.OffsetOf("*Note Prose::");
    hide->trigger();
    QApplication::processEvents();
    EXPECT_EQ(GetValue(f.w->Settings(), "display", "hide_references"), "1");
    RichTextView* v = f.View();
    // Copied as read, the caret passing over what is hidden.
    v->SetSelStart(star);
    v->SetSelLength(f.OffsetOf(", for") + 5 - star);
    f.w->Action(Command::Copy)->trigger();
    EXPECT_EQ(QApplication::clipboard()->text(), "See Prose, for");
    v->setFocus();
    v->SetSelStart(star + 3);  // after "See"
    QTest::keyClick(v, Qt::Key_Right);
    EXPECT_EQ(v->SelStart(), star + 5);  // past the hidden "te", before the blank
    // The label is still the link it was.
    const LinkMark* link = v->LinkAt(f.OffsetOf("Prose::") + 1);
    ASSERT_NE(link, nullptr);
    EXPECT_EQ(link->kind, LinkKind::Note);
    ViewWindow g("[display]\nhide_references=1\n");
    EXPECT_TRUE(g.w->Action(Command::HideReferences)->isChecked());
    EXPECT_FALSE(g.w->Action(Command::Reflow)->isChecked());
}

// A reflowed node at 600 and 1400 pixels wide, then with its references' markup hidden, when
// QUILLET_SCREENSHOTS names a folder.
TEST(Screenshots, ReflowedNode) {
    const char* dir = getenv("QUILLET_SCREENSHOTS");
    if (!dir) GTEST_SKIP() << "set QUILLET_SCREENSHOTS to a folder to get pictures";
    for (int width : {600, 1400}) {
        ViewWindow f("[display]\nreflow=1\n");
        f.w->resize(width, 760);
        QApplication::processEvents();
        f.Go("(flow.info)Prose");
        f.w->grab().save(QString("%1/reflow-%2.png").arg(dir).arg(width));
        f.doc().CurDir = "/usr/share/info/";
        GoToNode(f.w->engine(), "(coreutils)du invocation", true);
        if (!f.dialogs.messages.empty()) continue;
        f.View()->Flush();
        QApplication::processEvents();
        f.w->grab().save(QString("%1/reflow-du-%2.png").arg(dir).arg(width));
        DisplayOptions both = f.w->Display();
        both.hideReferences = true;
        f.w->SetDisplay(both);
        QApplication::processEvents();
        f.w->grab().save(QString("%1/reflow-see-du-%2.png").arg(dir).arg(width));
    }
}

}  // namespace
}  // namespace quillet
