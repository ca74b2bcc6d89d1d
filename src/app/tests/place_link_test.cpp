// SPDX-License-Identifier: GPL-3.0-or-later
// A link to a place: the address of a manual's node and top line, copied by Edit > Copy
// Link to This Place, and opened again from the command line at that line.
#include <QClipboard>

#include "app/command_line.h"
#include "app/place_address.h"
#include "app_fixture.h"
#include "core/info_path.h"
#include "program_fixture.h"

namespace quillet {
namespace {

using testing::Home;
using testing::LongManual;
using testing::Manual;
using testing::Program;

// The expected address is spelled out beside each place, so the test fixes the written form
// itself. A round trip alone would also pass if formatting and parsing shared the same mistake.
TEST(PlaceAddress, IsPercentEncodedAndReadsBackTheSame) {
    struct Case {
        PlaceAddress place;
        std::string address;
    } cases[] = {
        {{false, "coreutils", "du invocation", 12}, "info:coreutils?line=12#du%20invocation"},
        {{false, "coreutils", "", 0}, "info:coreutils"},
        // What would end a part, and letters beyond ASCII, are encoded.
        {{false, "a?b#c", "What? #1 100%", 3}, "info:a%3Fb%23c?line=3#What?%20%231%20100%25"},
        {{false, "emacs",
          "\xC3\x9C"
          "bersicht",
          1},
         "info:emacs?line=1#%C3%9Cbersicht"},
        {{false, "gawk", "a/b (c)", 2}, "info:gawk?line=2#a/b%20(c)"},
        {{true, "/tmp/my docs/x#1.info.gz", "Top", 40},
         "file:///tmp/my%20docs/x%231.info.gz?line=40#Top"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FormatPlaceAddress(c.place), c.address);
        std::optional<PlaceAddress> back = ParsePlaceAddress(c.address);
        ASSERT_TRUE(back.has_value()) << c.address;
        EXPECT_EQ(*back, c.place) << c.address;
    }
}

TEST(PlaceAddress, ReadsTypedFormsAndRefusesOthers) {
    // Typed by hand: blanks left as they are, a line that is no number is no line.
    std::optional<PlaceAddress> typed = ParsePlaceAddress("info:coreutils#du invocation");
    ASSERT_TRUE(typed.has_value());
    EXPECT_EQ(typed->node, "du invocation");
    // A bad or negative line does not refuse the address; it reads as 0, the same value as no line
    // given.
    EXPECT_EQ(ParsePlaceAddress("info:sed?line=x#Top")->line, 0);
    EXPECT_EQ(ParsePlaceAddress("info:sed?line=-4#Top")->line, 0);
    // The host localhost means this machine and is dropped from the path; another host is refused
    // below.
    EXPECT_EQ(ParsePlaceAddress("file://localhost/tmp/a.info#N")->manual, "/tmp/a.info");
    // Refused here are an empty manual name, a foreign host, a file address without an absolute
    // path, another scheme, and an info address written with slashes.
    for (const char* refused : {"info:", "info:?line=2#Top", "file://elsewhere/tmp/a.info",
                                "file:a.info", "http://example.org/", "info://sed/Top"}) {
        EXPECT_FALSE(ParsePlaceAddress(refused).has_value()) << refused;
    }
}

TEST(PlaceAddress, LinesOfANode) {
    const std::string text = "\none\ntwo\nthree\n";
    struct Case {
        int32_t offset;
        int line;
    } at[] = {{0, 1}, {1, 2}, {4, 2}, {5, 3}, {9, 4}, {15, 5}, {999, 5}, {-3, 1}};
    for (const Case& c : at) EXPECT_EQ(LineAt(text, c.offset), c.line) << c.offset;
    // A line past the end is the last one (the trailing line feed starts none).
    struct Start {
        int line;
        int32_t offset;
    } starts[] = {{0, 0}, {1, 0}, {2, 1}, {4, 9}, {5, 9}, {400, 9}};
    for (const Start& s : starts) EXPECT_EQ(LineStart(text, s.line), s.offset) << s.line;
    EXPECT_EQ(LineStart("", 3), 0);
    EXPECT_EQ(LineStart("no feed", 2), 0);
}

TEST(CommandLine, AddressesWithALine) {
    // The file check always answers no, so the outcome rests on the address alone and no file is
    // needed on disk.
    auto parse = [](const std::string& a) {
        return ParseArguments(
            {a}, +[](const std::string&) { return false; });
    };
    StartRequest m = parse("info:coreutils?line=12#du%20invocation");
    EXPECT_EQ(m.kind, StartRequest::Kind::Manual);
    EXPECT_EQ(m.manual, "coreutils");
    EXPECT_EQ(m.node, "du invocation");
    EXPECT_EQ(m.line, 12);
    StartRequest f = parse("file:///tmp/a%20b.info?line=7#Long%20one");
    EXPECT_EQ(f.kind, StartRequest::Kind::File);
    EXPECT_EQ(f.path, "/tmp/a b.info");
    EXPECT_EQ(f.node, "Long one");
    EXPECT_EQ(f.line, 7);
    // A foreign host gives a Bad request instead of falling back to a manual of that name.
    EXPECT_EQ(parse("file://host/a.info").kind, StartRequest::Kind::Bad);
}

std::string Clipboard(QClipboard::Mode mode = QClipboard::Clipboard) {
    return QApplication::clipboard()->text(mode).toStdString();
}

int TopLine(Program& p) { return LineAt(p.w->engine().doc->NodeText, p.View().TopOffset()); }

// Unlike the parser test above, this asks the real file system, since a plain path is passed here
// as well as addresses.
StartRequest Parsed(const std::string& address) {
    return ParseArguments(
        {address}, +[](const std::string& p) { return IsRegularFile(p); });
}

TEST(PlaceLink, CopiedAndOpenedLandsOnTheSameLine) {
    Home home;
    // The same manual outside the Info path is known by its path.
    std::filesystem::create_directories(home.dir.path() + "my docs");
    home.dir.Write("my docs/long.info", LongManual());
    for (const StartRequest& first :
         {Manual("long", "Long"), Parsed(home.dir.path() + "my docs/long.info")}) {
        std::string address;
        // The inner block ends the first window before the second starts, because both use the
        // same session file.
        int line = 0;
        {
            Program a(home, first);
            // A start by path names no node, so N follows Top's Next pointer to Long.
            if (a.Node() != "Long") a.Key(Qt::Key_N);
            ASSERT_EQ(a.Node(), "Long");
            for (int i = 0; i < 4; ++i) a.Key(Qt::Key_Space);
            line = TopLine(a);
            // The line must be well down the node, or opening at its start could pass for landing
            // on the copied line.
            ASSERT_GT(line, 20);
            a.Key(Qt::Key_C, Qt::ControlModifier | Qt::ShiftModifier);
            address = Clipboard();
            // Only some platforms, such as X11, have a selection clipboard; where there is one it
            // must hold the same address.
            if (QApplication::clipboard()->supportsSelection()) {
                EXPECT_EQ(Clipboard(QClipboard::Selection), address);
            }
            a.Key(Qt::Key_T);  // elsewhere, so that the session does not bring it back
            a.w->close();
        }
        bool byName = first.kind == StartRequest::Kind::Manual;
        // The home's own path is compared unencoded, so the temporary folder's name must hold
        // nothing that needs encoding.
        EXPECT_EQ(address, byName ? "info:long?line=" + std::to_string(line) + "#Long"
                                  : "file://" + home.dir.path() + "my%20docs/long.info?line=" +
                                        std::to_string(line) + "#Long");
        Program b(home, Parsed(address));
        EXPECT_TRUE(b.dialogs.messages.empty()) << b.dialogs.messages.front();
        EXPECT_EQ(b.Node(), "Long");
        EXPECT_EQ(TopLine(b), line);
        // The caret must be on the line too, not just the scroll position.
        EXPECT_EQ(LineAt(b.w->engine().doc->NodeText, b.View().SelStart()), line);
        b.w->close();
    }
}

TEST(PlaceLink, ALineBeyondTheNodeIsItsLastAndTheNodeNameIsCopiedWithC) {
    Home home;
    Program a(home, Parsed("info:long?line=5000#Short"));
    EXPECT_TRUE(a.dialogs.messages.empty());
    EXPECT_EQ(a.Node(), "Short");
    // LineStart holds 5000 to the node's last line, which gives the expected caret offset.
    EXPECT_EQ(a.View().SelStart(), LineStart(a.w->engine().doc->NodeText, 5000));
    a.Key(Qt::Key_C);
    EXPECT_EQ(Clipboard(), "(long)Short");
    // The Directory is a place too, merged from the whole Info path.
    a.Key(Qt::Key_D);
    a.Key(Qt::Key_C, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(Clipboard(), "info:dir?line=1#Top");
}

}  // namespace
}  // namespace quillet
