// A whole start of Quillet's window, ended when the node's text is first painted:
//     gui_start FILE NODE
// The window is made as the program makes it, with its settings in a fresh folder.
#include <QApplication>
#include <filesystem>

#include "app/dialogs.h"
#include "app/main_window.h"
#include "app/pages/document_page.h"
#include "bench_documents.h"
#include "core/node_jump.h"
#include "first_paint.h"
#include "platform/qt/rich_text_view.h"

int main(int argc, char** argv) {
    if (argc != 3) return 2;
    QApplication app(argc, argv);
    std::string settingsDir = quillet::bench::TempDirectory();
    quillet::MainWindowOptions o;
    o.settingsPath = settingsDir + "quillet.ini";
    int status = 0;
    {
        quillet::MainWindow w(o);
        w.Form_Load();
        quillet::bench::FirstPaint painted(&w.Document().View());
        std::filesystem::path file = std::filesystem::absolute(argv[1]);
        w.engine().doc->CurDir = file.parent_path().string() + "/";
        quillet::GoToNode(w.engine(), "(" + file.filename().string() + ")" + argv[2], true);
        w.show();
        status = app.exec();
    }
    std::filesystem::remove_all(settingsDir);
    return status;
}
