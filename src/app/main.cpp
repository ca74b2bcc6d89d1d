#include <QApplication>

#include "app/dialogs.h"
#include "app/main_window.h"
#include "app/pages/library_page.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName("Quillet");
    QApplication::setOrganizationName("Quillet");
    QApplication::setWindowIcon(quillet::QuilletIcon());
    quillet::MainWindow w;
    w.Form_Load();
    w.show();
    w.LibraryTab().StartIndexing();  // manuals installed or removed since the last run
    return app.exec();
}
