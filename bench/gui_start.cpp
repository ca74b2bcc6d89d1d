// SPDX-License-Identifier: GPL-3.0-or-later
// A whole start of Quillet's window, ended when the node's text is first painted:
//     gui_start FILE NODE [SIZEFILE]
// The program's own start (the command line read, the settings, the window shown, the
// file opened, the library's update set going), with the settings and the library's
// index in a fresh folder. With SIZEFILE, the window's size at that moment is written
// there as "WIDTH HEIGHT", so that the bare window can be given the same.
#include <QApplication>
#include <cstdio>
#include <filesystem>

#include "app/command_line.h"
#include "app/dialogs.h"
#include "app/icons/icon_style.h"
#include "app/main_window.h"
#include "app/pages/document_page.h"
#include "bench_documents.h"
#include "core/info_path.h"
#include "first_paint.h"
#include "platform/qt/rich_text_view.h"

int main(int argc, char** argv) {
    if (argc != 3 && argc != 4) return 2;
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
    o.sessionFile = settingsDir + "session";  // none kept: the start opens the argument alone
    quillet::MainWindow w(o);
    const char* sizeFile = argc == 4 ? argv[3] : nullptr;
    quillet::bench::FirstPaint painted(&w.Document().View(), [&] {
        std::filesystem::remove_all(settingsDir);
        if (FILE* f = sizeFile ? std::fopen(sizeFile, "w") : nullptr) {
            std::fprintf(f, "%d %d\n", w.width(), w.height());
            std::fclose(f);
        }
    });
    w.Start(request);
    return app.exec();
}
