// SPDX-License-Identifier: GPL-3.0-or-later
// The document view's zoom in the real window: the keys and the wheel, the settings key,
// the place kept, and reflowed paragraphs following the narrower columns.
#include "app/zoom.h"

#include <QWheelEvent>

#include "app_fixture.h"
#include "core/node_jump.h"

namespace quillet {
namespace {

using testing::AppFixture;
using testing::DataDir;

// Zooms the document view with real key and wheel events and checks the percentage, the drawn
// size, the stored setting and the place shown. ZoomWindow opens a node from the test data and
// sends the events; each helper lets the event loop run, so a check that follows sees the finished
// layout. The zoom travels from the event to the window's Zoom object, on to the view's font and
// line height, and into the settings that the next window starts from. One test calls ReadZoom()
// alone, without a window.
struct ZoomWindow : AppFixture {
    explicit ZoomWindow(const std::string& settings = std::string()) : AppFixture(settings) {
        doc().CurDir = DataDir();
    }
    // Flush() and the event loop finish the page before anything is measured. The ASSERT leaves
    // only this method, not the test that called it.
    void Go(const std::string& node) {
        GoToNode(w->engine(), node, true);
        View()->Flush();
        QApplication::processEvents();
        ASSERT_TRUE(dialogs.messages.empty()) << node;
    }
    // The line height set on the first block stands for the whole view. It is -1 when none is set,
    // which the caller's check for a positive value catches.
    int LineHeight() {
        return View()->document()->begin().blockFormat().lineHeight() > 0
                   ? static_cast<int>(View()->document()->begin().blockFormat().lineHeight())
                   : -1;
    }
    void Key(int key, Qt::KeyboardModifiers mods = Qt::ControlModifier) {
        QTest::keyClick(View(), static_cast<Qt::Key>(key), mods);
        QApplication::processEvents();
    }
    // The delta is in Qt's unit of eighths of a degree, where 120 is one notch of a common wheel;
    // a positive one zooms in. The event goes to the viewport, which is where a scroll area
    // receives its wheel events.
    void Wheel(int delta, Qt::KeyboardModifiers mods = Qt::ControlModifier) {
        QPointF at(20, 20);
        QWheelEvent e(at, View()->viewport()->mapToGlobal(at), QPoint(), QPoint(0, delta),
                      Qt::NoButton, mods, Qt::NoScrollPhase, false);
        QApplication::sendEvent(View()->viewport(), &e);
        QApplication::processEvents();
    }
};

TEST(Zoom, KeysStepTheSizeAndTheSizeIsKeptAcrossStarts) {
    std::string settings;
    // Kept outside the block, so that the second window's line height can be compared with the
    // first one's.
    int normal = 0, larger = 0;
    {
        ZoomWindow f;
        f.Go("(flow.info)Prose");
        normal = f.LineHeight();
        ASSERT_GT(normal, 0);
        std::vector<int> changes;
        QObject::connect(&f.w->DocumentZoom(), &Zoom::changed,
                         [&](int percent) { changes.push_back(percent); });
        f.Key(Qt::Key_Plus);
        // The plus and the equals key both zoom in, so the two presses go from 100 to 110 to 125,
        // with one signal for each step.
        f.Key(Qt::Key_Equal);
        EXPECT_EQ(f.w->DocumentZoom().Percent(), 125);
        EXPECT_EQ(changes, (std::vector<int>{110, 125}));
        larger = f.LineHeight();
        EXPECT_GT(larger, normal);
        // The normal size is 10 points, and 125 percent of it is 12.5.
        EXPECT_NEAR(f.View()->font().pointSizeF(), 12.5, 0.01);
        EXPECT_EQ(GetValue(f.w->Settings(), "display", "zoom"), "125");
        // Out and back to normal; then up again, to be kept.
        f.Key(Qt::Key_Minus);
        EXPECT_EQ(f.w->DocumentZoom().Percent(), 110);
        f.Key(Qt::Key_0);
        EXPECT_EQ(f.LineHeight(), normal);
        // At 100 percent there is nothing to reset, so the command is off.
        EXPECT_FALSE(f.w->Action(Command::ZoomNormal)->isEnabled());
        f.Key(Qt::Key_Plus, Qt::ControlModifier | Qt::ShiftModifier);  // Ctrl+Shift+= typed
        f.Key(Qt::Key_Plus);
        // Unloading the window writes the settings file, so the file is read only after it.
        f.w->Form_Unload();
        Disk().ReadWhole(f.dir.path() + "quillet.ini", settings);
        ASSERT_NE(settings.find("zoom=125"), std::string::npos) << settings;
    }
    ZoomWindow g(settings);
    g.Go("(flow.info)Prose");
    EXPECT_EQ(g.w->DocumentZoom().Percent(), 125);
    EXPECT_EQ(g.LineHeight(), larger);
    // The font setting stays the reader's own; only the view is drawn larger.
    EXPECT_EQ(GetValue(g.w->Settings(), "font", "size"), "");
}

TEST(Zoom, CtrlWheelStepsByWholeNotchesAndAPlainWheelScrolls) {
    ZoomWindow f;
    f.Go("(flow.info)Prose");
    f.Wheel(120);
    EXPECT_EQ(f.w->DocumentZoom().Percent(), 110);
    f.Wheel(60);  // half a notch, as a touchpad sends it: nothing yet
    EXPECT_EQ(f.w->DocumentZoom().Percent(), 110);
    f.Wheel(60);
    EXPECT_EQ(f.w->DocumentZoom().Percent(), 125);
    // Three notches down at once make three steps: 125 to 110, 100 and 90.
    f.Wheel(-360);
    EXPECT_EQ(f.w->DocumentZoom().Percent(), 90);
    // QTextEdit's own wheel zoom never runs: the font is the zoom's.
    EXPECT_NEAR(f.View()->font().pointSizeF(), 9.0, 0.01);
    f.Wheel(-120, Qt::NoModifier);
    EXPECT_EQ(f.w->DocumentZoom().Percent(), 90);
    // At the ends the steps stop, and the command says so.
    for (int k = 0; k < 20; ++k) f.Wheel(-120);
    // Twenty notches are more than the steps left below 90, so the surplus ones must change
    // nothing.
    EXPECT_EQ(f.w->DocumentZoom().Percent(), 50);
    EXPECT_FALSE(f.w->Action(Command::ZoomOut)->isEnabled());
    EXPECT_TRUE(f.w->Action(Command::ZoomIn)->isEnabled());
}

TEST(Zoom, TheStoredValueIsTakenAsTheNearestStep) {
    // Whole numbers go to the nearest step, 130 to 125, and those beyond the ends to the last one,
    // 0 to 50 and 99999 to 400. Text that is not digits alone, be it for a sign, an exponent or a
    // leading blank, counts as no setting and gives 100.
    const struct {
        const char* stored;
        int percent;
    } cases[] = {
        {"125", 125}, {"130", 125}, {"0", 50},     {"99999", 400}, {"", 100},
        {"-20", 100}, {"1e3", 100}, {" 150", 100}, {"big", 100},
    };
    for (const auto& c : cases) {
        IniFile ini;
        // The empty case leaves the key out altogether, so it tests a file without the setting.
        if (*c.stored) SetValue(ini, "display", "zoom", c.stored);
        EXPECT_EQ(ReadZoom(ini), c.percent) << '"' << c.stored << '"';
    }
}

TEST(Zoom, ThePlaceShownStaysAndReflowedLinesFollowTheColumns) {
    ZoomWindow f("[display]\nreflow=1\n");
    f.w->resize(900, 400);
    QApplication::processEvents();
    f.Go("(flow.info)Prose");
    RichTextView* v = f.View();
    int columns = v->Columns();
    int lines = 0;
    // Counts lines as laid out, not paragraphs, since a reflowed paragraph is one block that wraps
    // into several lines.
    auto count = [&] {
        int n = 0;
        for (QTextBlock b = v->document()->begin(); b.isValid(); b = b.next())
            n += b.layout()->lineCount();
        return n;
    };
    lines = count();
    int quote = f.OffsetOf("     A quotation");
    v->ScrollToTop(quote);
    QApplication::processEvents();
    // The starting place must be exact, or the comparison after zooming would prove nothing.
    ASSERT_EQ(v->TopOffset(), quote);
    // A caret inside the quotation, past its five blanks, to show that zooming moves neither the
    // caret nor the scroll position.
    v->SetSelStart(quote + 8);
    f.Key(Qt::Key_Plus);
    f.Key(Qt::Key_Plus);
    f.Key(Qt::Key_Plus);
    EXPECT_EQ(v->TopOffset(), quote);
    EXPECT_EQ(v->SelStart(), quote + 8);
    // Larger letters leave fewer columns in the same window, so the reflowed paragraphs wrap into
    // more lines.
    EXPECT_LT(v->Columns(), columns);
    EXPECT_GT(count(), lines);
    // Every line within the view: nothing runs past its right edge.
    for (QTextBlock b = v->document()->begin(); b.isValid(); b = b.next())
        for (int k = 0; k < b.layout()->lineCount(); ++k)
            EXPECT_LE(b.layout()->lineAt(k).naturalTextWidth(), v->viewport()->width());
}

}  // namespace
}  // namespace quillet
