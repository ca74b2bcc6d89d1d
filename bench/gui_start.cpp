// A whole start of Quillet's window, ended when the node's text is first painted:
//     gui_start FILE NODE
// The program's own start (the command line read, the settings, the window shown, the
// file opened, the library's update set going), with the settings and the library's
// index in a fresh folder.
#include <QApplication>
#include <filesystem>

#include "app/command_line.h"
#include "app/dialogs.h"
#include "app/main_window.h"
#include "app/pages/document_page.h"
#include "bench_documents.h"
#include "core/info_path.h"
#include "first_paint.h"
#include "platform/qt/rich_text_view.h"

int main(int argc, char** argv) {
    if (argc != 3) return 2;
    // As `quillet FILE` reads its argument; the node is the one asked for.
    quillet::StartRequest request = quillet::ParseArguments({argv[1]}, [](const std::string& p) {
        return quillet::IsRegularFile(p);
    });
    request.node = argv[2];
    quillet::MainWindow::ReadAheadFor(request);
    QApplication app(argc, argv);
    QApplication::setApplicationName("Quillet");
    QApplication::setOrganizationName("Quillet");
    QApplication::setWindowIcon(quillet::QuilletIcon());
    std::string settingsDir = quillet::bench::TempDirectory();
    quillet::MainWindowOptions o;
    o.settingsPath = settingsDir + "quillet.ini";
    o.libraryFile = settingsDir + "library.idx";
    quillet::MainWindow w(o);
    quillet::bench::FirstPaint painted(&w.Document().View(), [&] { std::filesystem::remove_all(settingsDir); });
    w.Start(request);
    return app.exec();
}
