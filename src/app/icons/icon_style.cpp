// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/icons/icon_style.h"

#include "app/icons/painted_icons.h"

namespace quillet {

// Answers the style's requests for the two toolbar extension buttons with painted chevrons; any
// other icon comes from the proxied style, with the option and widget passed on.
QIcon IconStyle::standardIcon(StandardPixmap icon, const QStyleOption* option,
                              const QWidget* widget) const {
    switch (icon) {
        case SP_ToolBarHorizontalExtensionButton:
            return PaintedIcon(IconShape::MoreAcross);
        case SP_ToolBarVerticalExtensionButton:
            return PaintedIcon(IconShape::MoreDown);
        default:
            return QProxyStyle::standardIcon(icon, option, widget);
    }
}

}  // namespace quillet
