// SPDX-License-Identifier: GPL-3.0-or-later
// Man pages in the window: opened from the command line's forms, shown with their
// emphasis, their references followed and come back from.
#include <QApplication>
#include <QMenu>
#include <QTest>
#include <QTextBlock>
#include <filesystem>

#include "app/command_line.h"
#include "app/main_window.h"
#include "app/tests/app_fixture.h"
#include "core/document_state.h"

namespace quillet {
namespace {

using testing::AppFixture;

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

}  // namespace
}  // namespace quillet
