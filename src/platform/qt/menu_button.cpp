// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/qt/menu_button.h"

#include <QStyleOptionToolButton>
#include <QStylePainter>

namespace quillet {

MenuButton::MenuButton(QWidget* parent) : QToolButton(parent) {
    setPopupMode(QToolButton::InstantPopup);
    setToolButtonStyle(Qt::ToolButtonTextOnly);
}

int MenuButton::ArrowRoom() const {
    return style()->pixelMetric(QStyle::PM_MenuButtonIndicator, nullptr, this);
}

QSize MenuButton::sizeHint() const {
    QSize size = QToolButton::sizeHint();
    size.rwidth() += ArrowRoom();
    return size;
}

// Narrower, the caption would be cut again.
QSize MenuButton::minimumSizeHint() const { return sizeHint(); }

void MenuButton::paintEvent(QPaintEvent*) {
    QStylePainter p(this);
    QStyleOptionToolButton button;
    initStyleOption(&button);
    // The frame and the arrow as the style draws them, then the caption centred in the
    // room left of the arrow.
    QStyleOptionToolButton caption = button;
    button.text.clear();
    p.drawComplexControl(QStyle::CC_ToolButton, button);
    const int frame = style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &caption, this);
    caption.rect = rect().adjusted(frame, frame, -frame - ArrowRoom(), -frame);
    p.drawControl(QStyle::CE_ToolButtonLabel, caption);
}

}  // namespace quillet
