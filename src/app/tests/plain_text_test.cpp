// SPDX-License-Identifier: GPL-3.0-or-later
// Names from files and arguments that look like HTML are shown as they are, everywhere
// the window shows them: Qt renders nothing of them and opens no file they name. Each
// name holds bold text and an image whose source is a FIFO that tells whether anything
// opened it (and frees whatever did, so a fault fails the test instead of hanging it).
#include <QMessageBox>
#include <QSignalSpy>
#include <QTimer>
#include <QToolTip>
#include <QWindow>
#include <filesystem>

#include "app/dialogs.h"
#include "app/pages/library_page.h"
#include "app_fixture.h"
#include "core/node_jump.h"
#include "platform/qt/qt_dialogs.h"
#include "support/hostile_files.h"

namespace quillet {
namespace {

using testing::AppFixture;
using testing::DataDir;
using testing::FifoTrap;
using testing::Until;

// Bold text and an image of the trap's FIFO, without a slash (a file name holds none): the
// path's slashes are written as character references, which Qt's HTML reader turns back.
std::string Hostile(const FifoTrap& trap) {
    std::string src;
    for (char c : trap.Path()) src += c == '/' ? std::string("&#47;") : std::string(1, c);
    return "<b>bold<img src=\"" + src + "\">";
}

// Every label of a widget, laid out and painted.
QStringList PaintedLabels(QWidget* w) {
    w->adjustSize();
    w->grab();
    QStringList texts;
    for (QLabel* l : w->findChildren<QLabel*>()) {
        l->grab();
        texts << l->text();
    }
    return texts;
}

TEST(PlainText, MessageAndInputBoxesShowTheirText) {
    testing::App();
    testing::TempDir dir;
    FifoTrap trap(dir.path() + "fifo");
    ASSERT_TRUE(trap.Made());
    const std::string name = Hostile(trap);
    QtDialogs dialogs(nullptr);
    QStringList shown;
    auto answer = [&] {
        QTimer::singleShot(0, [&] {
            QWidget* box = QApplication::activeModalWidget();
            ASSERT_NE(box, nullptr);
            shown = PaintedLabels(box);
            if (auto* input = qobject_cast<QDialog*>(box)) input->reject();
        });
    };
    answer();
    dialogs.MessageBox("Node \"" + name + "\" not found.");
    EXPECT_TRUE(shown.contains(QString::fromStdString("Node \"" + name + "\" not found.")))
        << shown.join("|").toStdString();
    answer();
    dialogs.InputBox(name + ":", name);
    EXPECT_TRUE(shown.contains(QString::fromStdString(name + ":")))
        << shown.join("|").toStdString();
    EXPECT_EQ(trap.Opened(), 0);
}

// A manual whose file name and node names are hostile, opened in the window: the caption,
// the Details page's file name, the Contents and Index lists and the Preferences' font.
TEST(PlainText, NamesOfFilesAndNodesInTheWindow) {
    testing::TempDir fifoDir;
    FifoTrap trap(fifoDir.path() + "fifo");
    ASSERT_TRUE(trap.Made());
    const std::string name = Hostile(trap);
    AppFixture f("[font]\nname=" + name + "\nsize=10\n");
    const std::string node = name + "[*]";
    const std::string file = name + ".info";
    f.dir.Write(file, "pre\n\x1f\nFile: x,  Node: Top,  Up: (dir)\n\n* Menu:\n\n* " + node +
                          "::\n\x1f\nFile: x,  Node: " + node + ",  Up: Top\n\nText.\n");
    f.common.files = {f.dir.path() + file};
    f.w->Action(Command::Open)->trigger();
    ASSERT_TRUE(GoToNode(f.w->engine(), node, true))
        << ::testing::PrintToString(f.dialogs.messages);
    QApplication::processEvents();
    // "[*]" is Qt's mark of an unsaved window: the title keeps it.
    EXPECT_EQ(f.w->windowHandle()->title().toStdString(), "Quillet - " + node);

    for (int tab : {1, 2, 3}) {  // Details, Contents, Index
        f.Tabs()->setCurrentIndex(tab);
        QApplication::processEvents();
        f.Tabs()->currentWidget()->grab();
    }
    EXPECT_EQ(f.Widget<QLabel>("lblFileName")->text().toStdString(), f.dir.path() + file);
    EXPECT_EQ(f.Widget<QLabel>("lblFileName")->textFormat(), Qt::PlainText);

    f.w->Action(Command::Prefs)->trigger();
    PrefsDialog* prefs = f.w->Prefs();
    ASSERT_NE(prefs, nullptr);
    prefs->grab();
    EXPECT_EQ(prefs->txtFont->text().toStdString(), name);
    prefs->close();
    EXPECT_EQ(trap.Opened(), 0);
}

// The Library's results show a node's name as their tooltip.
TEST(PlainText, TheLibrarysTooltips) {
    testing::TempDir fifoDir;
    FifoTrap trap(fifoDir.path() + "fifo");
    ASSERT_TRUE(trap.Made());
    const std::string node = "<b>bold</b><img src=\"" + trap.Path() + "\">";
    AppFixture f;
    std::filesystem::create_directories(f.dir.path() + "info");
    f.dir.Write("info/birds.info",
                "This is birds.info.\n\x1f\nFile: birds.info,  Node: Top\n\n"
                "Birds.\n\x1f\nFile: birds.info,  Node: " +
                    node + ",  Up: Top\n\nThe avocet sweeps the mud.\n");
    setenv("INFOPATH", (f.dir.path() + "info").c_str(), 1);
    setenv("MANPATH", (f.dir.path() + "man").c_str(), 1);
    f.w->Action(Command::Library)->trigger();
    LibraryPage& page = f.w->LibraryTab();
    ASSERT_TRUE(Until([&] { return !page.Indexing(); }, 10000));
    auto* box = f.Widget<QLineEdit>("txtLibrary");
    QSignalSpy searched(&page, &LibraryPage::searched);
    QTest::keyClicks(box, "avocet");
    ASSERT_TRUE(searched.wait(5000));
    auto* list = f.Widget<QTreeWidget>("lstLibrary");
    ASSERT_EQ(list->topLevelItemCount(), 1);
    QTreeWidgetItem* item = list->topLevelItem(0);
    ASSERT_TRUE(item->text(0).contains(QString::fromStdString(node)));
    list->grab();

    QRect r = list->visualRect(list->model()->index(0, 0));
    QHelpEvent hover(QEvent::ToolTip, r.center(), list->viewport()->mapToGlobal(r.center()));
    QApplication::sendEvent(list->viewport(), &hover);
    QApplication::processEvents();
    ASSERT_TRUE(QToolTip::isVisible());
    QTextDocument tip;
    tip.setHtml(QToolTip::text());
    EXPECT_EQ(tip.toPlainText().toStdString(), item->text(0).toStdString());
    QToolTip::hideText();
    unsetenv("INFOPATH");
    unsetenv("MANPATH");
    EXPECT_EQ(trap.Opened(), 0);
}

}  // namespace
}  // namespace quillet
