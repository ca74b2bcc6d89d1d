// SPDX-License-Identifier: GPL-3.0-or-later
// Where a window stored on another screen, or at another scale, opens on this one.
#pragma once

#include <QRect>

namespace quillet {

// `outer` moved, and shrunk where it is larger, so that it lies wholly within `area`.
QRect WhollyWithin(const QRect& outer, const QRect& area);

// True when two outer rectangles are the same but for the pixel or two a window manager
// may take when it places a frame.
bool AboutTheSame(const QRect& a, const QRect& b);

}  // namespace quillet
