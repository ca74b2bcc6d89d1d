// SPDX-License-Identifier: GPL-3.0-or-later
// The desktop's conventions: File, Open Recent kept in the settings, files dropped on the
// window, and the mouse's back and forward buttons.
#include <gtest/gtest.h>

#include <QMenu>
#include <QMimeData>
#include <QToolBar>
#include <QUrl>
#include <algorithm>
#include <filesystem>

#include "app/recent_files.h"
#include "app_fixture.h"

namespace quillet {
namespace {

using testing::AppFixture;
using testing::DataDir;

std::string ReadFile(const std::string& path) {
    std::string out;
    Disk().ReadWhole(path, out);
    return out;
}

std::string Sample() { return std::filesystem::canonical(DataDir() + "sample.info").string(); }
std::string Split() { return std::filesystem::canonical(DataDir() + "split.info").string(); }

TEST(RecentFileList, NewestFirstTenAtMostEachOnce) {
    IniFile s;
    for (int i = 1; i <= 12; ++i) AddRecentFile(s, "/d/f" + std::to_string(i));
    std::vector<std::string> list = RecentFiles(s);
    ASSERT_EQ(list.size(), 10u);
    EXPECT_EQ(list.front(), "/d/f12");
    EXPECT_EQ(list.back(), "/d/f3");
    // Opened again, a file moves up rather than showing twice.
    AddRecentFile(s, "/d/f5");
    list = RecentFiles(s);
    EXPECT_EQ(list.size(), 10u);
    EXPECT_EQ(list[0], "/d/f5");
    EXPECT_EQ(list[1], "/d/f12");
    EXPECT_EQ(std::count(list.begin(), list.end(), "/d/f5"), 1);
    // Removed, it leaves no stale slot behind.
    RemoveRecentFile(s, "/d/f12");
    list = RecentFiles(s);
    EXPECT_EQ(list.size(), 9u);
    EXPECT_EQ(list[1], "/d/f11");
    EXPECT_EQ(GetValue(s, "recent", "file10"), "");
}

TEST(RecentFileList, WhatTheSettingsCannotHoldOrHoldBadly) {
    IniFile s;
    AddRecentFile(s, "");
    AddRecentFile(s, "/d/two\nlines.info");
    AddRecentFile(s, "/d/cr\r.info");
    EXPECT_TRUE(RecentFiles(s).empty());
    // A hand-edited file: gaps and repeats are read past, keys beyond ten ignored.
    IniFile edited =
        ParseIni("[recent]\nfile1=/a.info\nfile2=\nfile3=/a.info\nfile4=/b.info\nfile11=/c.info\n");
    EXPECT_EQ(RecentFiles(edited), (std::vector<std::string>{"/a.info", "/b.info"}));
}

QStringList MenuTexts(QMenu* m) {
    QStringList out;
    for (QAction* a : m->actions()) out << a->text();
    return out;
}

TEST(OpenRecent, FilesOpenedAreListedKeptAndOpenAgain) {
    std::string settings;
    {
        AppFixture f;
        QMenu* recent = f.w->RecentMenu();
        EXPECT_FALSE(recent->isEnabled());  // nothing opened yet
        f.common.files = {Sample()};
        f.w->Action(Command::Open)->trigger();
        f.common.files = {Split()};
        f.w->Action(Command::Open)->trigger();
        EXPECT_TRUE(recent->isEnabled());
        EXPECT_EQ(MenuTexts(recent), (QStringList{"&1 " + QString::fromStdString(Split()),
                                                  "&2 " + QString::fromStdString(Sample())}));
        // A file that does not open is told by the loader and is not listed.
        f.common.files = {f.dir.path() + "gone.info"};
        f.w->Action(Command::Open)->trigger();
        EXPECT_EQ(f.dialogs.messages.back(), "Error opening file.");
        EXPECT_EQ(recent->actions().size(), 2);
        f.w->close();
        settings = ReadFile(f.dir.path() + "quillet.ini");
    }
    // The next start has the list, and an entry opens its file.
    AppFixture f(settings);
    QMenu* recent = f.w->RecentMenu();
    ASSERT_EQ(recent->actions().size(), 2);
    recent->actions()[1]->trigger();
    EXPECT_EQ(f.Title(), "Quillet - Top");
    EXPECT_EQ(f.doc().CurFile, "sample.info");
    EXPECT_EQ(MenuTexts(recent).front(), "&1 " + QString::fromStdString(Sample()));
}

TEST(OpenRecent, AnEntryWhoseFileIsGoneLeavesTheList) {
    AppFixture f("[recent]\nfile1=/nowhere/gone.info\nfile2=" + Sample() + "\n");
    QMenu* recent = f.w->RecentMenu();
    ASSERT_EQ(recent->actions().size(), 2);
    recent->actions()[0]->trigger();
    ASSERT_FALSE(f.dialogs.messages.empty());
    EXPECT_EQ(f.dialogs.messages.back(), "Error opening file.");
    EXPECT_EQ(MenuTexts(recent), QStringList{"&1 " + QString::fromStdString(Sample())});
}

// A drag over the document view, as a file manager makes it.
bool Drag(AppFixture& f, const QList<QUrl>& urls, bool drop) {
    QMimeData data;
    data.setUrls(urls);
    QWidget* target = f.View()->viewport();
    QPoint at = target->rect().center();
    QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &enter);
    if (!enter.isAccepted() || !drop) return enter.isAccepted();
    QDropEvent dropped(QPointF(at), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &dropped);
    QApplication::processEvents();
    return dropped.isAccepted();
}

TEST(DropFiles, AFileOrALinkToOneOpens) {
    AppFixture f;
    std::string link = f.dir.path() + "link.info";
    std::filesystem::create_symlink(Split(), link);
    EXPECT_TRUE(Drag(f, {QUrl::fromLocalFile(QString::fromStdString(link))}, true));
    EXPECT_EQ(f.doc().DocumentFile(), "split.info");  // the file the link names
    EXPECT_EQ(f.Title(), "Quillet - Top");
    // Of several, the first file; a folder or a web address is passed over.
    EXPECT_TRUE(Drag(f,
                     {QUrl("https://example.org/x.info"),
                      QUrl::fromLocalFile(QString::fromStdString(f.dir.path())),
                      QUrl::fromLocalFile(QString::fromStdString(Sample()))},
                     true));
    EXPECT_EQ(f.doc().CurFile, "sample.info");
    EXPECT_EQ(f.w->RecentMenu()->actions().size(), 2);
}

TEST(DropFiles, NothingToOpenIsRefused) {
    AppFixture f;
    EXPECT_FALSE(Drag(f, {QUrl("https://example.org/x.info")}, false));
    EXPECT_FALSE(
        Drag(f, {QUrl::fromLocalFile(QString::fromStdString(f.dir.path() + "none"))}, false));
    QMimeData text;
    text.setText("plain words");
    QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &text, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(f.View()->viewport(), &enter);
    EXPECT_FALSE(enter.isAccepted());
    EXPECT_TRUE(f.dialogs.messages.empty());
}

TEST(MouseButtons, BackAndForwardGoThroughTheHistory) {
    AppFixture f;
    f.common.files = {Sample()};
    f.w->Action(Command::Open)->trigger();
    f.w->Action(Command::Next)->trigger();
    ASSERT_EQ(f.Title(), "Quillet - Overview");
    QWidget* view = f.View()->viewport();
    QTest::mouseClick(view, Qt::BackButton, Qt::NoModifier, view->rect().center());
    EXPECT_EQ(f.Title(), "Quillet - Top");
    QTest::mouseClick(view, Qt::ForwardButton, Qt::NoModifier, view->rect().center());
    EXPECT_EQ(f.Title(), "Quillet - Overview");
    // Over another part of the window too, the toolbar.
    QWidget* bar = f.w->findChild<QToolBar*>();
    ASSERT_NE(bar, nullptr);
    QTest::mouseClick(bar, Qt::BackButton, Qt::NoModifier, QPoint(2, 2));
    EXPECT_EQ(f.Title(), "Quillet - Top");
}

}  // namespace
}  // namespace quillet
