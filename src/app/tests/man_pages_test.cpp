// SPDX-License-Identifier: GPL-3.0-or-later
// Man pages in the window: opened from the command line's forms, shown with their
// emphasis, their references followed and come back from.
#include <QApplication>
#include <QMenu>
#include <QStatusBar>
#include <QTest>
#include <QTextBlock>
#include <QTimer>
#include <QTreeWidget>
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
    QTRY_VERIFY_WITH_TIMEOUT(f.doc().SourcedColumns == f.View()->Columns(), 5000);
    EXPECT_LT(f.View()->Columns(), wide);
    EXPECT_NEAR(headerWidth(), f.View()->Columns(), 3);
    EXPECT_EQ(part(), "DESCRIPTION");
    EXPECT_EQ(f.doc().HistLen, 1);  // formatted again, not visited again

    const int before = f.View()->Columns();
    f.w->Action(Command::ZoomIn)->trigger();
    QTRY_VERIFY_WITH_TIMEOUT(f.doc().SourcedColumns == f.View()->Columns(), 5000);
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

}  // namespace
}  // namespace quillet
