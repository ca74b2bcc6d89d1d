// SPDX-License-Identifier: GPL-3.0-or-later
// Man pages in the window: opened from the command line's forms, shown with their
// emphasis, their references followed and come back from.
#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QMenu>
#include <QStatusBar>
#include <QTest>
#include <QTextBlock>
#include <QTimer>
#include <QTreeWidget>
#include <cerrno>
#include <csignal>
#include <filesystem>
#include <fstream>

#include "app/command_line.h"
#include "app/dialogs.h"
#include "app/main_window.h"
#include "app/tests/app_fixture.h"
#include "core/document_state.h"
#include "lib/ini_file.h"
#include "man/man_formatter.h"
#include "support/temp_dir.h"

namespace quillet {
namespace {

using testing::AppFixture;
using testing::Until;

bool HaveMan() { return std::filesystem::exists("/usr/bin/man"); }
bool IsFile(const std::string& p) { return std::filesystem::is_regular_file(p); }

TEST(ManPages, OpenedShownAndFollowed) {
    if (!HaveMan()) GTEST_SKIP() << "man is not installed";
    AppFixture f;
    const std::string page = testing::DataDir() + "man/man1/quillet-test.1";
    for (const std::string& arg : {page, "man:" + page}) {
        StartRequest r = ParseArguments({arg}, IsFile);
        ASSERT_EQ(r.kind, StartRequest::Kind::Page) << arg;
        f.w->OpenRequest(r);
        EXPECT_TRUE(f.dialogs.messages.empty()) << f.dialogs.messages.front();
        EXPECT_EQ(f.Title(), "Quillet - quillet-test(1)");
    }
    // The formatter's bold is the view's bold, and no backspace is left.
    const int name = f.OffsetOf("NAME\n");
    ASSERT_GT(name, 0);
    QTextCursor c(f.View()->document());
    c.setPosition(name + 1);
    EXPECT_EQ(c.charFormat().fontWeight(), QFont::Bold);
    EXPECT_EQ(f.doc().NodeText.find('\b'), std::string::npos);

    // n goes to the next section, as the Contents of a page are its sections.
    f.View()->setFocus();
    QTest::keyClick(f.View(), Qt::Key_N);
    QTest::keyClick(f.View(), Qt::Key_N);
    EXPECT_EQ(f.View()->SelStart(), f.OffsetOf("SYNOPSIS"));

    // A reference to another page opens it; Back returns.
    const int grep = f.OffsetOf("grep(1)");
    ASSERT_GT(grep, 0);
    if (std::filesystem::exists("/usr/share/man/man1/grep.1.gz")) {
        f.Click(grep + 1);
        EXPECT_EQ(f.Title(), "Quillet - grep(1)");
        QTest::keyClick(f.View(), Qt::Key_L);
        EXPECT_EQ(f.Title(), "Quillet - quillet-test(1)");
    }

    // A page that is not there is told once, and the page in hand stays.
    f.dialogs.messages.clear();
    f.w->OpenRequest(ParseArguments({"no-such-page-quillet(1)"}, IsFile));
    ASSERT_EQ(f.dialogs.messages.size(), 1u);
    EXPECT_EQ(f.dialogs.messages[0], "No man page \"no-such-page-quillet(1)\" was found.");
    EXPECT_EQ(f.Title(), "Quillet - quillet-test(1)");

    if (const char* dir = getenv("QUILLET_SCREENSHOTS")) {
        f.w->resize(900, 700);
        f.w->OpenRequest(ParseArguments({"ls(1)"}, IsFile));
        QApplication::processEvents();
        f.w->grab().save(QString(dir) + "/man-page.png");
    }
}

// The Open dialog offers page files, and one chosen is formatted, not read as Info; the
// recent files keep it.
TEST(ManPages, TheOpenDialogOpensAPageFile) {
    if (!HaveMan()) GTEST_SKIP() << "man is not installed";
    AppFixture f;
    const std::string page = testing::DataDir() + "man/man1/quillet-test.1";
    f.common.files = {page};
    f.w->Action(Command::Open)->trigger();
    EXPECT_NE(f.common.filters.back().find("|Man Pages|*.[1-9];"), std::string::npos);
    EXPECT_TRUE(f.dialogs.messages.empty()) << f.dialogs.messages.front();
    EXPECT_EQ(f.Title(), "Quillet - quillet-test(1)");
    ASSERT_FALSE(f.w->findChild<QMenu*>("mnuRecent")->actions().isEmpty());
    EXPECT_TRUE(f.w->findChild<QMenu*>("mnuRecent")
                    ->actions()
                    .front()
                    ->text()
                    .endsWith(QString::fromStdString(page)));
}

// The page is formatted off the window's thread: the window's timers run meanwhile and
// the status bar says so. A resize or a zoom formats it again for the new width, the
// caret staying in its section.
TEST(ManPages, FormattedOffTheWindowsThreadAndAgainForANewWidth) {
    if (!HaveMan()) GTEST_SKIP() << "man is not installed";
    AppFixture f;
    f.w->resize(900, 600);
    QApplication::processEvents();
    int ticks = 0;
    QTimer tick;
    tick.setInterval(1);
    QObject::connect(&tick, &QTimer::timeout, [&] {
        if (f.w->statusBar()->currentMessage() == "Formatting...") ++ticks;
    });
    tick.start();
    f.w->OpenRequest(ParseArguments({testing::DataDir() + "man/man1/quillet-test.1"}, IsFile));
    tick.stop();
    EXPECT_EQ(f.Title(), "Quillet - quillet-test(1)");
    EXPECT_GT(ticks, 0);
    EXPECT_NE(f.w->statusBar()->currentMessage(), "Formatting...");

    // The formatter's header line is about as wide as the page it made (man keeps a margin).
    auto headerWidth = [&] {
        const std::string& t = f.doc().NodeText;
        return static_cast<int>(t.find('\n'));
    };
    EXPECT_NEAR(headerWidth(), f.View()->Columns(), 3);
    const int wide = f.View()->Columns();
    f.View()->SetSelStart(f.OffsetOf("Reads each"));
    auto part = [&] {
        std::string title;
        for (const DocumentPart& p : f.doc().Parts)
            if (p.level == 1 && p.offset <= f.View()->SelStart()) title = p.title;
        return title;
    };
    ASSERT_EQ(part(), "DESCRIPTION");
    f.w->resize(500, 600);
    ASSERT_TRUE(Until([&] { return f.doc().SourcedColumns == f.View()->Columns(); }, 5000));
    EXPECT_LT(f.View()->Columns(), wide);
    EXPECT_NEAR(headerWidth(), f.View()->Columns(), 3);
    EXPECT_EQ(part(), "DESCRIPTION");
    EXPECT_EQ(f.doc().HistLen, 1);  // formatted again, not visited again

    const int before = f.View()->Columns();
    f.w->Action(Command::ZoomIn)->trigger();
    ASSERT_TRUE(Until([&] { return f.doc().SourcedColumns == f.View()->Columns(); }, 5000));
    EXPECT_LT(f.View()->Columns(), before);
    EXPECT_NEAR(headerWidth(), f.View()->Columns(), 3);
}

// The Contents page of a man page lists its sections, a section's subsections under it;
// Enter goes to the one chosen, in the page in hand.
TEST(ManPages, TheContentsAreThePagesSections) {
    if (!HaveMan()) GTEST_SKIP() << "man is not installed";
    AppFixture f;
    f.w->OpenRequest(ParseArguments({testing::DataDir() + "man/man1/quillet-test.1"}, IsFile));
    ASSERT_EQ(f.Title(), "Quillet - quillet-test(1)");
    f.Tabs()->setCurrentIndex(2);
    auto* tree = f.Widget<QTreeWidget>("TreeView");
    ASSERT_EQ(tree->topLevelItemCount(), 1);
    QTreeWidgetItem* root = tree->topLevelItem(0);
    EXPECT_EQ(root->text(0), "quillet-test(1)");
    QStringList sections;
    for (int i = 0; i < root->childCount(); ++i) sections << root->child(i)->text(0);
    EXPECT_EQ(sections, (QStringList{"NAME", "SYNOPSIS", "DESCRIPTION", "SEE ALSO"}));
    QTreeWidgetItem* description = root->child(2);
    ASSERT_EQ(description->childCount(), 2);
    EXPECT_EQ(description->child(0)->text(0), "Main");
    EXPECT_EQ(description->child(1)->text(0), "Options in detail");

    tree->setFocus();
    description->setExpanded(true);
    tree->setCurrentItem(description->child(1));
    QTest::keyClick(tree, Qt::Key_Return);
    EXPECT_EQ(f.Tabs()->currentIndex(), 0);
    EXPECT_EQ(f.Title(), "Quillet - quillet-test(1)");
    ASSERT_EQ(f.doc().Parts.size(), 5u);
    EXPECT_EQ(f.doc().Parts[3].title, "Options in detail");
    EXPECT_EQ(f.View()->SelStart(), f.doc().Parts[3].offset);
    EXPECT_EQ(f.doc().HistLen, 1);  // a place in the page, not another visit

    f.Tabs()->setCurrentIndex(2);
    tree->setCurrentItem(root->child(3));
    QTest::keyClick(tree, Qt::Key_Return);
    EXPECT_EQ(f.View()->SelStart(), f.doc().Parts.back().offset);
}

// A tool of that name first on PATH, running `body` (a shell script's lines, which may
// write the process id to PidFile()).
class FakeTool {
  public:
    FakeTool(const std::string& name, const std::string& body) : oldPath_(getenv("PATH")) {
        const std::string script = bin_.Write(name, "#!/bin/sh\n" + body);
        std::filesystem::permissions(script, std::filesystem::perms::owner_all);
        setenv("PATH", (bin_.path() + ":" + oldPath_).c_str(), 1);
    }
    ~FakeTool() { setenv("PATH", oldPath_.c_str(), 1); }
    std::string PidFile() const { return bin_.path() + "pid"; }
    // The process id it wrote, else 0.
    pid_t Pid() const {
        std::ifstream in(PidFile());
        long pid = 0;
        in >> pid;
        return static_cast<pid_t>(pid);
    }
    static bool Running(pid_t pid) { return ::kill(pid, 0) == 0 || errno != ESRCH; }

  private:
    testing::TempDir bin_;
    std::string oldPath_;
};

// A formatter that never ends: it sleeps far past the time limit.
struct EndlessFormatter : FakeTool {
    EndlessFormatter() : FakeTool("man", "echo $$ > \"$(dirname \"$0\")/pid\"\nexec sleep 60\n") {}
};

// Closing the window while its page formats neither crashes nor waits for the formatter's
// time limit: the formatter is ended and the window closes.
TEST(ManPages, ClosingTheWindowWhileAPageFormatsEndsTheFormatter) {
    if (!HaveMan()) GTEST_SKIP() << "man is not installed";
    EndlessFormatter formatter;
    AppFixture f;
    pid_t pid = 0;
    QTimer poll;
    poll.setInterval(10);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (!pid && (pid = formatter.Pid())) f.w->close();
    });
    poll.start();
    QElapsedTimer clock;
    clock.start();
    f.w->OpenRequest(ParseArguments({testing::DataDir() + "man/man1/quillet-test.1"}, IsFile));
    poll.stop();
    ASSERT_NE(pid, 0) << "the formatter did not start";
    ASSERT_TRUE(Until([&] { return !f.w->isVisible(); }, 5000));
    // Given up, not timed out (the limit is 10 s), and nothing to tell.
    EXPECT_LT(clock.elapsed(), 8000);
    EXPECT_FALSE(FakeTool::Running(pid));
    EXPECT_TRUE(f.dialogs.messages.empty()) << f.dialogs.messages.front();
    EXPECT_NE(f.Title(), "Quillet - quillet-test(1)");
}

// Closing a tab while its page formats ends the formatter and then the tab; the window
// and its other tab go on.
TEST(ManPages, ClosingATabWhileItsPageFormatsEndsTheFormatterThenTheTab) {
    if (!HaveMan()) GTEST_SKIP() << "man is not installed";
    AppFixture f;
    const std::string page = testing::DataDir() + "man/man1/quillet-test.1";
    f.w->OpenRequest(ParseArguments({page}, IsFile));
    ASSERT_EQ(f.Title(), "Quillet - quillet-test(1)");
    f.w->Action(Command::NewTab)->trigger();
    ASSERT_EQ(f.w->DocumentCount(), 2);
    f.dialogs.messages.clear();

    EndlessFormatter formatter;
    pid_t pid = 0;
    QTimer poll;
    poll.setInterval(10);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (!pid && (pid = formatter.Pid())) f.w->Action(Command::CloseTab)->trigger();
    });
    poll.start();
    f.w->OpenRequest(ParseArguments({"man:" + page}, IsFile));
    poll.stop();
    ASSERT_NE(pid, 0) << "the formatter did not start";
    ASSERT_TRUE(Until([&] { return f.w->DocumentCount() == 1; }, 5000)) << f.w->DocumentCount();
    EXPECT_FALSE(FakeTool::Running(pid));
    EXPECT_TRUE(f.dialogs.messages.empty()) << f.dialogs.messages.front();
    EXPECT_TRUE(f.w->isVisible());
    EXPECT_EQ(f.Title(), "Quillet - quillet-test(1)");
}

// Preferences chooses the formatter: man, and mandoc where it is installed; OK makes the
// choice the formatter of the next page and the settings file's.
TEST(ManPages, PreferencesChoosesTheFormatter) {
    if (!HaveMan()) GTEST_SKIP() << "man is not installed";
    AppFixture f;
    f.w->Action(Command::Prefs)->trigger();
    PrefsDialog* p = f.w->Prefs();
    ASSERT_NE(p, nullptr);
    QComboBox* tools = p->cboFormatter;
    EXPECT_EQ(tools->accessibleName(), "Man page formatter");
    EXPECT_EQ(tools->currentText(), "man");  // none set: the installed one
    ASSERT_EQ(tools->count(), MandocInstalled() ? 2 : 1);
    EXPECT_EQ(tools->itemText(0), "man");
    p->cmdOK->click();
    QApplication::processEvents();
    EXPECT_EQ(GetValue(f.w->Settings(), "man", "formatter"), "");  // OK on what it showed
    if (!MandocInstalled()) GTEST_SKIP() << "mandoc is not installed";

    // A man that fails tells which formatter a page went through.
    FakeTool brokenMan("man", "echo 'man: broken for the test' >&2\nexit 3\n");
    const std::string page = testing::DataDir() + "man/man1/quillet-test.1";
    f.w->Action(Command::Prefs)->trigger();
    p = f.w->Prefs();
    p->cboFormatter->setCurrentIndex(p->cboFormatter->findText("mandoc"));
    p->cmdOK->click();
    QApplication::processEvents();
    EXPECT_EQ(GetValue(f.w->Settings(), "man", "formatter"), "mandoc");
    f.w->OpenRequest(ParseArguments({page}, IsFile));
    EXPECT_TRUE(f.dialogs.messages.empty()) << f.dialogs.messages.front();
    EXPECT_EQ(f.Title(), "Quillet - quillet-test(1)");

    f.w->Action(Command::Prefs)->trigger();
    p = f.w->Prefs();
    EXPECT_EQ(p->cboFormatter->currentText(), "mandoc");
    p->cboFormatter->setCurrentIndex(p->cboFormatter->findText("man"));
    p->cmdOK->click();
    QApplication::processEvents();
    EXPECT_EQ(GetValue(f.w->Settings(), "man", "formatter"), "man");
    f.w->OpenRequest(ParseArguments({"man:" + page}, IsFile));
    ASSERT_EQ(f.dialogs.messages.size(), 1u);
    EXPECT_NE(f.dialogs.messages[0].find("broken for the test"), std::string::npos)
        << f.dialogs.messages[0];
    SetPreferredManTool(ManTool::Auto);
}

}  // namespace
}  // namespace quillet
