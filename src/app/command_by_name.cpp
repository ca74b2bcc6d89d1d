// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/command_by_name.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>

#include "app/keys_page.h"

namespace quillet {

namespace {

// Gathers the commands by caption and finds one by name. The menus go in before the window's other
// actions, and Add keeps the first of two captions that differ only in case, so a menu's command
// wins. Separators, submenus, hidden actions and empty captions are left out.
void Add(std::vector<NamedCommand>& out, QAction* a) {
    if (!a || a->isSeparator() || a->menu() || !a->isVisible()) return;
    QString name = CommandTitle(a->text()).trimmed();
    if (name.isEmpty()) return;
    for (const NamedCommand& c : out) {
        if (c.name.compare(name, Qt::CaseInsensitive) == 0) return;
    }
    out.push_back({name, a});
}

}  // namespace

std::vector<NamedCommand> NamedCommands(const QMenuBar& menus,
                                        const std::vector<QAction*>& others) {
    std::vector<NamedCommand> out;
    QList<QAction*> hidden;  // the items of a menu that is never shown stay out
    for (QAction* m : menus.actions()) {
        if (!m->menu()) continue;
        if (!m->isVisible()) {
            hidden << m->menu()->actions();
            continue;
        }
        for (QAction* a : m->menu()->actions()) Add(out, a);
    }
    for (QAction* a : others) {
        if (!hidden.contains(a)) Add(out, a);
    }
    return out;
}

QAction* CommandNamed(const std::vector<NamedCommand>& commands, const QString& name) {
    QString wanted = name.trimmed();
    for (const NamedCommand& c : commands) {
        // The same comparison as in Add, so one command at most can match: " jump to NODE " finds
        // "Jump to node".
        if (c.name.compare(wanted, Qt::CaseInsensitive) == 0) return c.action;
    }
    return nullptr;
}

}  // namespace quillet
