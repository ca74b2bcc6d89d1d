// SPDX-License-Identifier: GPL-3.0-or-later
// The session: the documents, their places and histories kept on quit and given back at
// the next start; what cannot come back is dropped with one line in the status bar.
#include "app/session.h"

#include <QScrollBar>
#include <QTabBar>
#include <filesystem>
#include <fstream>

#include "app/document_tab.h"
#include "app_fixture.h"
#include "core/node_jump.h"
#include "program_fixture.h"

namespace quillet {
namespace {

using testing::Home;
using testing::LongManual;
using testing::Manual;
using testing::Program;
using testing::TempDir;
using testing::Until;

TEST(Session, TabsPlacesAndHistoriesComeBackAsTheyWere) {
    Home home;
    int32_t top = 0, caret = 0;
    {
        Program a(home, Manual("long", "Top"));
        a.Key(Qt::Key_Tab);  // "Long"
        a.Key(Qt::Key_Tab);  // "Short"
        a.Key(Qt::Key_Return, Qt::ControlModifier);
        a.Key(Qt::Key_Tab);
        a.Key(Qt::Key_Return);  // back on "Long": followed
        ASSERT_EQ(a.Node(), "Long");
        for (int i = 0; i < 5; ++i) a.Key(Qt::Key_Space);
        top = a.View().TopOffset();
        caret = a.View().SelStart();
        ASSERT_GT(top, 1000);
        a.w->close();
    }
    Program b(home);
    EXPECT_TRUE(b.dialogs.messages.empty());
    ASSERT_EQ(b.w->DocumentCount(), 2);
    EXPECT_EQ(b.Node(), "Long");
    EXPECT_EQ(b.View().TopOffset(), top);
    EXPECT_EQ(b.View().SelStart(), caret);
    // The history too: Back goes to Top, Forward comes back.
    EXPECT_TRUE(b.w->Action(Command::Back)->isEnabled());
    EXPECT_EQ(b.w->engine().doc->HistLen, 2);
    // Only the front one was read; the other is read when it comes to the front.
    EXPECT_TRUE(b.w->DocumentAt(1).kept.has_value());
    EXPECT_EQ(b.w->findChild<QTabBar*>("DocTabs")->tabText(1), "Short");
    b.Key(Qt::Key_Tab, Qt::ControlModifier);
    EXPECT_EQ(b.Node(), "Short");
    EXPECT_FALSE(b.w->DocumentAt(1).kept.has_value());
    b.Key(Qt::Key_Tab, Qt::ControlModifier);
    b.Key(Qt::Key_L);
    EXPECT_EQ(b.Node(), "Top");
    b.Key(Qt::Key_R);
    EXPECT_EQ(b.Node(), "Long");
    EXPECT_EQ(b.View().TopOffset(), top);
}

TEST(Session, PagesEndOnWholeLinesSoTheKeptPlaceShowsTheSamePicture) {
    Home home;
    int scrolled = 0;
    {
        Program a(home, Manual("long", "Long"));
        a.w->resize(a.w->width(), a.w->height() + 7);  // a page of no whole number of lines
        QApplication::processEvents();
        for (int i = 0; i < 3; ++i) a.Key(Qt::Key_Space);
        a.Key(Qt::Key_Backspace);
        scrolled = a.View().verticalScrollBar()->value();
        ASSERT_GT(scrolled, 0);
        QTextCursor top(a.View().document());
        top.setPosition(a.View().TopOffset());
        EXPECT_EQ(a.View().cursorRect(top).top(), 0);  // no line cut at the top
        a.w->close();
    }
    Program b(home);
    EXPECT_EQ(b.View().verticalScrollBar()->value(), scrolled);
}

TEST(Session, IsWrittenAFewSecondsAfterAMove) {
    Home home;
    Program a(home, Manual("long", "Top"));
    a.Key(Qt::Key_N);
    ASSERT_EQ(a.Node(), "Long");
    ASSERT_TRUE(Until([&] { return std::filesystem::exists(home.Session()); }, 5000));
    Session s;
    ASSERT_EQ(ReadSessionFile(home.Session(), s), SessionRead::Read);
    ASSERT_EQ(s.tabs.size(), 1u);
    EXPECT_EQ(s.tabs[0].node, "Long");
    // Without a quit (as after a crash): the next start finds it.
    a.w->hide();
    Program b(home);
    EXPECT_EQ(b.Node(), "Long");
    a.w.reset();
}

TEST(Session, KeepsTheWindowsFrameWhichWinsOverTheSettingsAfterACrash) {
    Home home;
    QRect quitAt, crashedAt;  // the frames, which the platform may draw around the window
    auto keptFrame = [&] {
        Session s;
        ReadSessionFile(home.Session(), s);
        return s.window;
    };
    auto settingsText = [&] {
        std::ifstream in(home.dir.path() + "quillet.ini");
        return std::string(std::istreambuf_iterator<char>(in), {});
    };
    {
        Program a(home, Manual("long", "Top"));
        a.w->setGeometry(20, 30, 600, 450);
        quitAt = a.w->frameGeometry();
        a.w->close();
    }
    const std::optional<SessionWindow> atQuit = keptFrame();
    ASSERT_TRUE(atQuit);
    const std::string settingsAtQuit = settingsText();
    Program b(home);
    EXPECT_EQ(b.w->frameGeometry(), quitAt);
    // Moved and resized, then gone without a quit: the settings keep the old place, the
    // session, written a moment later, the new one.
    b.w->setGeometry(50, 40, 700, 500);
    crashedAt = b.w->frameGeometry();
    ASSERT_TRUE(Until([&] { return keptFrame() && !(keptFrame() == atQuit); }, 5000));
    b.w->hide();
    Program c(home);
    EXPECT_EQ(c.w->frameGeometry(), crashedAt);
    EXPECT_EQ(settingsText(), settingsAtQuit);
}

TEST(Session, AnArgumentComesInFrontAndAFailingOneAddsNoTab) {
    Home home;
    {
        Program a(home, Manual("long", "Short"));
        a.w->close();
    }
    {
        Program b(home, Manual("long", "Long"));
        ASSERT_EQ(b.w->DocumentCount(), 2);
        EXPECT_EQ(b.Node(), "Long");
        EXPECT_EQ(b.w->Front().TabText(), "Long");
        b.w->close();
    }
    Program c(home, Manual("nosuch"));
    EXPECT_EQ(c.dialogs.messages.size(), 1u);
    EXPECT_EQ(c.w->DocumentCount(), 2);
    EXPECT_EQ(c.Node(), "Long");  // the session's own front
}

TEST(Session, WhatCannotComeBackIsDroppedAndADamagedFileSetAside) {
    Home home;
    home.dir.Write("info/other.info", LongManual());
    {
        Program a(home, Manual("long", "Long"));
        a.w->OpenRequest(Manual("other", "Short"));
        a.Key(Qt::Key_T, Qt::ControlModifier);  // the Directory
        a.w->close();
    }
    std::filesystem::remove(home.dir.path() + "info/other.info");
    {
        Program b(home);
        EXPECT_TRUE(b.dialogs.messages.empty());
        EXPECT_EQ(b.w->DocumentCount(), 1);
        EXPECT_EQ(b.w->engine().doc->CurFile, "dir");
        EXPECT_EQ(b.w->StatusText(), "Not restored: other.info (gone).");
        b.w->close();
    }
    home.dir.Write("session", "Quillet session 1\ntab\nfile x\ntop -1\nend\n");
    Program c(home);
    EXPECT_TRUE(c.dialogs.messages.empty());
    EXPECT_EQ(c.w->engine().doc->CurFile, "dir");
    EXPECT_TRUE(std::filesystem::exists(home.Session() + ".damaged"));
    EXPECT_NE(c.w->StatusText().indexOf("damaged"), -1);
}

}  // namespace
}  // namespace quillet
