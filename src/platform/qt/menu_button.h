// SPDX-License-Identifier: GPL-3.0-or-later
// A tool button that opens its menu at once and keeps room for the menu's arrow beside
// its caption: a plain QToolButton draws the arrow over the caption's last letters.
#pragma once

#include <QToolButton>

namespace quillet {

class MenuButton : public QToolButton {
  public:
    explicit MenuButton(QWidget* parent = nullptr);
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    int ArrowRoom() const;
};

}  // namespace quillet
