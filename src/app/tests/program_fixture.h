// SPDX-License-Identifier: GPL-3.0-or-later
// The window as the program starts it (Start, the session kept), in a home of its own
// whose Info path holds long.info: a node of 400 numbered lines, and a dir.
#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include "app_fixture.h"

namespace quillet::testing {

inline std::string LongManual() {
    std::string t =
        "This is long.info.\n\x1f\nFile: long.info,  Node: Top,  Next: Long,  Up: (dir)\n\n"
        "Top.\n\n* Menu:\n\n* Long::  A long node.\n* Short::  A short one.\n";
    t += "\x1f\nFile: long.info,  Node: Long,  Prev: Top,  Up: Top\n\n";
    for (int i = 1; i <= 400; ++i) t += "Line " + std::to_string(i) + " of the long node.\n";
    t += "\x1f\nFile: long.info,  Node: Short,  Up: Top\n\nShort.\n";
    return t;
}

// One folder for the settings, the session and an Info path holding long.info and a dir.
struct Home {
    TempDir dir;
    Home() {
        std::filesystem::create_directories(dir.path() + "info");
        dir.Write("info/dir",
                  "\x1f\nFile: dir\tNode: Top\tThis is the top of the INFO tree\n\n"
                  "* Menu:\nTesting\n* Long: (long).  The long one.\n");
        dir.Write("info/long.info", LongManual());
    }
    std::string Session() const { return dir.path() + "session"; }
};

// The program as started from the command line, in that home.
struct Program {
    RecordingDialogs dialogs;
    std::unique_ptr<MainWindow> w;
    Program(const Home& home, StartRequest request = {}) {
        testing::App();
        MainWindowOptions o;
        o.dialogs = &dialogs;
        o.settingsPath = home.dir.path() + "quillet.ini";
        o.libraryFile = home.dir.path() + "library.sqlite";
        o.sessionFile = home.Session();
        o.bookmarksFile = home.dir.path() + "data/Quillet/bookmarks";
        o.infoPath = std::vector<std::string>{home.dir.path() + "info/"};
        w = std::make_unique<MainWindow>(o);
        w->Start(request);
        QApplication::processEvents();
    }
    ~Program() {
        if (w && w->isVisible()) w->close();
    }
    RichTextView& View() { return w->Document().View(); }
    std::string Node() { return w->engine().doc->ShownNode.node; }
    void Key(Qt::Key key, Qt::KeyboardModifiers mods = Qt::NoModifier) {
        QTest::keyClick(&View(), key, mods);
        QApplication::processEvents();
    }
};

inline StartRequest Manual(const std::string& name, const std::string& node = std::string()) {
    StartRequest r;
    r.kind = StartRequest::Kind::Manual;
    r.manual = name;
    r.node = node;
    return r;
}

}  // namespace quillet::testing
