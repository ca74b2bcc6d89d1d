// SPDX-License-Identifier: GPL-3.0-or-later
#include <QApplication>
#include <cstdio>
#include <string>
#include <vector>

#include "app/command_line.h"
#include "app/dialogs.h"
#include "app/icons/icon_style.h"
#include "app/main_window.h"
#include "app/pages/library_page.h"
#include "core/info_path.h"

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    quillet::StartRequest request = quillet::ParseArguments(
        args, [](const std::string& p) { return quillet::IsRegularFile(p); });
    // Help and version need no window, nor a display.
    if (request.kind == quillet::StartRequest::Kind::Help) {
        std::fputs(quillet::kUsage, stdout);
        return 0;
    }
    if (request.kind == quillet::StartRequest::Kind::Version) {
        std::fputs(quillet::VersionText().c_str(), stdout);
        return 0;
    }
    quillet::MainWindow::ReadAheadFor(request);
    QApplication app(argc, argv);
    QApplication::setApplicationName("Quillet");
    QApplication::setOrganizationName("Quillet");
    QApplication::setWindowIcon(quillet::QuilletIcon());
    QApplication::setStyle(new quillet::IconStyle);
    quillet::MainWindow w;
    w.Start(request);
    return app.exec();
}
