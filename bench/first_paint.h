// Ends the event loop once a text view has painted for the first time: the moment a
// reader sees the text, used to time a whole start of the program.
#pragma once

#include <QApplication>
#include <QEvent>
#include <QTextEdit>
#include <QTimer>
#include <cstdlib>
#include <unistd.h>

namespace quillet::bench {

class FirstPaint : public QObject {
public:
    explicit FirstPaint(QTextEdit* view) : view_(view) { view->viewport()->installEventFilter(this); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (!done_ && watched == view_->viewport() && event->type() == QEvent::Paint &&
            !view_->document()->isEmpty()) {
            done_ = true;
            QTimer::singleShot(0, qApp, [] { if (getenv("QUILLET_EXIT_AT_PAINT")) _exit(0); QApplication::quit(); });
        }
        return false;
    }

private:
    QTextEdit* view_;
    bool done_ = false;
};

}  // namespace quillet::bench
