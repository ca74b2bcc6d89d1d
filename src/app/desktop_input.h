// SPDX-License-Identifier: GPL-3.0-or-later
// The desktop's ways into a window besides its menus and keys: a file dropped anywhere
// on the window opens, and the mouse's back and forward buttons go Back and Forward.
#pragma once

#include <QObject>
#include <functional>
#include <string>

class QMimeData;
class QWidget;

namespace quillet {

class DesktopInput : public QObject {
    Q_OBJECT
  public:
    struct Hands {
        std::function<void(const std::string&)> open;  // a dropped file's path
        std::function<void()> back, forward;
    };
    // Watches every widget of `window` (the document view takes the mouse's presses and
    // would otherwise refuse drops as a read-only text does).
    DesktopInput(QWidget* window, Hands hands);
    ~DesktopInput() override;

    // The file a drag carries that the window takes: the first local file (a link to one
    // counts as the file it names), or "" for none.
    static std::string DroppedFile(const QMimeData* data);

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    QWidget* window_;
    Hands hands_;
};

}  // namespace quillet
