// SPDX-License-Identifier: GPL-3.0-or-later
// A split document as large as python3.11.info in the window: its first node comes from
// its own sub-file, the rest is read in the background, and every node can be reached.
#include "support/large_split.h"

#include <QElapsedTimer>
#include <QListWidget>
#include <QTreeWidget>

#include "app_fixture.h"

namespace quillet {
namespace {

using testing::AppFixture;

// Events are handled until the background read has been entered, 20 s at most.
bool WaitForTheRest(AppFixture& f) {
    QElapsedTimer t;
    t.start();
    while (f.doc().Deferred && t.elapsed() < 20000) {
        QApplication::processEvents(QEventLoop::AllEvents, 50);
    }
    return !f.doc().Deferred;
}

TEST(LargeSplit, TheLastNodeIsShownWhetherOrNotTheRestHasBeenRead) {
    testing::TempDir dir;
    const std::string main = testing::WriteLargeSplit(dir);
    for (bool waited : {true, false}) {
        AppFixture f;
        f.common.files = {main};
        f.w->Action(Command::Open)->trigger();
        ASSERT_EQ(f.Title(), "Quillet - Top") << waited;
        EXPECT_TRUE(f.doc().Deferred);  // one sub-file read, the rest on its way
        // Waited for, the rest comes in by itself; else the command reads what is missing.
        if (waited) {
            ASSERT_TRUE(WaitForTheRest(f));
        }
        f.w->Action(Command::LastNode)->trigger();
        EXPECT_EQ(f.Title(), "Quillet - N5305") << waited;
        EXPECT_FALSE(f.doc().Deferred) << waited;
        EXPECT_EQ(f.doc().LastNode, 5305) << waited;
        EXPECT_NE(f.View()->Text().find("The text of node 5305,"), std::string::npos) << waited;
        EXPECT_TRUE(f.dialogs.messages.empty()) << waited;
        // The Contents page lists every node under Top.
        f.Tabs()->setCurrentIndex(2);
        QTreeWidget* tree = f.Widget<QTreeWidget>("TreeView");
        ASSERT_EQ(tree->topLevelItemCount(), 1);
        int nodes = 0;
        for (QTreeWidgetItemIterator it(tree); *it; ++it) ++nodes;
        EXPECT_GE(nodes, 5306) << waited;
    }
}

}  // namespace
}  // namespace quillet
