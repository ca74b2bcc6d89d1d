// SPDX-License-Identifier: GPL-3.0-or-later
// The real main window under the offscreen platform, with message boxes and the common
// dialogs answered by the test, and its settings file in a temporary directory.
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTextBlock>
#include <QToolBar>
#include <QTreeWidget>
#include <deque>

#include "app/main_window.h"
#include "app/pages/contents_page.h"
#include "app/pages/document_page.h"
#include "app/pages/find_page.h"
#include "app/pages/index_page.h"
#include "lib/ini_file.h"
#include "platform/qt/rich_text_view.h"
#include "platform/qt/twips.h"
#include "support/test_engine.h"

namespace quillet::testing {

// Runs the event loop until `done` holds or `ms` pass. QTRY_ would only return from the
// test under GoogleTest, leaving it passed; a wait that runs out fails here.
template <class Done>
::testing::AssertionResult Until(Done done, int ms = 20000) {
    if (QTest::qWaitFor(done, ms)) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "still not so after " << ms << " ms";
}

class AnsweringCommon : public CommonDialog {
  public:
    bool ShowOpen(const std::string& initDir, const std::string& filter,
                  std::string& fileName) override {
        dirs.push_back(initDir);
        filters.push_back(filter);
        if (files.empty()) return false;
        fileName = files.front();
        files.pop_front();
        return !fileName.empty();
    }
    bool ShowFont(FontChoice& font) override {
        fontsAsked.push_back(font);
        if (fonts.empty()) return false;
        font = fonts.front();
        fonts.pop_front();
        return true;
    }
    std::deque<std::string> files;
    std::deque<FontChoice> fonts;
    std::vector<FontChoice> fontsAsked;  // the fonts the dialog was opened at
    std::vector<std::string> dirs, filters;
};

// The desktop's programs, watched instead of started.
class RecordingDesktop : public Desktop {
  public:
    void OpenAddress(const std::string& address) override { opened.push_back(address); }
    std::vector<std::string> opened;
};

inline QApplication& App() {
    static int argc = 1;
    static char name[] = "app_tests";
    static char* argv[] = {name, nullptr};
    static QApplication* app = [] {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
        auto* a = new QApplication(argc, argv);
        QApplication::setApplicationName("Quillet");
        return a;
    }();
    return *app;
}

struct AppFixture {
    explicit AppFixture(const std::string& settingsText = std::string(), bool load = true,
                        FileSystem* files = nullptr) {
        App();
        if (!settingsText.empty()) dir.Write("quillet.ini", settingsText);
        MainWindowOptions o;
        o.dialogs = &dialogs;
        o.common = &common;
        o.desktop = &desktop;
        o.settingsPath = dir.path() + "quillet.ini";
        o.files = files;
        o.infoPath = std::vector<std::string>();  // no installed manuals unless a test gives them
        o.libraryFile = dir.path() + "library.sqlite";  // never the user's own cache
        w = std::make_unique<MainWindow>(o);
        if (load) {
            w->Form_Load();
            w->show();
            QApplication::processEvents();
        }
    }
    DocumentState& doc() { return *w->engine().doc; }
    // The window's widgets, found by their names as a user's tool would find them.
    template <class T>
    T* Widget(const char* name) const {
        T* found = w->findChild<T*>(name);
        if (!found) {
            // A page not yet shown is built when first needed; a test may look first.
            w->BuildEveryPage();
            found = w->findChild<T*>(name);
        }
        EXPECT_NE(found, nullptr) << name;
        return found;
    }
    RichTextView* View() const { return &w->Document().View(); }
    QTabWidget* Tabs() const { return Widget<QTabWidget>("TabBar"); }
    // The centre of the character at a byte offset of the view, in viewport coordinates.
    QPoint CharPoint(int offset) {
        QTextCursor c(View()->document());
        c.setPosition(offset);
        QRect left = View()->cursorRect(c);
        c.setPosition(offset + 1);
        QRect right = View()->cursorRect(c);
        int x = right.top() == left.top() ? (left.x() + right.x()) / 2 : left.x() + 3;
        return QPoint(x, left.center().y());
    }
    void Click(int offset, Qt::MouseButton button = Qt::LeftButton) {
        View()->setFocus();
        QTextCursor c(View()->document());
        c.setPosition(offset);
        View()->setTextCursor(c);
        View()->ensureCursorVisible();
        QApplication::processEvents();
        QTest::mouseClick(View()->viewport(), button, Qt::NoModifier, CharPoint(offset));
        QApplication::processEvents();
    }
    int OffsetOf(const std::string& s) { return static_cast<int>(doc().NodeText.find(s)); }
    std::string Title() { return w->windowTitle().toStdString(); }

    TempDir dir;
    RecordingDialogs dialogs;
    AnsweringCommon common;
    RecordingDesktop desktop;
    std::unique_ptr<MainWindow> w;
};

}  // namespace quillet::testing
