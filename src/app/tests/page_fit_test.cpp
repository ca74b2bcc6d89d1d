// SPDX-License-Identifier: GPL-3.0-or-later
// Every page's controls inside the page, and the page inside the window, from the
// window's minimum width to a wide one.
#include <QAbstractScrollArea>
#include <QProgressBar>
#include <QToolButton>
#include <QTreeWidget>
#include <functional>

#include "app/pages/library_filters.h"
#include "app/pages/library_page.h"
#include "app_fixture.h"
#include "core/node_jump.h"

namespace quillet {
namespace {

using testing::AppFixture;
using testing::DataDir;
using testing::TempDir;

// The Find page's search box starts 15 twips left of its page by design.
int LeftAllowance() { return ToPixelsX(-15); }

// What the page shows as controls: its visible descendants, leaving out what scrolls
// inside a list or a view.
std::vector<QWidget*> Controls(QWidget* page) {
    std::vector<QWidget*> out;
    std::vector<QWidget*> todo{page};
    while (!todo.empty()) {
        QWidget* w = todo.back();
        todo.pop_back();
        for (QObject* o : w->children()) {
            auto* c = qobject_cast<QWidget*>(o);
            if (!c || c->isWindow() || !c->isVisibleTo(page)) continue;
            out.push_back(c);
            if (!qobject_cast<QAbstractScrollArea*>(c)) todo.push_back(c);
        }
    }
    return out;
}

QRect In(QWidget* w, QWidget* ancestor) { return QRect(w->mapTo(ancestor, QPoint()), w->size()); }

QString Name(QWidget* w) {
    return w->objectName().isEmpty() ? QString(w->metaObject()->className()) + " \"" +
                                           w->property("text").toString() + "\""
                                     : w->objectName();
}

// The application's font at `points` (0: as it is) while it lives.
struct AppFont {
    explicit AppFont(int points) : old(QApplication::font()) {
        QFont font = old;
        if (points > 0) font.setPointSize(points);
        QApplication::setFont(font);
    }
    ~AppFont() { QApplication::setFont(old); }
    QFont old;
};

void ExpectEveryPageFits(AppFixture& f, int width, const QString& shots) {
    const char* pages[] = {"document", "details", "contents", "index", "find", "library"};
    for (int i = 0; i < 6; ++i) {
        SCOPED_TRACE(QString("%1 page at %2 px").arg(pages[i]).arg(width).toStdString());
        f.Tabs()->setCurrentIndex(i);
        QApplication::processEvents();
        auto* page = f.Widget<QWidget>(QString("Frame%1").arg(i).toUtf8().constData());
        const QRect inWindow = In(page, f.w.get());
        EXPECT_GE(inWindow.left(), 0);
        EXPECT_LE(inWindow.right(), f.w->width() - 1);
        const std::vector<QWidget*> controls = Controls(page);
        for (QWidget* c : controls) {
            const QRect r = In(c, page);
            EXPECT_GE(r.left(), LeftAllowance()) << Name(c).toStdString();
            EXPECT_LE(r.right(), page->width() - 1) << Name(c).toStdString();
            // Each control has room of its own: none covers another one beside it (the
            // design lets a label's box reach 30 twips into the list under it).
            for (QWidget* d : controls) {
                if (d == c || c->isAncestorOf(d) || d->isAncestorOf(c)) continue;
                const QRect both = r & In(d, page);
                if (std::less<QWidget*>()(c, d) && both.width() > 0 &&
                    both.height() > ToPixelsY(30)) {
                    ADD_FAILURE() << Name(c).toStdString() << " covers " << Name(d).toStdString()
                                  << " " << both.width() << "x" << both.height() << " of "
                                  << r.width() << "x" << r.height() << " and " << d->width() << "x"
                                  << d->height();
                }
            }
        }
        // The Library's search box, the page's main control, is never squeezed by the
        // filters beside it: they go under it first.
        if (i == 5) {
            auto* box = f.Widget<QLineEdit>("txtLibrary");
            EXPECT_GE(box->width(), box->sizeHint().width());
        }
        if (!shots.isEmpty() && i >= 3)
            f.w->grab().save(QString("%1-%2-%3.png").arg(shots, pages[i]).arg(width));
    }
}

TEST(PageFit, ControlsStayInsideTheirPageFromTheMinimumWidthUp) {
    // Nothing to index: the filters are given their contents below.
    TempDir empty;
    setenv("INFOPATH", (empty.path() + "info").c_str(), 1);
    setenv("MANPATH", (empty.path() + "man").c_str(), 1);
    for (int points : {0, 16}) {
        SCOPED_TRACE(points ? QString("%1 point font").arg(points).toStdString() : "usual font");
        testing::App();
        AppFont font(points);
        AppFixture f;
        f.doc().CurDir = DataDir();
        GoToNode(f.w->engine(), "(sample.info)Getting Started", true);
        // The Library's widest filters: a manual's name long enough to widen its box to
        // the most it takes, and the longest kind.
        f.Tabs()->setCurrentIndex(5);
        ASSERT_TRUE(QTest::qWaitFor([&] { return !f.w->LibraryTab().Indexing(); }, 60000));
        f.w->LibraryTab().Filters().SetContents(
            {{"a-manual-whose-name-runs-on-and-on-past-any-box-width"}, {"1", "8"}});
        f.Widget<QLineEdit>("txtLibrary")->setText("kind:index");
        // And the bar beside the counts, as while an update runs.
        f.Widget<QProgressBar>("prgLibrary")->setVisible(true);
        EXPECT_EQ(f.Widget<QToolButton>("cmdLibraryKind")->text(), "Index entries");
        f.Widget<QLineEdit>("txtFind")->setText("con");
        const int minimum = f.w->minimumWidth();
        // Pictures of the pages changed for narrow windows, named by font and width.
        QString shots;
        if (const char* dir = getenv("QUILLET_SCREENSHOTS"))
            shots = QString("%1/fit%2").arg(dir, points ? QString("-%1pt").arg(points) : "");
        for (int width : {minimum, std::max(minimum, 640), 1000, 2400}) {
            f.w->resize(width, 640);
            QApplication::processEvents();
            ASSERT_EQ(f.w->width(), width);
            ExpectEveryPageFits(f, width, shots);
        }
    }
    unsetenv("INFOPATH");
    unsetenv("MANPATH");
}

}  // namespace
}  // namespace quillet
