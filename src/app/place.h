// SPDX-License-Identifier: GPL-3.0-or-later
// Placing widgets at the boxes of the layout, in twips.
#pragma once

#include <QLabel>

#include "app/layout.h"
#include "platform/qt/twips.h"

namespace quillet {

inline void Place(QWidget* w, const Box& b) { PlaceInTwips(w, b.left, b.top, b.width, b.height); }
inline void PlaceLabel(QLabel* w, const Box& b) {
    PlaceLabelInTwips(w, b.left, b.top, b.width, b.height);
}

}  // namespace quillet
