// SPDX-License-Identifier: GPL-3.0-or-later
// A first start that leads somewhere: the Info path's Directory, the Open dialog's
// folder, the command line, and a first window that holds Info text.
#include <QAction>
#include <QMenuBar>
#include <QScrollBar>
#include <QStatusBar>
#include <QTextLayout>
#include <cstdlib>
#include <filesystem>

#include "app/ask_dialog.h"
#include "app/command_line.h"
#include "app_fixture.h"
#include "core/info_path.h"
#include "core/presentation.h"
#include "library/library.h"

namespace quillet {
namespace {

using testing::AppFixture;
using testing::DataDir;
using testing::TempDir;

// Builds a dir file of one node: the byte 0x1f alone on a line opens an Info node, then come its
// header line and the "* Menu:" line. The menu argument is appended straight after that line, so
// it must start at the beginning of a line and end with a line feed. The "\n" right after "\x1f"
// also ends the hex escape, which would otherwise take the F of "File" as another digit.
std::string Dir(const std::string& menu) {
    return "\x1f\nFile: dir\tNode: Top\tThis is the top of the INFO tree\n\n* Menu:\n" + menu;
}

// Three Info path folders: the first without a dir file, the other two with one each;
// sample.info in the second, reading.info in the third.
struct InfoPath {
    TempDir a, b, c;
    InfoPath() {
        b.Write("dir", Dir("Testing\n* Sample: (sample).  The sample.\n"));
        c.Write("dir", Dir("Reading\n* Reading: (reading).  Reading with keys.\n"));
        // The name is joined to path() without a separator, so path() has to end in a slash. This
        // copy_file overload throws if the source is missing or the target exists, so bad test
        // data stops the test here and not at a later check.
        std::filesystem::copy_file(DataDir() + "sample.info", b.path() + "sample.info");
        std::filesystem::copy_file(DataDir() + "reading.info", c.path() + "reading.info");
    }
    // The order matters: the tests expect b, the first folder that has a dir file, to become the
    // start folder. The list holds only names, so the InfoPath must be declared before the window
    // that reads from its folders and outlive it.
    std::vector<std::string> Folders() const { return {a.path(), b.path(), c.path()}; }
};

// A loaded and shown window over the given Info path with no document opened yet, so its title is
// plain "Quillet". Tests that expect a refusal rely on that title staying as it is.
struct Started : AppFixture {
    Started(const InfoPath& path, const std::string& settings = std::string(), AskHand ask = {})
        : AppFixture(settings, false) {
        // The Info path, the ask hook and the library file are handed over when a MainWindow is
        // constructed, so the window is built here from these options and put into the fixture's
        // w.
        MainWindowOptions o;
        o.ask = std::move(ask);
        o.dialogs = &dialogs;
        o.common = &common;
        // The options carry no settings text, only this path, so what a test passes as settings
        // has to reach the window through this file.
        o.settingsPath = dir.path() + "quillet.ini";
        o.infoPath = path.Folders();
        o.libraryFile = dir.path() + "library.sqlite";  // never the user's own cache
        w = std::make_unique<MainWindow>(o);
        w->Form_Load();
        w->show();
        QApplication::processEvents();
    }
};

// Sets five fields and leaves bare and items at StartRequest's defaults; tests that need those two
// go through ParseArguments instead.
StartRequest Req(StartRequest::Kind kind, std::string path, std::string manual, std::string node,
                 std::string bad) {
    StartRequest r;
    r.kind = kind;
    r.path = std::move(path);
    r.manual = std::move(manual);
    r.node = std::move(node);
    r.bad = std::move(bad);
    return r;
}

TEST(FirstStart, DirectoryIsTheMergedDirAndOpenBeginsThere) {
    InfoPath path;
    Started s(path);
    // Folder a has no dir file and is passed over, so the start folder is b and not simply the
    // first on the path.
    EXPECT_EQ(s.doc().CurDir, path.b.path());
    s.w->Action(Command::Open)->trigger();  // cancelled
    EXPECT_EQ(s.common.dirs.back(), path.b.path());
    s.w->Action(Command::Directory)->trigger();
    EXPECT_TRUE(s.dialogs.messages.empty());
    EXPECT_EQ(s.Title(), "Quillet - Top");
    // This entry comes from b's dir file and the next one from c's; finding both in one NodeText
    // shows that the two menus were joined into a single node.
    EXPECT_NE(s.doc().NodeText.find("* Sample: (sample)."), std::string::npos);
    EXPECT_NE(s.doc().NodeText.find("* Reading: (reading)."), std::string::npos);
    // The entry of the third folder's manual is followed there.
    s.Click(s.OffsetOf("Reading: (reading)") + 2);

    // reading.info is not in b, where the window started, so an empty message list shows that the
    // link was looked up along the whole path. CurDir has then moved from b to c.
    EXPECT_TRUE(s.dialogs.messages.empty());
    EXPECT_EQ(s.doc().CurFile, "reading.info");
    EXPECT_EQ(s.doc().CurDir, path.c.path());
    // A start folder of the reader's own still wins.
    Started own(path, "[files]\nstart_dir=" + path.c.path() + "\n");
    EXPECT_EQ(own.doc().CurDir, path.c.path());
}

TEST(FirstStart, JumpCompletesManualNamesAfterAParenthesis) {
    InfoPath path;
    // The hook below captures typed and offered by reference, so both are declared before the
    // window and outlive it.
    QString typed;
    QStringList offered;
    // Called in place of the reader's answer: it shows the dialog, types, notes the choices on
    // offer while the dialog is still there, and returns true to accept what was typed.
    Started s(path, std::string(), [&](AskDialog& d) {
        d.show();
        QTest::keyClicks(d.Edit(), typed);
        offered = d.Offered();
        return true;
    });
    struct Step {
        const char* typed;
        QStringList offered;
        const char* title;
    } steps[] = {
        {"(", {"(reading)", "(sample)"}, "Quillet"},
        {"(rea", {"(reading)"}, "Quillet - Top"},
        {"(sample)Ov", {"(sample)Overview"}, "Quillet"},  // after ")" that manual's nodes
    };
    for (const Step& st : steps) {
        s.dialogs.messages.clear();
        // Must be set before trigger(), because the hook reads it while the command runs.
        typed = st.typed;
        s.w->Action(Command::Jump)->trigger();
        EXPECT_EQ(offered, st.offered) << st.typed;
        // "(rea" is not itself a manual's name; with "(reading)" as the one choice the answer is
        // completed to it, and the jump opens reading.info.
        if (std::string(st.typed) == "(rea") {
            EXPECT_EQ(s.doc().CurFile, "reading.info");
        }
    }
}

TEST(IndexLookup, CoreutilsApparentSizeAtItsLine) {
    const char* manual = "/usr/share/info/coreutils.info.gz";
    // The expected node, status text and line below come from the real coreutils manual, so the
    // test is skipped on a machine without it.
    if (!std::filesystem::exists(manual)) GTEST_SKIP() << "coreutils' manual is not installed";
    QString typed = "apparent";
    testing::TempDir none;
    InfoPath path;
    Started s(path, std::string(), [&](AskDialog& d) {
        d.show();
        QTest::keyClicks(d.Edit(), typed);
        return true;
    });
    s.w->OpenRequest(Req(StartRequest::Kind::File, manual, "", "", ""));
    ASSERT_EQ(s.Title(), "Quillet - Top");
    QTest::keyClick(s.View(), Qt::Key_I);
    EXPECT_EQ(s.Title(), "Quillet - du invocation");
    // The word typed is only the middle of the entry '--apparent-size', so this also shows that a
    // lookup falls back to a match inside an entry.
    EXPECT_EQ(s.w->StatusText(), "Found '--apparent-size' in Concept index (1 of 1)");
    // The line above the entry's is at the top of the view: the item itself.
    const std::string& T = s.doc().NodeText;
    size_t top = static_cast<size_t>(s.View()->TopOffset());
    // Finds the line feed before the line at top. Searching from top - 1 keeps an empty line from
    // matching its own line feed. With top 10, that line feed at 9 and the next at 30, the line is
    // substr(10, 20). If none is found, npos + 1 wraps to 0 and the line starts at the beginning
    // of the text.
    size_t from = T.rfind('\n', top == 0 ? 0 : top - 1);
    std::string line = T.substr(from + 1, T.find('\n', top) - from - 1);
    EXPECT_NE(line.find("--apparent-size"), std::string::npos) << line;
    ByteRange lit = s.View()->Highlighted();
    // The highlight begins on the line the index entry points to, one below the item; 25 is the
    // length of the literal, its five leading spaces included.
    EXPECT_EQ(T.compare(static_cast<size_t>(lit.offset), 25, "     Print apparent sizes"), 0);
}

TEST(FirstStart, InfoPathFromTheEnvironmentWithATrailingColon) {
    InfoPath path;
    std::string value = path.a.path() + ":" + path.c.path() + ":";
    // The last argument 1 replaces an INFOPATH already set in the environment the tests run in.
    setenv("INFOPATH", value.c_str(), 1);
    std::vector<std::string> folders = InfoPathFolders();
    // Removed before the first ASSERT, which would leave the test early and let the value leak
    // into later tests of the same process.
    unsetenv("INFOPATH");
    ASSERT_GE(folders.size(), 2u);
    // Folder a is listed although it has no dir file: the list keeps the folders as given and in
    // their order.
    EXPECT_EQ(folders[0], path.a.path());
    EXPECT_EQ(folders[1], path.c.path());
    // The trailing colon brings the usual folders after them.
    if (std::filesystem::is_directory("/usr/share/info")) {
        EXPECT_EQ(folders.back(), "/usr/share/info/");
    }
}

TEST(CommandLine, EachFormOfArgument) {
    using K = StartRequest::Kind;
    struct Case {
        std::vector<std::string> args;
        K kind;
        // In the Bad rows bad holds the offending argument as typed and the rest stays empty, even
        // if earlier arguments were good: "coreutils", "ls invocation", "-l" gives only bad =
        // "-l".
        std::string path, manual, node, bad;
        bool bare;
        std::vector<std::string> items;
    } cases[] = {
        {{}, K::Nothing, "", "", "", "", false, {}},
        {{"--help"}, K::Help, "", "", "", "", false, {}},
        {{"x", "--version"}, K::Version, "", "", "", "", false, {}},
        {{"here.info"}, K::File, "here.info", "", "", "", false, {}},
        {{"/usr/share/info/coreutils.info.gz"},
         K::File,
         "/usr/share/info/coreutils.info.gz",
         "",
         "",
         "",
         false,
         {}},
        {{"file:///tmp/a%20b.info"}, K::File, "/tmp/a b.info", "", "", "", false, {}},
        {{"coreutils"}, K::Manual, "", "coreutils", "", "", true, {}},
        {{"(coreutils)du invocation"}, K::Manual, "", "coreutils", "du invocation", "", false, {}},
        {{"info:coreutils#du%20invocation"},
         K::Manual,
         "",
         "coreutils",
         "du invocation",
         "",
         false,
         {}},
        {{"info:coreutils"}, K::Manual, "", "coreutils", "", "", true, {}},
        {{"info:(coreutils)ls invocation"},
         K::Manual,
         "",
         "coreutils",
         "ls invocation",
         "",
         false,
         {}},
        {{"info://coreutils/du%20invocation"},
         K::Manual,
         "",
         "coreutils",
         "du invocation",
         "",
         false,
         {}},
        {{"info://coreutils"}, K::Manual, "", "coreutils", "", "", true, {}},
        {{"(coreutils"}, K::Bad, "", "", "", "(coreutils", false, {}},
        {{"info:"}, K::Bad, "", "", "", "info:", false, {}},
        {{"--bogus"}, K::Bad, "", "", "", "--bogus", false, {}},
        {{"a", "b"}, K::Manual, "", "a", "", "", true, {"b"}},
        {{"coreutils", "ls invocation", "-l"}, K::Bad, "", "", "", "-l", false, {}},
        {{"(coreutils)Top", "dir"}, K::Manual, "", "coreutils", "Top", "", false, {"dir"}},
        {{"here.info", "Beta"}, K::File, "here.info", "", "", "", false, {"Beta"}},
        // A name that is a path parses as one and is refused when opened.
        {{"info:..%2F..%2Fevil"}, K::Manual, "", "../../evil", "", "", true, {}},
        {{"info:%2Ftmp%2Fevil"}, K::Manual, "", "/tmp/evil", "", "", true, {}},
    };
    for (const Case& c : cases) {
        // The second argument tells the parser which names are existing files, so the result does
        // not depend on the disk. Only "here.info" counts as one, which is why it parses as a file
        // and "coreutils" as a manual; the absolute path and the file: form are files whatever it
        // answers. The unary plus turns the lambda into a plain function pointer.
        StartRequest r = ParseArguments(
            c.args, +[](const std::string& p) { return p == "here.info"; });
        // The empty argument list is one of the cases, and args[0] on it would be undefined.
        std::string shown = c.args.empty() ? "(none)" : c.args[0];
        EXPECT_EQ(r.kind, c.kind) << shown;
        EXPECT_EQ(r.path, c.path) << shown;
        EXPECT_EQ(r.manual, c.manual) << shown;
        EXPECT_EQ(r.node, c.node) << shown;
        EXPECT_EQ(r.bad, c.bad) << shown;
        EXPECT_EQ(r.bare, c.bare) << shown;
        EXPECT_EQ(r.items, c.items) << shown;
    }
}

TEST(CommandLine, OpensWhatItNamesAndTellsWhatItCannot) {
    InfoPath path;
    struct Case {
        StartRequest request;
        const char* title;
        const char* message;
    } cases[] = {
        {Req(StartRequest::Kind::Manual, "", "reading", "", ""), "Quillet - Top", nullptr},
        {Req(StartRequest::Kind::Manual, "", "reading", "Beta", ""), "Quillet - Beta", nullptr},
        {Req(StartRequest::Kind::Manual, "", "sample", "Overview", ""), "Quillet - Overview",
         nullptr},
        {Req(StartRequest::Kind::File, DataDir() + "sample.info", "", "Installing", ""),
         "Quillet - Installing", nullptr},
        {Req(StartRequest::Kind::Manual, "", "nosuch", "", ""), "Quillet",
         "No manual \"nosuch\" was found on the Info path."},
        {Req(StartRequest::Kind::File, "/no/such.info", "", "", ""), "Quillet",
         "Cannot open \"/no/such.info\": there is no such file."},
        {Req(StartRequest::Kind::Manual, "", "reading", "Gamma", ""), "Quillet",
         "Node \"Gamma\" not found."},
        {Req(StartRequest::Kind::Bad, "", "", "", "--bogus"), "Quillet", nullptr},
    };
    for (const Case& c : cases) {
        // A new window for each case, so that a title of "Quillet" means nothing was opened and
        // the message list starts empty.
        Started s(path);
        s.w->OpenRequest(c.request);
        EXPECT_EQ(s.Title(), c.title) << c.request.manual << c.request.path;
        if (c.message) {
            // Comparing the whole list also checks that the failure was told exactly once.
            EXPECT_EQ(s.dialogs.messages, std::vector<std::string>{c.message});
        } else if (c.request.kind == StartRequest::Kind::Bad) {
            ASSERT_EQ(s.dialogs.messages.size(), 1u);
            // rfind with position 0 tries only the start of the string, so this is a test for a
            // prefix; the rest of the message is left open.
            EXPECT_EQ(s.dialogs.messages[0].rfind("Cannot open \"--bogus\".", 0), 0u);
        } else {
            // The streamed front() is evaluated only if the expectation fails, and then the list
            // has at least one element.
            EXPECT_TRUE(s.dialogs.messages.empty()) << s.dialogs.messages.front();
        }
        EXPECT_TRUE(s.w->isVisible());
    }
}

// A bare name on the command line is a manual, else a Directory entry, else an index
// entry the library has already read; the items after it go on from the node it reached.
TEST(CommandLine, ABareNameIsLookedUpAndItsItemsFollowed) {
    InfoPath path;
    // Replaces the dir file written by InfoPath with one that has a second entry, whose label
    // "beta thing" is neither a manual nor a node name. It can therefore be reached only as a
    // Directory entry.
    path.c.Write("dir", Dir("Reading\n* Reading: (reading).  Reading with keys.\n"
                            "* beta thing: (reading)Beta.  A chapter.\n"));
    struct Case {
        std::vector<std::string> args;
        const char* title;
        const char* message;  // "" for none
        const char* button;   // the extra button offered, "" for none
    } cases[] = {
        {{"sample"}, "Quillet - Top", "", ""},
        {{"Beta Thing"}, "Quillet - Beta", "", ""},
        {{"info:beta%20thing"}, "Quillet - Beta", "", ""},
        {{"deep line"}, "Quillet - Long", "", ""},  // indexed before this start
        {{"reading", "alpha", "alpha t"}, "Quillet - Alpha Two", "", ""},
        {{"reading", "deep line"}, "Quillet - Long", "", ""},
        {{"reading", "alpha", "nosuch"},
         "Quillet - Alpha",
         "No menu item, node or index entry \"nosuch\" in node \"Alpha\".",
         ""},
        {{"needle"},
         "Quillet",
         "No manual, Directory entry or index entry \"needle\" was found.",
         "Open the Library's best hit"},
        {{"zzzz"}, "Quillet", "No manual, Directory entry or index entry \"zzzz\" was found.", ""},
    };
    for (const Case& c : cases) {
        Started s(path);
        {
            // Fills the library file that this case's window was given; "deep line" as a bare name
            // and the "needle" button depend on it. The inner block destroys this Library before
            // the window is asked to open anything.
            Library library(s.dir.path() + "library.sqlite", path.Folders());
            library.Update();
        }
        // The predicate denies every file, so a file in the working folder that happens to be
        // called "sample" cannot turn the name into a path.
        s.w->OpenRequest(ParseArguments(
            c.args, +[](const std::string&) { return false; }));
        // The title names the last node reached: "reading", "alpha", "alpha t" goes from Top to
        // Alpha to Alpha Two, while "nosuch" as the third item leaves the window at Alpha.
        EXPECT_EQ(s.Title(), c.title) << c.args[0];
        EXPECT_EQ(s.dialogs.messages,
                  *c.message ? std::vector<std::string>{c.message} : std::vector<std::string>{})
            << c.args[0];
        // "needle" names nothing but occurs in the manuals' text, so the message comes with a
        // button; "zzzz" has no hit either and gets none.
        EXPECT_EQ(s.dialogs.buttons,
                  *c.button ? std::vector<std::string>{c.button} : std::vector<std::string>{})
            << c.args[0];
        if (*c.button) {
            // The button opens the library's best hit.
            s.dialogs.pressButton = true;
            // The first request was answered without the button, so the same request is made again
            // now that the fixture presses it.
            s.w->OpenRequest(ParseArguments(
                c.args, +[](const std::string&) { return false; }));
            EXPECT_NE(s.Title(), "Quillet") << c.args[0];
            EXPECT_NE(s.doc().NodeText.find("needle"), std::string::npos);
        }
    }
}

// The program's start with nothing to show, or with an argument that fails, shows the
// Directory after the one message that names what failed; no "Loading..." stays.
TEST(FirstStart, NeverEmptyWhateverTheArgument) {
    InfoPath path;
    TempDir files;
    files.Write("passwd", "root:x:0:0:root:/root:/bin/bash\n");
    using K = StartRequest::Kind;
    struct Case {
        StartRequest request;
        const char* message;  // the start of the one message, "" for none
    } cases[] = {
        {Req(K::Nothing, "", "", "", ""), ""},
        {Req(K::Manual, "", "nosuchmanual", "", ""), "No manual \"nosuchmanual\""},
        {Req(K::File, files.path() + "passwd", "", "", ""), ""},
        {Req(K::Manual, "", "reading", "Gamma", ""), "Node \"Gamma\" not found."},
        {Req(K::Bad, "", "", "", "--bogus"), "Cannot open \"--bogus\"."},
        {Req(K::Manual, "", "../../evil", "", ""), "No manual \"../../evil\""},
        {Req(K::Manual, "", "<img src=\"/tmp/x\">", "", ""), "No manual \"<img src="},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.request.manual + c.request.path + c.request.bad);
        // Started is not used here because it has already called Form_Load and show, while this
        // test goes through Start, which has to bring up the window and choose what it shows.
        AppFixture f(std::string(), false);
        MainWindowOptions o;
        o.dialogs = &f.dialogs;
        o.common = &f.common;
        o.settingsPath = f.dir.path() + "quillet.ini";
        o.libraryFile = f.dir.path() + "library.sqlite";
        o.sessionFile = f.dir.path() + "session";
        o.infoPath = path.Folders();
        f.w = std::make_unique<MainWindow>(o);
        f.w->Start(c.request);
        QApplication::processEvents();
        EXPECT_EQ(f.Title(), "Quillet - Top");
        // The title alone would not tell, since the manuals have a node named Top as well; the
        // file name shows that this is the Directory.
        EXPECT_EQ(f.doc().CurFile, "dir");
        EXPECT_NE(f.doc().NodeText.find("* Reading: (reading)."), std::string::npos);
        if (*c.message) {
            ASSERT_EQ(f.dialogs.messages.size(), 1u);
            EXPECT_EQ(f.dialogs.messages[0].rfind(c.message, 0), 0u) << f.dialogs.messages[0];
        } else if (c.request.kind == K::File) {
            // Not an Info file: told once, naming the file.
            ASSERT_EQ(f.dialogs.messages.size(), 1u);
            EXPECT_NE(f.dialogs.messages[0].find("passwd"), std::string::npos)
                << f.dialogs.messages[0];
        } else {
            EXPECT_TRUE(f.dialogs.messages.empty());
        }
        EXPECT_FALSE(f.Widget<QLineEdit>("txtBlind")->isVisible());
    }
}

// A manual's name that climbs from one Info path folder into another (or anywhere) is
// refused, though a file is there: a path goes through the file form.
TEST(CommandLine, AManualNamedByAPathIsRefused) {
    InfoPath path;
    // The path ends in a slash, so parent_path() only strips that and filename() then gives the
    // folder's own name: "/tmp/x/" becomes "/tmp/x" and then "x".
    std::string other = std::filesystem::path(path.c.path()).parent_path().filename().string();
    // One relative and one absolute way to c's reading manual, which does exist; the refusal must
    // therefore come from the form of the name and not from a missing file.
    for (const std::string& manual : {"../" + other + "/reading", path.c.path() + "reading"}) {
        Started s(path);
        s.w->OpenRequest(Req(StartRequest::Kind::Manual, "", manual, "", ""));
        EXPECT_EQ(s.Title(), "Quillet");
        EXPECT_EQ(s.dialogs.messages,
                  std::vector<std::string>{"No manual \"" + manual +
                                           "\": a manual's name holds no \"/\" and no \"..\"."});
    }
}

TEST(FirstStart, TheFirstWindowHoldsEightyColumnsWithinTheScreen) {
    AppFixture f;
    QRect avail = QGuiApplication::primaryScreen()->availableGeometry();
    QRect outer = f.w->frameGeometry();
    // The limit is nine tenths of the available width in whole pixels, with one pixel allowed for
    // rounding: 1920 gives 1728, so up to 1729 passes.
    EXPECT_LE(outer.width(), avail.width() * 9 / 10 + 1);
    EXPECT_LE(outer.height(), avail.height() * 9 / 10 + 1);
    EXPECT_NEAR(outer.center().x(), avail.center().x(), 2);
    // A line of 80 columns is one line in the view, and 40 lines show without scrolling
    // unless the screen is too small for them.
    bool bounded = outer.height() >= avail.height() * 9 / 10 - 1;
    // The leading line feed makes block 0 empty and puts the 80 letters in block 1, which is the
    // one examined below. With the 39 short lines there are 40 lines of text after the empty one.
    std::string text = "\n" + std::string(80, 'm');
    for (int i = 0; i < 39; ++i) text += "\nline";
    f.View()->Show(text, PresentPlainText(text));
    f.View()->Flush();
    QApplication::processEvents();
    QTextBlock wide = f.View()->document()->findBlockByNumber(1);
    ASSERT_TRUE(wide.layout());
    // A line count of 1 means the 80 columns were not wrapped.
    EXPECT_EQ(wide.layout()->lineCount(), 1);
    // A window whose height has reached the nine-tenths limit, give or take a pixel, may be too
    // low for 40 lines, so scrolling is ruled out only below that height.
    if (!bounded) {
        EXPECT_EQ(f.View()->verticalScrollBar()->maximum(), 0);
    }
}

TEST(FirstStart, AStoredSizeIsUsedAsItIs) {
    AppFixture f("[position]\ntop=600\nleft=600\nwidth=6990\nheight=4995\n");
    // The sizes are in twips, 1440 to the inch. At 96 pixels per inch a pixel is 15 twips, so 6990
    // is 466 pixels and 4995 is 333; being whole pixels, they survive the conversion there and
    // back exactly. The frame is included in the size.
    EXPECT_EQ(ToTwipsX(f.w->frameGeometry().width()), 6990);
    EXPECT_EQ(ToTwipsY(f.w->frameGeometry().height()), 4995);
}

}  // namespace
}  // namespace quillet
