// SPDX-License-Identifier: GPL-3.0-or-later
// The document view's keys in one table: the view's key handling looks a key up here and
// the keys page (F1) is written from it, so the page says what every key does.
#pragma once

#include <QString>
#include <optional>
#include <vector>

#include "app/commands.h"

class QKeyEvent;

namespace quillet {

// What a key of the view does besides running a window command.
enum class ViewAction {
    RunCommand,    // the window's command `command`, as its menu item runs it
    PageForward,   // a page on; at the node's end the next node in reading order
    PageBack,      // a page back; at the top the node before
    LineDown,      // the caret a line down, the page following it
    LineUp,        // the caret a line up
    NodeStart,     // the caret at the start of the node
    NodeEnd,       // the caret at the end of the node
    NextLink,      // the next link selected
    PrevLink,      // the previous link selected
    FollowLink,    // the link selected or under the caret followed
    LinkInNewTab,  // that link opened in a new document behind this one
    MenuItem,      // the menu's item `item` (0: its last)
};

struct ViewKey {
    // A key that types a character is matched by that character ("n", "?", "<"); any
    // other by its key code and its modifiers (Shift included).
    QString text;
    int key = 0;
    int modifiers = 0;  // Qt::KeyboardModifiers
    QString shown;      // the key as the keys page writes it
    ViewAction action = ViewAction::RunCommand;
    Command command = Command::Keys;
    int item = 0;
    QString what;  // what it does, for the page; a command's own caption when empty
};

// Every key of the view, in the order the keys page lists them.
const std::vector<ViewKey>& ViewKeys();
// The entry a key press stands for, if any.
const ViewKey* FindViewKey(const QKeyEvent& event);
// The entry a typed character stands for, if any.
const ViewKey* FindTypedKey(const QString& text);

}  // namespace quillet
