// SPDX-License-Identifier: GPL-3.0-or-later
// A frame inside a scroll area's edge while it has the keyboard focus, the way the
// document view shows its focus. The desktop's style marks a list's focus only on its
// current item, so an empty list, or one with no current item, looks the same with the
// focus as without; a read-only text box draws no caret and so shows nothing.
#pragma once

class QAbstractScrollArea;
class QPainter;
class QPalette;
class QRect;

namespace quillet {

// Gives `area` the focus frame: drawn over its viewport, in the theme's focus colour,
// shown while `area` has the focus and hidden as soon as it loses it.
void ShowFocusFrame(QAbstractScrollArea* area);

// Draws the 2-pixel focus frame inside `rect` in the focus colour of `palette`.
void PaintFocusFrame(QPainter& painter, const QRect& rect, const QPalette& palette);

}  // namespace quillet
