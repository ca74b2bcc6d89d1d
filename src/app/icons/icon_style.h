// SPDX-License-Identifier: GPL-3.0-or-later
// The platform's style with the window's own painted icons in place of the images the
// style would decode for the buttons of bars too narrow for their items. A menu bar
// makes such a button as soon as it is made, and the style's images for it cost more
// than drawing the whole menu bar.
#pragma once

#include <QProxyStyle>

namespace quillet {

class IconStyle : public QProxyStyle {
  public:
    IconStyle() = default;
    QIcon standardIcon(StandardPixmap icon, const QStyleOption* option = nullptr,
                       const QWidget* widget = nullptr) const override;
};

}  // namespace quillet
