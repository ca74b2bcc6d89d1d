// SPDX-License-Identifier: GPL-3.0-or-later
// A large desktop font (16 and 18 points, as readers with low vision set it): the design
// sizes grow with the font, so no tab label, toolbar button or dialog control is cut.
#include <QAbstractButton>
#include <QCheckBox>
#include <QToolButton>

#include "app_fixture.h"
#include "platform/qt/twips.h"

namespace quillet {
namespace {

using testing::AppFixture;

// The application's font at that size while it lives.
struct AppFont {
    explicit AppFont(int points) : old(QApplication::font()) {
        QFont big = old;
        big.setPointSize(points);
        QApplication::setFont(big);
    }
    ~AppFont() { QApplication::setFont(old); }
    QFont old;
};

// Every button's and label's text fits inside it, with a few pixels to spare.
void ExpectUncut(QWidget* window, const std::string& where) {
    ASSERT_NE(window, nullptr) << where;
    int seen = 0;
    for (QWidget* c : window->findChildren<QWidget*>()) {
        if (!c->isVisibleTo(window)) continue;
        QString text;
        if (auto* b = qobject_cast<QAbstractButton*>(c)) text = b->text();
        if (auto* l = qobject_cast<QLabel*>(c); l && !l->wordWrap()) text = l->text();
        text.remove(QLatin1Char('&'));
        if (text.isEmpty()) continue;
        ++seen;
        QFontMetrics m(c->font());
        // A button's frame takes a few pixels, a check box's box the height of a line.
        int room = qobject_cast<QCheckBox*>(c)         ? c->width() - m.height()
                   : qobject_cast<QAbstractButton*>(c) ? c->width() - 6
                                                       : c->width();
        EXPECT_LE(m.horizontalAdvance(text), room) << where << ": " << text.toStdString();
        EXPECT_LE(m.height(), c->height()) << where << ": " << text.toStdString();
    }
    EXPECT_GT(seen, 2) << where;
}

TEST(LargeFont, NothingIsCutAtSixteenAndEighteenPoints) {
    testing::App();
    // The design font and smaller ones keep the design sizes exactly.
    EXPECT_EQ(FontScale(), 1.0);
    EXPECT_EQ(ToPixelsX(1440), 96);
    for (int points : {16, 18}) {
        SCOPED_TRACE(points);
        AppFont font(points);
        EXPECT_NEAR(FontScale(), points / 10.0, 0.25);
        AppFixture f;
        f.w->resize(1000, 700);
        QApplication::processEvents();
        // The page tabs and the toolbar's buttons have the height their text needs.
        QTabBar* tabs = f.Tabs()->tabBar();
        EXPECT_GE(tabs->height(), tabs->sizeHint().height());
        EXPECT_LE(tabs->mapTo(f.w.get(), QPoint(0, tabs->height())).y(),
                  f.View()->mapTo(f.w.get(), QPoint(0, 0)).y());
        for (QToolButton* b : f.w->findChildren<QToolButton*>()) {
            if (!b->isVisibleTo(f.w.get()) || b->text().isEmpty()) continue;
            EXPECT_GE(b->height() + 1, b->sizeHint().height()) << b->text().toStdString();
        }
        f.w->Run(Command::Prefs);
        f.w->Run(Command::FindInNode);
        QApplication::processEvents();
        ExpectUncut(f.w->Prefs(), "Preferences");
        ExpectUncut(f.w->FindInNode(), "Find");
        if (const char* dir = getenv("QUILLET_SCREENSHOTS")) {
            f.w->grab().save(QString("%1/large-font-%2-window.png").arg(dir).arg(points));
            if (f.w->Prefs())
                f.w->Prefs()->grab().save(
                    QString("%1/large-font-%2-prefs.png").arg(dir).arg(points));
        }
    }
    EXPECT_EQ(FontScale(), 1.0);
}

}  // namespace
}  // namespace quillet
