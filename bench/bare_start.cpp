// The floor for a start: a bare QTextEdit window showing a text file, ended when the
// text is first painted.    bare_start TEXTFILE
#include <QApplication>
#include <QFile>
#include <QTextEdit>

#include "first_paint.h"

int main(int argc, char** argv) {
    if (argc != 2) return 2;
    QApplication app(argc, argv);
    QFile f(QString::fromLocal8Bit(argv[1]));
    if (!f.open(QIODevice::ReadOnly)) return 1;
    QTextEdit view;
    view.setReadOnly(true);
    view.setLineWrapMode(QTextEdit::NoWrap);
    view.setPlainText(QString::fromUtf8(f.readAll()));
    quillet::bench::FirstPaint painted(&view);
    view.resize(640, 480);
    view.show();
    return app.exec();
}
