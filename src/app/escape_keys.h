// SPDX-License-Identifier: GPL-3.0-or-later
// Escape as a reader means it: out of the menus altogether, the keys back with the page
// they came from; on the Contents, Index, Find and Library pages, back to the document.
#pragma once

#include <QObject>

class QMenuBar;

namespace quillet {

class MainWindow;

class EscapeKeys : public QObject {
    Q_OBJECT
  public:
    EscapeKeys(MainWindow& window, QMenuBar& menus);
    ~EscapeKeys() override;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    MainWindow& w_;
    QMenuBar& menus_;
};

}  // namespace quillet
