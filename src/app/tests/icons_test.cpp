// SPDX-License-Identifier: GPL-3.0-or-later
// The window's painted icons: each shape leaves ink at the sizes bars ask for, greyed
// when disabled, and the style hands them out for the buttons of crowded bars.
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QPainter>

#include "app/icons/icon_style.h"
#include "app/icons/painted_icons.h"
#include "app_fixture.h"

namespace quillet {
namespace {

// How many pixels of the icon at this size are not transparent.
int Inked(const QIcon& icon, int side, QIcon::Mode mode = QIcon::Normal) {
    QImage image =
        icon.pixmap(QSize(side, side), mode).toImage().convertToFormat(QImage::Format_ARGB32);
    int inked = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) inked += qAlpha(image.pixel(x, y)) > 0;
    }
    return inked;
}

TEST(PaintedIcons, EveryShapeDrawsAtEverySize) {
    testing::App();  // a QApplication for the painter
    for (IconShape shape :
         {IconShape::Back, IconShape::Forward, IconShape::Home, IconShape::Previous,
          IconShape::Next, IconShape::Up, IconShape::File, IconShape::Folder, IconShape::Node,
          IconShape::MoreAcross, IconShape::MoreDown}) {
        QIcon icon = PaintedIcon(shape);
        for (int side : {12, 16, 24, 48}) {
            int inked = Inked(icon, side);
            EXPECT_GT(inked, side * side / 20) << static_cast<int>(shape) << " at " << side;
            EXPECT_LT(inked, side * side) << static_cast<int>(shape) << " at " << side;
        }
        EXPECT_NE(icon.pixmap(24, QIcon::Disabled).toImage(),
                  icon.pixmap(24, QIcon::Normal).toImage());
    }
}

TEST(PaintedIcons, TheStyleGivesThemForCrowdedBars) {
    testing::App();
    IconStyle style;
    for (auto sp :
         {QStyle::SP_ToolBarHorizontalExtensionButton, QStyle::SP_ToolBarVerticalExtensionButton}) {
        QIcon icon = style.standardIcon(sp);
        EXPECT_EQ(
            icon.pixmap(16).toImage(),
            PaintedIcon(sp == QStyle::SP_ToolBarHorizontalExtensionButton ? IconShape::MoreAcross
                                                                          : IconShape::MoreDown)
                .pixmap(16)
                .toImage());
    }
    // Everything else is the platform style's own.
    EXPECT_FALSE(style.standardIcon(QStyle::SP_DialogOkButton).isNull());
}

}  // namespace
}  // namespace quillet
