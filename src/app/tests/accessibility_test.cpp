// SPDX-License-Identifier: GPL-3.0-or-later
// What assistive technology reads through Qt's accessibility: the document view's text
// as shown (no fillers, no hidden markup) with the caret and selection in its terms, the
// links as children of role Link, the node's name, and a name for every widget that
// takes focus.
#include <QAccessible>
#include <QApplication>

#include "app_fixture.h"
#include "core/node_jump.h"
#include "core/presentation.h"
#include "lib/characters.h"

namespace quillet {
namespace {

using testing::AppFixture;
using testing::DataDir;

QAccessibleInterface* Of(QObject* o) { return QAccessible::queryAccessibleInterface(o); }

struct A11yWindow : AppFixture {
    A11yWindow() {
        // A node of several-byte characters (a filler after each) with a reference.
        dir.Write("words.info",
                  "\x1f\nFile: words.info,  Node: Top,  Up: (dir)\n\n"
                  "\xd0\x9f\xd1\x80\xd0\xb8\xd0\xb2\xd0\xb5\xd1\x82, "
                  "\xd0\xbc\xd0\xb8\xd1\x80: *note Top::, again.\n");
    }
    void Go(const std::string& node) {
        GoToNode(w->engine(), node, true);
        View()->Flush();
        QApplication::processEvents();
        ASSERT_TRUE(dialogs.messages.empty()) << node;
    }
    QString Read() {
        QAccessibleTextInterface* t = Of(View())->textInterface();
        return t ? t->text(0, t->characterCount()) : QString("(no text interface)");
    }
};

TEST(Accessibility, TheViewReadsTheTextAsShownWithItsLinks) {
    A11yWindow f;
    const struct {
        std::string folder, node;
    } nodes[] = {
        {DataDir(), "(display.info)Concept Index"},  // hidden index markers
        {DataDir(), "(display.info)Notes"},          // footnotes, addresses
        {f.dir.path(), "(words.info)Top"},           // fillers after every letter
    };
    for (const auto& n : nodes) {
        SCOPED_TRACE(n.node);
        f.doc().CurDir = n.folder;
        f.Go(n.node);
        QString read = f.Read();
        // Exactly what `quillet-print --shown` prints.
        EXPECT_EQ(read, QString::fromStdString(ShownAsUtf8(f.View()->Presented())));
        EXPECT_FALSE(read.contains(QChar(0xFEFF)));
        EXPECT_FALSE(read.contains(QChar(kFiller)));
        EXPECT_FALSE(read.contains(QChar(0)));
        EXPECT_EQ(Of(f.View())->text(QAccessible::Value), read);
        // Each link a child of role Link, its name the label as read at its offsets.
        QAccessibleInterface* view = Of(f.View());
        int links = 0;
        for (int k = 0; k < view->childCount(); ++k) {
            QAccessibleInterface* c = view->child(k);
            if (!c || c->role() != QAccessible::Link) continue;
            ++links;
            EXPECT_EQ(view->indexOfChild(c), k);
            EXPECT_EQ(c->parent(), view);
            QAccessibleHyperlinkInterface* h = c->hyperlinkInterface();
            ASSERT_NE(h, nullptr);
            EXPECT_EQ(read.mid(h->startIndex(), h->endIndex() - h->startIndex()),
                      c->text(QAccessible::Name));
            EXPECT_FALSE(c->text(QAccessible::Name).isEmpty());
            EXPECT_FALSE(c->text(QAccessible::Description).isEmpty());
        }
        EXPECT_EQ(links, static_cast<int>(f.View()->Links().size()));
        EXPECT_GT(links, 0);
    }
}

TEST(Accessibility, CaretAndSelectionCountInTheTextAsRead) {
    A11yWindow f;
    f.doc().CurDir = f.dir.path();
    f.Go("(words.info)Top");
    QAccessibleTextInterface* t = Of(f.View())->textInterface();
    ASSERT_NE(t, nullptr);
    QString read = f.Read();
    int word = read.indexOf(QString::fromUtf8("\xd0\xbc\xd0\xb8\xd1\x80"));  // "мир"
    ASSERT_GT(word, 0);
    // The caret at that word's first byte is at its offset as read, and back.
    f.View()->SetSelStart(f.OffsetOf("\xd0\xbc\xd0\xb8\xd1\x80"));
    EXPECT_EQ(t->cursorPosition(), word);
    t->setCursorPosition(word + 1);
    EXPECT_EQ(f.View()->SelStart(), f.OffsetOf("\xd0\xb8\xd1\x80"));
    // A selection made by the reader's tool selects what it names.
    t->setSelection(0, word, word + 3);
    EXPECT_EQ(f.View()->SelectedCharacters(), QString::fromUtf8("\xd0\xbc\xd0\xb8\xd1\x80"));
    int start = -1, end = -1;
    t->selection(0, &start, &end);
    EXPECT_EQ(start, word);
    EXPECT_EQ(end, word + 3);
    EXPECT_EQ(t->selectionCount(), 1);
    // A point over a character gives its offset.
    QPoint over = f.View()->viewport()->mapToGlobal(f.CharPoint(f.OffsetOf("again")));
    EXPECT_EQ(t->offsetAtPoint(over), read.indexOf("again"));
}

TEST(Accessibility, TheViewIsNamedForTheNodeAndEveryFocusableWidgetHasAName) {
    A11yWindow f;
    EXPECT_EQ(Of(f.View())->text(QAccessible::Name), "Document");
    f.doc().CurDir = DataDir();
    f.Go("(display.info)Notes");
    EXPECT_EQ(Of(f.View())->text(QAccessible::Name), "Notes");
    f.w->BuildEveryPage();
    f.w->Run(Command::FindInNode);
    f.w->Run(Command::About);
    QApplication::processEvents();
    std::vector<QWidget*> widgets;
    for (QWidget* top : QApplication::topLevelWidgets())
        if (top == f.w.get() || top->parent() == f.w.get()) {
            widgets.push_back(top);
            for (QWidget* c : top->findChildren<QWidget*>()) widgets.push_back(c);
        }
    int focusable = 0;
    for (QWidget* wdg : widgets) {
        if (wdg->focusPolicy() == Qt::NoFocus || wdg->focusProxy()) continue;
        QAccessibleInterface* a = Of(wdg);
        if (!a || !a->state().focusable) continue;
        ++focusable;
        EXPECT_FALSE(a->text(QAccessible::Name).trimmed().isEmpty())
            << wdg->metaObject()->className() << " " << wdg->objectName().toStdString();
    }
    EXPECT_GT(focusable, 10);
    ASSERT_NE(f.w->About(), nullptr);
    bool named = false;
    for (QLabel* l : f.w->About()->findChildren<QLabel*>())
        named = named || (!l->pixmap().isNull() && !Of(l)->text(QAccessible::Name).isEmpty());
    EXPECT_TRUE(named);
}

}  // namespace
}  // namespace quillet
