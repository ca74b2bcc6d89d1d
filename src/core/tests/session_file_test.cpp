// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/session_file.h"

#include <gtest/gtest.h>

namespace quillet {
namespace {

TEST(SessionFile, RoundTripKeepsEveryValue) {
    Session s;
    s.front = 1;
    SessionTab a;
    a.dir = "/usr/share/info/";
    a.file = "coreutils.info";
    a.stamp = "12/26/26 15:00:00";
    a.node = "du invocation";
    a.top = 1234;
    a.caret = 1300;
    a.selection = 7;
    a.historyPos = 2;
    a.history = {"(coreutils.info)Top", "(coreutils.info)du invocation"};
    SessionTab b;
    b.dir = "/tmp/odd\\dir\nwith a line feed/";
    b.file = "dir";
    b.node = "Top \xc3\xa9 \\n";
    s.tabs = {a, b};
    s.window = SessionWindow{-150, 30, 14400, 10800};  // a frame may start off the screen
    std::optional<Session> back = ParseSession(FormatSession(s));
    ASSERT_TRUE(back);
    EXPECT_EQ(back->front, 1);
    EXPECT_EQ(back->window, s.window);
    ASSERT_EQ(back->tabs.size(), 2u);
    EXPECT_EQ(back->tabs[0], a);
    EXPECT_EQ(back->tabs[1], b);
}

TEST(SessionFile, DamagedTextsAreNoSession) {
    const std::string good =
        "Quillet session 1\nfront 0\ntab\ndir /d/\nfile f.info\nnode Top\ntop 0\ncaret 0\n"
        "selection 0\nhistory 1\nentry (f.info)Top\nend\n";
    ASSERT_TRUE(ParseSession(good));
    const char* bad[] = {
        "",
        "Quillet session 2\nfront 0\n",
        "Quillet session 1\nfront 0\ntab\nfile f.info\n",       // cut inside a tab
        "Quillet session 1\nfront 0",                           // no last line feed
        "Quillet session 1\nfront 1\ntab\nfile f.info\nend\n",  // front past the tabs
        "Quillet session 1\nfront -1\n",
        "Quillet session 1\nfront x\n",
        "Quillet session 1\ntab\nfile f.info\ntop 12x\nend\n",
        "Quillet session 1\ntab\nfile f.info\ntop -3\nend\n",
        "Quillet session 1\ntab\nfile f.info\ntop 99999999999\nend\n",  // out of range
        "Quillet session 1\ntab\nfile f.info\nhistory 2\nentry (f.info)Top\nend\n",
        "Quillet session 1\ntab\nnode Top\nend\n",   // no file
        "Quillet session 1\ntab\nfile a\\q\nend\n",  // unknown escape
        "Quillet session 1\ntab\ntab\nfile f\nend\n",
        "Quillet session 1\nend\n",
        "Quillet session 1\nwindow 1 2 3\n",  // a field missing
        "Quillet session 1\nwindow 1 2 3 4 5\n",
        "Quillet session 1\nwindow 1 2 0 4\n",  // no size
        "Quillet session 1\nwindow 1 2 -3 4\n",
        "Quillet session 1\nwindow 1  2 3 4\n",
        "Quillet session 1\nwindow 1 2 3 99999999999\n",
    };
    for (const char* t : bad) EXPECT_FALSE(ParseSession(t)) << t;
    // Unknown keys are passed over: a later version may add some.
    EXPECT_TRUE(ParseSession("Quillet session 1\ncolour blue\ntab\nfile f\nzoom 3\nend\n"));
    // A session of an earlier build, with no frame, leaves the window to the settings.
    EXPECT_FALSE(ParseSession(good)->window);
    // Sizes are bounded: too long a file, too many entries.
    EXPECT_FALSE(ParseSession(good + std::string(kSessionFileLimit, '#')));
    std::string many = "Quillet session 1\ntab\nfile f\nhistory 1\n";
    for (size_t i = 0; i <= kSessionHistoryLimit; ++i) many += "entry (f)Top\n";
    EXPECT_FALSE(ParseSession(many + "end\n"));
}

}  // namespace
}  // namespace quillet
