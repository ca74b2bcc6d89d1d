// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/qt/focus_frame.h"

#include <QAbstractScrollArea>
#include <QEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPen>

#include "platform/qt/theme.h"

namespace quillet {

namespace {

// A see-through widget over the viewport that draws only the frame. It is a sibling of
// the viewport rather than drawn into it, so the viewport's scrolling, which moves what
// it has drawn, never carries a piece of the frame into the content.
class FocusFrame : public QWidget {
  public:
    explicit FocusFrame(QAbstractScrollArea* area) : QWidget(area), area_(area) {
        setObjectName("focusFrame");
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setFocusPolicy(Qt::NoFocus);
        hide();
        area->installEventFilter(this);
        area->viewport()->installEventFilter(this);
    }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        switch (event->type()) {
            case QEvent::FocusIn:
            case QEvent::FocusOut:
            case QEvent::Resize:
            case QEvent::Move:
            case QEvent::Show:
                // A viewport replaced by setViewport is not watched; the area's own
                // events still place the frame over the one it has.
                Follow();
                break;
            default:
                break;
        }
        return QWidget::eventFilter(watched, event);
    }
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        PaintFocusFrame(p, rect(), area_->palette());
    }

  private:
    void Follow() {
        const bool focused = area_->hasFocus();
        if (focused) {
            setGeometry(area_->viewport()->geometry());
            raise();
        }
        setVisible(focused);
        if (focused) update();
    }
    QAbstractScrollArea* area_;
};

}  // namespace

void ShowFocusFrame(QAbstractScrollArea* area) { new FocusFrame(area); }

void PaintFocusFrame(QPainter& painter, const QRect& rect, const QPalette& palette) {
    painter.setPen(QPen(ColorsFor(palette).focus, 2));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(QRectF(rect).adjusted(1, 1, -1, -1));
}

}  // namespace quillet
