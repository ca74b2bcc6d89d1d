// Geometry in twips (1/1440 inch), converted at the screen's logical DPI in one place.
#pragma once

#include <QRect>

namespace quillet {

int TwipsPerPixelX();
int TwipsPerPixelY();
int ToPixelsX(int twips);
int ToPixelsY(int twips);
int ToTwipsX(int pixels);
int ToTwipsY(int pixels);

}  // namespace quillet
