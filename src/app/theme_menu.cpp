// SPDX-License-Identifier: GPL-3.0-or-later
// View > Theme: the window's colours, Light, Dark or the desktop's, kept as
// `[display] theme`.
#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QMenu>

#include "app/main_window.h"

namespace quillet {

void MainWindow::BuildThemeMenu(QMenu* view) {
    QMenu* menu = view->addMenu(tr("&Theme"));
    menu->setObjectName("mnuTheme");
    auto* group = new QActionGroup(this);
    const struct {
        Command command;
        const char* caption;
        ThemeName name;
    } choices[] = {
        {Command::ThemeLight, QT_TR_NOOP("&Light"), ThemeName::Light},
        {Command::ThemeDark, QT_TR_NOOP("&Dark"), ThemeName::Dark},
        {Command::ThemeDesktop, QT_TR_NOOP("Follow the &Desktop"), ThemeName::Desktop},
    };
    for (const auto& c : choices) {
        QAction* a = AddAction(menu, c.command, tr(c.caption));
        a->setCheckable(true);
        group->addAction(a);
        ThemeName name = c.name;
        connect(a, &QAction::triggered, this, [this, name] { SetTheme(name); });
    }
    SetTheme(ThemeName::Desktop, false);
}

void MainWindow::SetTheme(ThemeName name, bool store) {
    theme_ = name;
    const Command checked = name == ThemeName::Light  ? Command::ThemeLight
                            : name == ThemeName::Dark ? Command::ThemeDark
                                                      : Command::ThemeDesktop;
    actions_[CommandIndex(checked)]->setChecked(true);
    if (store) SetValue(settings_, "display", "theme", ThemeKey(name));
    // The whole application: the pages, the dialogs, the message boxes and the painted
    // icons take the palette; the document views draw their links and marks from it.
    QPalette palette = ThemePalette(name, desktopPalette_);
    if (palette != QGuiApplication::palette()) QApplication::setPalette(palette);
}

}  // namespace quillet
