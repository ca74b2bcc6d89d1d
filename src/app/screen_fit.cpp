// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/screen_fit.h"

#include <algorithm>
#include <cstdlib>

namespace quillet {

// Fits and compares window rectangles. The size is cut before the position is clamped, so a
// clamp's upper bound cannot fall below its lower: x 1800, width 400 in an area from 0 to 1920
// moves to 1520.
QRect WhollyWithin(const QRect& outer, const QRect& area) {
    // An empty area offers nothing to fit into.
    if (area.isEmpty()) return outer;
    int w = std::min(outer.width(), area.width());
    int h = std::min(outer.height(), area.height());
    int x = std::clamp(outer.x(), area.x(), area.x() + area.width() - w);
    int y = std::clamp(outer.y(), area.y(), area.y() + area.height() - h);
    return QRect(x, y, w, h);
}

bool AboutTheSame(const QRect& a, const QRect& b) {
    // Allowed on each of the four values separately.
    const int slack = 2;
    return std::abs(a.x() - b.x()) <= slack && std::abs(a.y() - b.y()) <= slack &&
           std::abs(a.width() - b.width()) <= slack && std::abs(a.height() - b.height()) <= slack;
}

}  // namespace quillet
