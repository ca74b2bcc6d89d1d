// SPDX-License-Identifier: GPL-3.0-or-later
// Ends the program once a text view has painted for the first time: the moment a reader
// sees the text, used to time a whole start of the program. The process ends there, so
// that neither side's teardown is timed; `atEnd` cleans up what the run made.
#pragma once

#include <unistd.h>

#include <QApplication>
#include <QEvent>
#include <QTextEdit>
#include <QTimer>
#include <cstdio>
#include <functional>

namespace quillet::bench {

class FirstPaint : public QObject {
  public:
    explicit FirstPaint(QTextEdit* view, std::function<void()> atEnd = {})
        : view_(view), atEnd_(std::move(atEnd)) {
        view->viewport()->installEventFilter(this);
    }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (!done_ && watched == view_->viewport() && event->type() == QEvent::Paint &&
            !view_->document()->isEmpty()) {
            done_ = true;
            // After this paint has been handled and flushed.
            QTimer::singleShot(0, qApp, [this] {
                if (atEnd_) atEnd_();
                std::fflush(nullptr);
                _exit(0);
            });
        }
        return false;
    }

  private:
    QTextEdit* view_;
    std::function<void()> atEnd_;
    bool done_ = false;
};

}  // namespace quillet::bench
