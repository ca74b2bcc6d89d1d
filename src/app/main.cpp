// SPDX-License-Identifier: GPL-3.0-or-later
#include <QApplication>
#include <QDir>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "app/command_line.h"
#include "app/dialogs.h"
#include "app/icons/icon_style.h"
#include "app/main_window.h"
#include "app/pages/library_page.h"
#include "app/translations.h"
#include "app/window_server.h"
#include "core/info_path.h"

namespace {
// Whether Qt's platform has a display to open: X11 and Wayland need theirs named, the
// others (offscreen, ...) need none.
bool DisplayGiven() {
    auto set = [](const char* name) {
        const char* v = std::getenv(name);
        return v && *v;
    };
    const char* platform = std::getenv("QT_QPA_PLATFORM");
    std::string p = platform ? platform : "";
    if (p.rfind("xcb", 0) == 0) return set("DISPLAY");
    if (p.rfind("wayland", 0) == 0) return set("WAYLAND_DISPLAY");
    if (!p.empty()) return true;
    return set("DISPLAY") || set("WAYLAND_DISPLAY");
}
}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    // --new-window: a window of its own, whatever window is running.
    auto own = std::find(args.begin(), args.end(), std::string("--new-window"));
    const bool newWindow = own != args.end();
    if (newWindow) args.erase(own);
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
    // Without a display Qt would abort: a bad argument is told on standard error instead.
    if (request.kind == quillet::StartRequest::Kind::Bad && !DisplayGiven()) {
        std::fprintf(stderr, "quillet: Cannot open \"%s\".\n\n%s", request.bad.c_str(),
                     quillet::kUsage);
        return 2;
    }
    quillet::MainWindow::ReadAheadFor(request);
    QApplication app(argc, argv);
    QApplication::setApplicationName("Quillet");
    QApplication::setOrganizationName("Quillet");
    quillet::LoadTranslations(app);
    QApplication::setWindowIcon(quillet::QuilletIcon());
    QApplication::setStyle(new quillet::IconStyle);
    // One window per user: a running one takes the arguments, and this process is done.
    std::unique_ptr<quillet::WindowServer> server;
    bool owner = false;
    if (!newWindow) {
        QByteArray cwd = QDir::currentPath().toLocal8Bit();
        quillet::HandOver handOver{std::string(cwd.constData(), static_cast<size_t>(cwd.size())),
                                   args};
        if (quillet::HandToRunningWindow(handOver)) return 0;
        server = std::make_unique<quillet::WindowServer>(nullptr);
        owner = server->Listen();
    }
    quillet::MainWindowOptions options;
    options.keepsSession = owner;
    quillet::MainWindow w(options);
    if (owner) {
        QObject::connect(server.get(), &quillet::WindowServer::handedOver, &w,
                         [&w](const quillet::HandOver& h) { w.OpenHandedOver(h); });
    }
    w.Start(request);
    return app.exec();
}
