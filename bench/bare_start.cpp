// SPDX-License-Identifier: GPL-3.0-or-later
// The floor for a start: a bare QTextEdit window showing a text file, ended when the
// text is first painted.    bare_start TEXTFILE [WIDTH HEIGHT]
// The size should be that of the window it is compared with: filling and painting more
// pixels costs more.
#include <QApplication>
#include <QFile>
#include <QTextEdit>
#include <cstdlib>

#include "first_paint.h"

int main(int argc, char** argv) {
    if (argc != 2 && argc != 4) return 2;
    QApplication app(argc, argv);
    QFile f(QString::fromLocal8Bit(argv[1]));
    if (!f.open(QIODevice::ReadOnly)) return 1;
    QTextEdit view;
    view.setReadOnly(true);
    view.setLineWrapMode(QTextEdit::NoWrap);
    view.setPlainText(QString::fromUtf8(f.readAll()));
    quillet::bench::FirstPaint painted(&view);
    view.resize(argc == 4 ? std::atoi(argv[2]) : 640, argc == 4 ? std::atoi(argv[3]) : 480);
    view.show();
    return app.exec();
}
