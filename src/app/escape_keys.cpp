// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/escape_keys.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QTimer>

#include "app/main_window.h"

namespace quillet {

EscapeKeys::EscapeKeys(MainWindow& window, QMenuBar& menus)
    : QObject(&window), w_(window), menus_(menus) {
    qApp->installEventFilter(this);
}

EscapeKeys::~EscapeKeys() { qApp->removeEventFilter(this); }

bool EscapeKeys::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyPress) return false;
    auto* k = static_cast<QKeyEvent*>(event);
    if (k->key() != Qt::Key_Escape || k->modifiers() != Qt::NoModifier) return false;
    auto* widget = qobject_cast<QWidget*>(watched);
    if (!widget) return false;
    if (auto* menu = qobject_cast<QMenu*>(widget)) {
        // A menu of the menu bar closes as usual, and then the bar lets go too: Qt would
        // keep it in its keyboard mode, where reading keys go nowhere.
        if (!menus_.actions().contains(menu->menuAction())) return false;
        QPointer<QMenuBar> bar(&menus_);
        QTimer::singleShot(0, this, [bar] {
            if (!bar || QApplication::activePopupWidget() || QApplication::focusWidget() != bar)
                return;
            QKeyEvent leave(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
            QApplication::sendEvent(bar, &leave);
        });
        return false;
    }
    // Pages 3 to 6 hand the keys back to the document; a list or popup of theirs that is
    // open closes first, as its own Escape does.
    if (widget->window() != &w_ || QApplication::activePopupWidget()) return false;
    int tab = w_.SelectedTab();
    if (tab < 3 || tab > 6) return false;
    w_.Run(Command::Page1);
    return true;
}

}  // namespace quillet
