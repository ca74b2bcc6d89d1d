#include <QApplication>

#include "app/dialogs.h"
#include "app/main_window.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName("Quillet");
    QApplication::setOrganizationName("Quillet");
    QApplication::setWindowIcon(quillet::QuilletIcon());
    quillet::MainWindow w;
    w.Form_Load();
    w.show();
    return app.exec();
}
