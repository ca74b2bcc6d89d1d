// SPDX-License-Identifier: GPL-3.0-or-later
// The themes: every colour pair the document view and the Library draw reaches 4.5:1 in
// the Light and Dark themes and on the palettes a desktop may give, and the window takes a
// theme from View > Theme, keeps it and redraws the node shown in it.
#include "platform/qt/theme.h"

#include <QComboBox>
#include <QScrollBar>
#include <QStyle>
#include <QStyleFactory>
#include <QTest>
#include <memory>

#include "app/dialogs.h"
#include "app_fixture.h"
#include "core/node_jump.h"

namespace quillet {
namespace {

using testing::AppFixture;
using testing::DataDir;

QPalette DesktopPalette(QColor base, QColor text, QColor highlight, QColor highlighted) {
    QPalette p(QColor(128, 128, 128), base);
    p.setColor(QPalette::Base, base);
    p.setColor(QPalette::Window, base);
    p.setColor(QPalette::Text, text);
    p.setColor(QPalette::WindowText, text);
    p.setColor(QPalette::Highlight, highlight);
    p.setColor(QPalette::HighlightedText, highlighted);
    return p;
}

TEST(Theme, TheContrastRatioIsWcags) {
    EXPECT_NEAR(ContrastRatio(Qt::white, Qt::black), 21.0, 1e-9);
    EXPECT_NEAR(ContrastRatio(Qt::black, Qt::white), 21.0, 1e-9);
    EXPECT_NEAR(ContrastRatio(QColor(118, 118, 118), Qt::white), 4.54, 0.01);
    // Today's colours as measured: red on white, white on Fusion's selection.
    EXPECT_NEAR(ContrastRatio(QColor(255, 0, 0), Qt::white), 4.00, 0.01);
    EXPECT_NEAR(ContrastRatio(Qt::white, QColor(48, 140, 198)), 3.69, 0.01);
    EXPECT_NEAR(ContrastRatio(QColor(0, 128, 0), QColor(255, 240, 160)), 4.46, 0.01);
}

TEST(Theme, EveryPairDrawnReachesTheLeastContrastInEveryTheme) {
    std::unique_ptr<QStyle> fusion(QStyleFactory::create("Fusion"));
    const struct {
        const char* name;
        QPalette palette;
    } cases[] = {
        {"Light", ThemePalette(ThemeName::Light, QPalette())},
        {"Dark", ThemePalette(ThemeName::Dark, QPalette())},
        {"desktop light (Fusion)", ThemePalette(ThemeName::Desktop, fusion->standardPalette())},
        {"desktop dark", ThemePalette(ThemeName::Desktop,
                                      DesktopPalette(QColor(35, 38, 41), QColor(252, 252, 252),
                                                     QColor(61, 174, 233), QColor(252, 252, 252)))},
        {"high contrast black on white",
         ThemePalette(ThemeName::Desktop,
                      DesktopPalette(Qt::white, Qt::black, Qt::black, Qt::white))},
        {"high contrast white on black",
         ThemePalette(ThemeName::Desktop,
                      DesktopPalette(Qt::black, Qt::white, QColor(0, 255, 255), Qt::black))},
        {"mid grey with grey text",
         ThemePalette(ThemeName::Desktop,
                      DesktopPalette(QColor(150, 150, 150), QColor(90, 90, 90),
                                     QColor(120, 120, 120), QColor(140, 140, 140)))},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ViewColors v = ColorsFor(c.palette);
        const struct {
            const char* what;
            QColor ink, paper;
        } pairs[] = {
            {"text", v.text, v.base},
            {"text on the marked line", v.text, v.lineMark},
            {"text on a marked word", v.text, v.wordMark},
            {"selected text", v.selectionText, v.selection},
            {"the palette's own selection", c.palette.color(QPalette::HighlightedText),
             c.palette.color(QPalette::Highlight)},
            {"menu link", v.menuLink, v.base},
            {"menu link on the marked line", v.menuLink, v.lineMark},
            {"menu link on a marked word", v.menuLink, v.wordMark},
            {"cross-reference", v.noteLink, v.base},
            {"cross-reference on the marked line", v.noteLink, v.lineMark},
            {"cross-reference on a marked word", v.noteLink, v.wordMark},
            {"address", v.addressLink, v.base},
            {"address on the marked line", v.addressLink, v.lineMark},
            {"address on a marked word", v.addressLink, v.wordMark},
            {"the focus frame", v.focus, v.base},
        };
        for (const auto& p : pairs)
            EXPECT_GE(ContrastRatio(p.ink, p.paper), kLeastContrast)
                << p.what << ": " << p.ink.name().toStdString() << " on "
                << p.paper.name().toStdString();
        // The three kinds of link stay apart from one another.
        EXPECT_NE(v.menuLink, v.noteLink);
        EXPECT_NE(v.noteLink, v.addressLink);
    }
}

TEST(Theme, LightKeepsTodaysLinkColoursAsFarAsTheContrastAllows) {
    ViewColors v = ColorsFor(ThemePalette(ThemeName::Light, QPalette()));
    EXPECT_EQ(v.menuLink, QColor(0, 0, 255));  // already readable
    EXPECT_EQ(v.base, QColor(Qt::white));
    // Red and green only darkened, by no more than needed.
    EXPECT_EQ(v.noteLink.green(), 0);
    EXPECT_EQ(v.noteLink.blue(), 0);
    EXPECT_GT(v.noteLink.red(), 180);
    EXPECT_LT(ContrastRatio(v.noteLink.lighter(110), v.wordMark), kLeastContrast);
    EXPECT_EQ(v.addressLink.red(), 0);
    EXPECT_GT(v.addressLink.green(), 90);
    EXPECT_EQ(ThemeFromKey("dark"), ThemeName::Dark);
    EXPECT_EQ(ThemeFromKey("Dark"), std::nullopt);
}

struct ThemeWindow : AppFixture {
    explicit ThemeWindow(const std::string& settings = std::string()) : AppFixture(settings) {
        doc().CurDir = DataDir();
    }
    void Go(const std::string& node) {
        GoToNode(w->engine(), node, true);
        View()->Flush();
        QApplication::processEvents();
        ASSERT_TRUE(dialogs.messages.empty()) << node;
    }
    QColor Foreground(int offset) {
        QTextCursor c(View()->document());
        c.setPosition(offset + 1);
        return c.charFormat().foreground().color();
    }
};

TEST(ThemeWindow, DarkIsChosenKeptAndDrawsTheNodeShownInItsColours) {
    std::string settings;
    {
        ThemeWindow f;
        EXPECT_TRUE(f.w->Action(Command::ThemeDesktop)->isChecked());  // the default
        f.Go("(display.info)Notes");
        int web = f.OffsetOf("https://");
        QColor lightAddress = f.Foreground(web + 2);
        QImage lightIcon = f.w->ToolbarButton(1)->icon().pixmap(24).toImage();
        RichTextView* v = f.View();
        v->ScrollToTop(web);
        int top = v->TopOffset();

        f.w->Action(Command::ThemeDark)->trigger();
        QApplication::processEvents();
        EXPECT_EQ(f.w->Theme(), ThemeName::Dark);
        EXPECT_EQ(GetValue(f.w->Settings(), "display", "theme"), "dark");
        QColor base = v->palette().color(QPalette::Base);
        EXPECT_LT(base.lightnessF(), 0.25);
        // The link drawn anew in the dark theme's colour, readable on the dark page.
        QColor address = f.Foreground(web + 2);
        EXPECT_NE(address, lightAddress);
        EXPECT_EQ(address, v->Colors().addressLink);
        EXPECT_GE(ContrastRatio(address, base), kLeastContrast);
        EXPECT_EQ(v->TopOffset(), top);
        // A marked line in the theme's mark colour.
        v->ShowLine(web, web + 5);
        ASSERT_EQ(v->extraSelections().size(), 1);
        EXPECT_EQ(v->extraSelections()[0].format.background().color(), v->Colors().lineMark);
        // The toolbar's icons are painted anew for the dark bar.
        EXPECT_NE(f.w->ToolbarButton(1)->icon().pixmap(24).toImage(), lightIcon);
        f.w->Form_Unload();
        Disk().ReadWhole(f.dir.path() + "quillet.ini", settings);
        ASSERT_NE(settings.find("theme=dark"), std::string::npos) << settings;
    }
    // The palette the window found is back once it is gone.
    EXPECT_GT(QGuiApplication::palette().color(QPalette::Base).lightnessF(), 0.5);
    ThemeWindow g(settings);
    EXPECT_TRUE(g.w->Action(Command::ThemeDark)->isChecked());
    EXPECT_LT(g.View()->palette().color(QPalette::Base).lightnessF(), 0.25);
    g.w->Action(Command::ThemeLight)->trigger();
    QApplication::processEvents();
    EXPECT_EQ(g.View()->palette().color(QPalette::Base), QColor(Qt::white));
    EXPECT_EQ(GetValue(g.w->Settings(), "display", "theme"), "light");
    // A word the file holds that names no theme follows the desktop.
    ThemeWindow h("[display]\ntheme=purple\n");
    EXPECT_EQ(h.w->Theme(), ThemeName::Desktop);
}

// Preferences' Theme choice shows the theme in use, and OK applies the one chosen as the
// View menu's item would: the setting, the palette and the menu's tick. Cancel changes
// nothing, and a theme chosen from the menu is what Preferences shows next.
TEST(ThemeWindow, PreferencesOffersTheThemeInStepWithTheViewMenu) {
    ThemeWindow f("[display]\ntheme=light\n");
    f.w->Action(Command::Prefs)->trigger();
    PrefsDialog* p = f.w->Prefs();
    ASSERT_NE(p, nullptr);
    ASSERT_EQ(p->cboTheme->count(), 3);
    EXPECT_EQ(p->cboTheme->itemText(2), "Follow the Desktop");
    EXPECT_EQ(p->cboTheme->currentText(), "Light");
    if (const char* dir = getenv("QUILLET_SCREENSHOTS")) {
        QApplication::processEvents();
        p->grab().save(QString("%1/preferences.png").arg(dir));
    }
    p->cboTheme->setCurrentIndex(1);
    p->cdmCancel->click();
    QApplication::processEvents();
    EXPECT_EQ(f.w->Theme(), ThemeName::Light);
    EXPECT_EQ(GetValue(f.w->Settings(), "display", "theme"), "light");

    f.w->Action(Command::Prefs)->trigger();
    p = f.w->Prefs();
    EXPECT_EQ(p->cboTheme->currentText(), "Light");
    p->cboTheme->setCurrentIndex(p->cboTheme->findText("Dark"));
    p->cmdOK->click();
    QApplication::processEvents();
    EXPECT_EQ(f.w->Theme(), ThemeName::Dark);
    EXPECT_TRUE(f.w->Action(Command::ThemeDark)->isChecked());
    EXPECT_EQ(GetValue(f.w->Settings(), "display", "theme"), "dark");
    EXPECT_LT(f.View()->palette().color(QPalette::Base).lightnessF(), 0.25);

    f.w->Action(Command::ThemeDesktop)->trigger();
    f.w->Action(Command::Prefs)->trigger();
    EXPECT_EQ(f.w->Prefs()->cboTheme->currentText(), "Follow the Desktop");
    f.w->Prefs()->cmdOK->click();  // OK on what it shows keeps it
    QApplication::processEvents();
    EXPECT_EQ(GetValue(f.w->Settings(), "display", "theme"), "desktop");
    EXPECT_TRUE(f.w->Action(Command::ThemeDesktop)->isChecked());
}

// With the keyboard alone the reader must see where the focus is: the document view drawn
// with the focus differs from the same view without it, in every theme, caret blink or not.
TEST(ThemeWindow, TheFocusedDocumentViewShowsItInEveryTheme) {
    for (const char* theme : {"light", "dark", "desktop"}) {
        ThemeWindow f(std::string("[display]\ntheme=") + theme + "\n");
        f.w->show();
        f.w->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(f.w.get()));
        f.Go("(display.info)Notes");
        RichTextView* v = f.View();
        v->clearFocus();
        // Scrolled by the bar, away from the caret.
        v->resize(v->width(), 80);
        v->verticalScrollBar()->setValue(v->verticalScrollBar()->maximum());
        QApplication::processEvents();
        ASSERT_FALSE(v->hasFocus());
        ASSERT_GT(v->verticalScrollBar()->value(), 0);
        QImage without = v->viewport()->grab().toImage();
        v->setFocus(Qt::TabFocusReason);
        QApplication::processEvents();
        ASSERT_TRUE(v->hasFocus()) << theme;
        QImage with = v->viewport()->grab().toImage();
        EXPECT_TRUE(with != without) << theme;
        v->clearFocus();  // and gone again once the focus leaves
        QApplication::processEvents();
        EXPECT_TRUE(v->viewport()->grab().toImage() == without) << theme;
    }
}

// The Document page in each theme, when QUILLET_SCREENSHOTS names a folder; and a node at
// 125% after two Ctrl++ and a start again.
TEST(Screenshots, Themes) {
    const char* dir = getenv("QUILLET_SCREENSHOTS");
    if (!dir) GTEST_SKIP() << "set QUILLET_SCREENSHOTS to a folder to get pictures";
    for (const char* theme : {"light", "dark", "desktop"}) {
        ThemeWindow f(std::string("[display]\ntheme=") + theme + "\n");
        f.w->resize(900, 600);
        QApplication::processEvents();
        f.Go("(display.info)Notes");
        int web = f.OffsetOf("https://");
        f.View()->ShowLine(web, web + 10);
        QApplication::processEvents();
        f.w->grab().save(QString("%1/theme-%2.png").arg(dir, theme));
        f.doc().CurDir = "/usr/share/info/";
        GoToNode(f.w->engine(), "(coreutils)du invocation", true);
        if (!f.dialogs.messages.empty()) continue;
        f.View()->Flush();
        QApplication::processEvents();
        f.w->grab().save(QString("%1/theme-du-%2.png").arg(dir, theme));
    }
    // Reflowed and zoomed, in the dark theme, narrow and wide.
    for (int width : {600, 1400}) {
        ThemeWindow f("[display]\ntheme=dark\nreflow=1\nzoom=125\n");
        f.w->resize(width, 700);
        QApplication::processEvents();
        f.doc().CurDir = "/usr/share/info/";
        GoToNode(f.w->engine(), "(coreutils)du invocation", true);
        if (!f.dialogs.messages.empty()) break;
        f.View()->Flush();
        QApplication::processEvents();
        f.w->grab().save(QString("%1/reflow-dark-zoom-%2.png").arg(dir).arg(width));
    }
    std::string settings;
    {
        ThemeWindow f;
        f.w->resize(900, 600);
        QTest::keyClick(f.View(), Qt::Key_Plus, Qt::ControlModifier);
        QTest::keyClick(f.View(), Qt::Key_Plus, Qt::ControlModifier);
        f.w->Form_Unload();
        Disk().ReadWhole(f.dir.path() + "quillet.ini", settings);
    }
    ThemeWindow g(settings);
    g.w->resize(900, 600);
    QApplication::processEvents();
    g.Go("(display.info)Notes");
    g.w->grab().save(QString("%1/zoom-125-after-restart.png").arg(dir));
}

}  // namespace
}  // namespace quillet
