// SPDX-License-Identifier: GPL-3.0-or-later
// A stored window opens wholly on the screen it finds, at any scale, and a place the
// screen forced is not written over the one stored. The suite runs this file at
// QT_SCALE_FACTOR 1 and again at 2 (ScreenFit.AtScaleTwo), where the offscreen screen
// is half as large in device-independent pixels.
#include "app/screen_fit.h"

#include <QGuiApplication>
#include <QScreen>

#include "app_fixture.h"
#include "lib/ini_file.h"
#include "platform/file_access.h"

namespace quillet {
namespace {

using testing::AppFixture;

IniFile StoredSettings(AppFixture& f) {
    std::string text;
    Disk().ReadWhole(f.dir.path() + "quillet.ini", text);
    return ParseIni(text);
}

TEST(ScreenFit, WhollyWithinMovesThenShrinks) {
    const QRect area(0, 0, 800, 600);
    const struct {
        QRect outer, fitted;
    } cases[] = {
        {{100, 50, 400, 300}, {100, 50, 400, 300}},  // inside: as it is
        {{600, 50, 400, 300}, {400, 50, 400, 300}},  // past the right edge: moved in
        {{100, 500, 400, 300}, {100, 300, 400, 300}}, {{-50, -20, 400, 300}, {0, 0, 400, 300}},
        {{100, 100, 1596, 974}, {0, 0, 800, 600}},  // larger than the area: shrunk as well
        {{100, 100, 900, 300}, {0, 100, 800, 300}},
    };
    for (const auto& c : cases) EXPECT_EQ(WhollyWithin(c.outer, area), c.fitted) << c.outer.x();
    EXPECT_EQ(WhollyWithin(QRect(100, 100, 900, 300), QRect(200, 0, 800, 600)),
              QRect(200, 100, 800, 300));  // a screen right of another
}

// 700 by 700 device-independent pixels at 50, 50: the whole of the 800 by 800 offscreen
// screen at scale 1, more than the 400 by 400 it is at scale 2.
const char* const kStored = "[position]\r\ntop=750\r\nleft=750\r\nwidth=10500\r\nheight=10500\r\n";

TEST(ScreenFit, StoredPlaceOpensWhollyOnTheScreenAndIsKept) {
    AppFixture f(kStored);
    const QRect avail = f.w->screen()->availableGeometry();
    const QRect g = f.w->frameGeometry();
    EXPECT_TRUE(avail.contains(g))
        << g.x() << "," << g.y() << " " << g.width() << "x" << g.height();
    if (avail.contains(QRect(50, 50, 700, 700))) {
        EXPECT_EQ(g, QRect(50, 50, 700, 700));  // fits: as stored
    } else {
        EXPECT_EQ(g.size(), avail.size().boundedTo(QSize(700, 700)));
    }
    // Closed as it opened, the stored place stays for the screen it was made on.
    f.w->close();
    IniFile back = StoredSettings(f);
    EXPECT_EQ(GetValue(back, "position", "width"), "10500");
    EXPECT_EQ(GetValue(back, "position", "height"), "10500");
    EXPECT_EQ(GetValue(back, "position", "left"), "750");
}

TEST(ScreenFit, AWindowMovedByTheReaderIsStoredWhereItIs) {
    AppFixture f(kStored);
    f.w->resize(380, 250);
    QApplication::processEvents();
    const QRect g = f.w->frameGeometry();
    f.w->close();
    IniFile back = StoredSettings(f);
    EXPECT_EQ(GetValue(back, "position", "width"), std::to_string(ToTwipsX(g.width())));
    EXPECT_EQ(GetValue(back, "position", "height"), std::to_string(ToTwipsY(g.height())));
}

}  // namespace
}  // namespace quillet
