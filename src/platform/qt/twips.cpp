// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/qt/twips.h"

#include <QFontMetricsF>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <algorithm>

namespace quillet {

namespace {

// Converts between twips and screen pixels and places widgets by the result. Each conversion goes
// through Dpi, which multiplies the primary screen's logical DPI by FontScale, so a larger
// application font enlarges the layout with it. At 96 DPI and scale 1, 1440 twips are 96 pixels.
constexpr double kDesignPoints = 10;

double Dpi(bool x) {
    QScreen* s = QGuiApplication::primaryScreen();
    double dpi = s ? (x ? s->logicalDotsPerInchX() : s->logicalDotsPerInchY()) : 96.0;
    return (dpi > 0 ? dpi : 96.0) * FontScale();
}

}  // namespace

double FontScale() {
    // Font metrics need the application object; until it exists the answer is 1 and nothing is
    // cached.
    if (!qGuiApp) return 1;
    // Measured again only when the application's font changes.
    static QFont measured;
    static double scale = 0;
    const QFont font = QGuiApplication::font();
    // A scale of 0 means nothing has been measured yet, since a measured one is at least 1.
    if (scale == 0 || font != measured) {
        QFont design = font;
        design.setPointSizeF(kDesignPoints);
        const double designHeight = QFontMetricsF(design).height();
        scale = designHeight > 0 ? std::max(1.0, QFontMetricsF(font).height() / designHeight) : 1;
        measured = font;
    }
    return scale;
}

int ToPixelsX(int twips) {
    // The cast cuts toward zero, so half a pixel is added away from zero first: at 96 DPI, 100
    // twips are 6.67 and give 7, and -100 give -7.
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
    // A push button is at least as wide as its caption needs in the font it has.
    if (auto* b = qobject_cast<QPushButton*>(w); b && !b->text().isEmpty())
        b->resize(std::max(b->width(), b->sizeHint().width()), b->height());
}

void PlaceLabelInTwips(QLabel* w, int left, int top, int width, int height) {
    PlaceInTwips(w, left, top, width, height);
    QSize hint = w->sizeHint();
    w->resize(std::max(w->width(), hint.width()), std::max(w->height(), hint.height()));
}

}  // namespace quillet
