// SPDX-License-Identifier: GPL-3.0-or-later
// M-x: the window's commands by their names, as the menus and the keys page call them.
#pragma once

#include <QString>
#include <vector>

class QAction;
class QMenuBar;

namespace quillet {

struct NamedCommand {
    QString name;  // the caption without "&" and " ..." ("Jump to node")
    QAction* action = nullptr;
};

// Every command of the menus shown (their submenus' lists left out), then the window's
// other commands that have a caption (`others`, less a hidden menu's), each name once.
std::vector<NamedCommand> NamedCommands(const QMenuBar& menus, const std::vector<QAction*>& others);
// The command of that name, without regard to case; null when none has it.
QAction* CommandNamed(const std::vector<NamedCommand>& commands, const QString& name);

}  // namespace quillet
