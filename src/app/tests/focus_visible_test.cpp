// SPDX-License-Identifier: GPL-3.0-or-later
// With the keyboard alone the reader must see where the focus is: every widget that Tab
// reaches on every page is drawn differently with the focus than without it, in every
// theme, and a list, tree or text box shows it by a frame all round at 4.5:1 or more
// against what it is drawn on, empty or not.
#include <QAbstractScrollArea>
#include <QDialog>
#include <QTest>
#include <set>

#include "app_fixture.h"
#include "core/node_jump.h"
#include "platform/qt/theme.h"

namespace quillet {
namespace {

using testing::AppFixture;
using testing::DataDir;

// How many pixels of `with` stand out from the same pixel of `without` at the least
// contrast a mark must have.
int StrongPixels(const QImage& with, const QImage& without) {
    int strong = 0;
    for (int y = 0; y < with.height(); ++y)
        for (int x = 0; x < with.width(); ++x) {
            QColor a = with.pixelColor(x, y), b = without.pixelColor(x, y);
            if (a != b && ContrastRatio(a, b) >= kLeastContrast) ++strong;
        }
    return strong;
}

TEST(FocusVisible, EveryWidgetTabReachesShowsTheFocusInEveryTheme) {
    const char* shots = getenv("QUILLET_SCREENSHOTS");
    for (const char* theme : {"light", "dark", "desktop"}) {
        SCOPED_TRACE(theme);
        AppFixture f(std::string("[display]\ntheme=") + theme + "\n");
        f.w->resize(800, 600);
        f.w->show();
        f.w->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(f.w.get()));
        f.doc().CurDir = DataDir();
        GoToNode(f.w->engine(), "(display.info)Notes", true);
        f.w->BuildEveryPage();
        QTabWidget* tabs = f.Tabs();
        std::set<QString> reached;
        for (int page = 0; page < tabs->count(); ++page) {
            tabs->setCurrentIndex(page);
            tabs->tabBar()->setFocus(Qt::TabFocusReason);
            QApplication::processEvents();
            std::set<QWidget*> seen{tabs->tabBar()};
            // Tab as the reader presses it, until the focus comes round again (the document
            // view keeps Tab for its links).
            for (int press = 0; press < 40; ++press) {
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
                QApplication::processEvents();
                QWidget* w = QApplication::focusWidget();
                if (!w || !seen.insert(w).second) break;
                const std::string name =
                    w->metaObject()->className() + std::string(" ") + w->objectName().toStdString();
                SCOPED_TRACE(name);
                reached.insert(w->objectName());
                QImage with = w->grab().toImage();
                if (shots && qobject_cast<QAbstractScrollArea*>(w))
                    f.w->grab().save(
                        QString("%1/focus-%2-%3.png").arg(shots, theme, w->objectName()));
                w->clearFocus();
                QApplication::processEvents();
                QImage without = w->grab().toImage();
                EXPECT_TRUE(with != without) << "no focus mark";
                if (auto* area = qobject_cast<QAbstractScrollArea*>(w)) {
                    // At least a line of pixels all round the viewport.
                    const QSize v = area->viewport()->size();
                    EXPECT_GE(StrongPixels(with, without), 2 * (v.width() + v.height()));
                }
                w->setFocus(Qt::TabFocusReason);
                QApplication::processEvents();
            }
        }
        // The walk came to the widgets that showed nothing before: an empty list or tree,
        // and the read-only preamble box, which draws no caret.
        for (const char* name : {"RichText", "txtDesc", "TreeView", "lstIndex", "txtSearchIndex",
                                 "lstFoundWords", "lstFoundNodes", "cmdSelectAll", "lstLibrary"})
            EXPECT_TRUE(reached.count(name)) << name;
    }
}

// The dialogs' lists and the Keys box show it the same way: the bookmarks' list empty,
// the history's with its entries.
TEST(FocusVisible, TheDialogsListsAndBoxesShowTheFocus) {
    AppFixture f;
    f.w->show();
    f.w->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(f.w.get()));
    f.doc().CurDir = DataDir();
    GoToNode(f.w->engine(), "(display.info)Notes", true);
    GoToNode(f.w->engine(), "(display.info)Table", true);
    const struct {
        Command command;
        const char *dialog, *widget;
    } cases[] = {{Command::Bookmarks, "frmBookmarks", "lstBookmarks"},
                 {Command::History, "frmHistory", "lstHistory"},
                 {Command::Keys, "frmKeys", "txtKeys"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.widget);
        f.w->Run(c.command);
        QApplication::processEvents();
        auto* dialog = f.w->findChild<QDialog*>(c.dialog);
        ASSERT_NE(dialog, nullptr);
        auto* area = dialog->findChild<QAbstractScrollArea*>(c.widget);
        ASSERT_NE(area, nullptr);
        ASSERT_TRUE(QTest::qWaitForWindowActive(dialog));
        area->setFocus(Qt::TabFocusReason);
        QApplication::processEvents();
        ASSERT_TRUE(area->hasFocus());
        QImage with = area->grab().toImage();
        area->clearFocus();
        QApplication::processEvents();
        const QSize v = area->viewport()->size();
        EXPECT_GE(StrongPixels(with, area->grab().toImage()), 2 * (v.width() + v.height()));
        dialog->close();
        QApplication::processEvents();
    }
}

}  // namespace
}  // namespace quillet
