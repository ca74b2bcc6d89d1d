// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/qt/twips.h"

#include <QGuiApplication>
#include <QLabel>
#include <QScreen>

namespace quillet {

namespace {
double Dpi(bool x) {
    QScreen* s = QGuiApplication::primaryScreen();
    double dpi = s ? (x ? s->logicalDotsPerInchX() : s->logicalDotsPerInchY()) : 96.0;
    return dpi > 0 ? dpi : 96.0;
}
}  // namespace

int ToPixelsX(int twips) {
    return static_cast<int>(twips * Dpi(true) / 1440.0 + (twips >= 0 ? 0.5 : -0.5));
}
int ToPixelsY(int twips) {
    return static_cast<int>(twips * Dpi(false) / 1440.0 + (twips >= 0 ? 0.5 : -0.5));
}
int ToTwipsX(int pixels) {
    return static_cast<int>(pixels * 1440.0 / Dpi(true) + (pixels >= 0 ? 0.5 : -0.5));
}
int ToTwipsY(int pixels) {
    return static_cast<int>(pixels * 1440.0 / Dpi(false) + (pixels >= 0 ? 0.5 : -0.5));
}

void PlaceInTwips(QWidget* w, int left, int top, int width, int height) {
    w->setGeometry(ToPixelsX(left), ToPixelsY(top), std::max(0, ToPixelsX(width)),
                   std::max(0, ToPixelsY(height)));
}

void PlaceLabelInTwips(QLabel* w, int left, int top, int width, int height) {
    PlaceInTwips(w, left, top, width, height);
    QSize hint = w->sizeHint();
    w->resize(std::max(w->width(), hint.width()), std::max(w->height(), hint.height()));
}

}  // namespace quillet
