// SPDX-License-Identifier: GPL-3.0-or-later
// Geometry in twips (1/1440 inch), converted at the screen's logical DPI in one place.
// The twips are the sizes at the design font: a larger window font scales them with it.
#pragma once

#include <QRect>

class QLabel;
class QWidget;

namespace quillet {

// How much larger the application's font is than the design font (a 10 point font of
// its family), by their line heights; 1 for the design font and smaller ones.
double FontScale();

int ToPixelsX(int twips);
int ToPixelsY(int twips);
int ToTwipsX(int pixels);
int ToTwipsY(int pixels);

// Places a widget in its parent, all in twips (negative sizes count as 0).
void PlaceInTwips(QWidget* w, int left, int top, int width, int height);
// The same for a label, which grows to its text: the platform's fonts may be wider than
// the ones its design size was made for.
void PlaceLabelInTwips(QLabel* w, int left, int top, int width, int height);

}  // namespace quillet
