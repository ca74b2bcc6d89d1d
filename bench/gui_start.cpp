// SPDX-License-Identifier: GPL-3.0-or-later
// A whole start of Quillet's window, ended when the node's text is first painted:
//     gui_start FILE NODE [SIZEFILE]
//     gui_start --session N FILE NODE
// The program's own start (the command line read, the settings, the window shown, the
// file opened, the library's update set going), with the settings and the library's
// index in a fresh folder. With SIZEFILE, the window's size at that moment is written
// there as "WIDTH HEIGHT", so that the bare window can be given the same. With --session,
// no argument: a kept session of N documents of FILE is restored, NODE the front one's
// (the others at the nodes of FILE's Top menu, as a reader leaves them).
#include <unistd.h>

#include <QApplication>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "app/command_line.h"
#include "app/dialogs.h"
#include "app/icons/icon_style.h"
#include "app/main_window.h"
#include "app/pages/document_page.h"
#include "bench_documents.h"
#include "core/info_path.h"
#include "core/session_file.h"
#include "first_paint.h"
#include "platform/qt/rich_text_view.h"

namespace {
// A session of `tabs` documents of one file, the first in front at `node`.
quillet::Session KeptSession(const std::string& path, const std::string& node, int tabs) {
    const char* others[] = {"Introduction",
                            "Common options",
                            "Output of entire files",
                            "Formatting file contents",
                            "Output of parts of files",
                            "Summarizing files",
                            "Operating on sorted files"};
    quillet::Session s;
    for (int i = 0; i < tabs; ++i) {
        quillet::SessionTab t;
        t.dir = path.substr(0, path.rfind('/') + 1);
        t.file = path.substr(path.rfind('/') + 1);
        t.node = i == 0 ? node : others[static_cast<size_t>(i - 1) % 7];
        t.historyPos = 1;
        t.history = {"(" + t.file + ")" + t.node};
        s.tabs.push_back(t);
    }
    return s;
}
}  // namespace

int main(int argc, char** argv) {
    int sessionTabs = 0;
    if (argc == 5 && std::string(argv[1]) == "--session") {
        sessionTabs = std::atoi(argv[2]);
        argv += 2;
        argc -= 2;
        if (sessionTabs < 1) return 2;
    } else if (argc != 3 && argc != 4) {
        return 2;
    }
    // As `quillet FILE` reads its argument; the node is the one asked for.
    quillet::StartRequest request = quillet::ParseArguments(
        {argv[1]}, [](const std::string& p) { return quillet::IsRegularFile(p); });
    request.node = argv[2];
    quillet::MainWindow::ReadAheadFor(request);
    QApplication app(argc, argv);
    QApplication::setApplicationName("Quillet");
    QApplication::setOrganizationName("Quillet");
    QApplication::setWindowIcon(quillet::QuilletIcon());
    QApplication::setStyle(new quillet::IconStyle);
    std::string settingsDir = quillet::bench::TempDirectory();
    quillet::MainWindowOptions o;
    o.settingsPath = settingsDir + "quillet.ini";
    o.libraryFile = settingsDir + "library.idx";
    o.sessionFile = settingsDir + "session";  // none kept unless --session writes one
    const std::string frontNode = request.node;
    if (sessionTabs > 0) {
        // The session is read as the program reads it; the front file is read ahead.
        std::ofstream(o.sessionFile, std::ios::binary)
            << quillet::FormatSession(KeptSession(request.path, request.node, sessionTabs));
        request = quillet::StartRequest();
    }
    quillet::MainWindow w(o);
    const char* sizeFile = argc == 4 && sessionTabs == 0 ? argv[3] : nullptr;
    quillet::bench::FirstPaint painted(&w.Document().View(), [&] {
        std::filesystem::remove_all(settingsDir);
        // A session that did not come back whole would measure another start.
        if (sessionTabs > 0 &&
            (w.DocumentCount() != sessionTabs || w.engine().doc->ShownNode.node != frontNode)) {
            std::fprintf(stderr, "gui_start: the session did not come back\n");
            _exit(1);
        }
        if (FILE* f = sizeFile ? std::fopen(sizeFile, "w") : nullptr) {
            std::fprintf(f, "%d %d\n", w.width(), w.height());
            std::fclose(f);
        }
    });
    w.Start(request);
    return app.exec();
}
