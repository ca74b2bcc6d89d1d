// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/keys_page.h"

#include <QAction>
#include <QCoreApplication>
#include <QMenuBar>
#include <QRegularExpression>
#include <QTabWidget>
#include <vector>

#include "app/main_window.h"
#include "app/view_keys.h"

namespace quillet {

namespace {

// Rows of keys and what they do, the keys' column as wide as the widest.
QString Rows(const std::vector<std::pair<QString, QString>>& rows) {
    int width = 0;
    for (const auto& r : rows) width = std::max(width, static_cast<int>(r.first.size()));
    QString out;
    for (const auto& r : rows) out += "  " + r.first.leftJustified(width + 3) + r.second + "\n";
    return out;
}

QString Mnemonic(const QString& caption) {
    QKeySequence k = QKeySequence::mnemonic(caption);
    return k.isEmpty() ? QString() : k.toString(QKeySequence::PortableText);
}

}  // namespace

QString CommandTitle(const QString& caption) {
    QString t = caption;
    t.remove(QRegularExpression("&(?=[^&])"));
    t.replace("&&", "&");
    if (t.endsWith(" ...")) t.chop(4);
    return t;
}

QString KeysPageText(const MainWindow& w) {
    // The view's keys: those doing the same thing share a row, in the table's order.
    std::vector<std::pair<QString, QString>> view;
    std::vector<std::pair<ViewAction, Command>> seen;
    for (const ViewKey& k : ViewKeys()) {
        std::pair<ViewAction, Command> what{k.action, k.command};
        auto at = std::find(seen.begin(), seen.end(), what);
        if (at == seen.end()) {
            seen.push_back(what);
            QString text = k.what;
            if (text.isEmpty()) text = CommandTitle(w.Action(k.command)->text());
            view.emplace_back(k.shown, text);
            continue;
        }
        QString& keys = view[static_cast<size_t>(at - seen.begin())].first;
        if (!keys.split(", ").contains(k.shown)) keys += ", " + k.shown;
    }
    // The window's commands by their shortcuts, in the order of the commands.
    std::vector<std::pair<QString, QString>> window;
    for (size_t i = 0; i < kCommandCount; ++i) {
        const QAction* a = w.Action(static_cast<Command>(i));
        if (!a || a->shortcuts().isEmpty()) continue;
        QStringList keys;
        for (const QKeySequence& k : a->shortcuts()) {
            // Qt names Shift+Tab "Backtab" when Shift is held.
            QString text = k.toString(QKeySequence::PortableText).replace("Backtab", "Tab");
            if (!keys.contains(text)) keys << text;
        }
        window.emplace_back(keys.join(", "), CommandTitle(a->text()));
    }
    // The menus, and the page tabs whose access keys no menu takes.
    std::vector<std::pair<QString, QString>> menus;
    QStringList menuKeys;
    for (const QAction* m : w.menuBar()->actions()) {
        if (!m->isVisible() || !m->menu()) continue;
        QString key = Mnemonic(m->text());
        if (key.isEmpty()) continue;
        menuKeys << key;
        menus.emplace_back(key, QCoreApplication::translate("quillet::KeysPage", "the %1 menu")
                                    .arg(CommandTitle(m->text())));
    }
    if (const auto* pages = w.findChild<const QTabWidget*>("TabBar")) {
        for (int i = 0; i < pages->count(); ++i) {
            QString key = Mnemonic(pages->tabText(i));
            if (key.isEmpty() || menuKeys.contains(key)) continue;
            menus.emplace_back(key, QCoreApplication::translate("quillet::KeysPage", "the %1 page")
                                        .arg(CommandTitle(pages->tabText(i))));
        }
    }
    std::vector<std::pair<QString, QString>> questions = {
        {"Tab", QCoreApplication::translate(
                    "quillet::KeysPage", "complete as far as the choices agree; again, list them")},
        {"Up, Down", QCoreApplication::translate("quillet::KeysPage", "move in the list")},
        {"Enter",
         QCoreApplication::translate("quillet::KeysPage", "take the answer or the row chosen")},
        {"Escape", QCoreApplication::translate("quillet::KeysPage", "cancel")},
    };
    std::vector<std::pair<QString, QString>> isearch = {
        {QCoreApplication::translate("quillet::KeysPage", "a character"),
         QCoreApplication::translate("quillet::KeysPage",
                                     "added to the text; the first match of it from there")},
        {"Ctrl+S, Ctrl+R",
         QCoreApplication::translate("quillet::KeysPage",
                                     "the next / previous match (at once: the last search again)")},
        {"Backspace", QCoreApplication::translate("quillet::KeysPage", "the last key taken back")},
        {"Enter", QCoreApplication::translate("quillet::KeysPage", "stay at the match")},
        {"Escape, Ctrl+G",
         QCoreApplication::translate("quillet::KeysPage", "back to where the search began")},
    };
    return QCoreApplication::translate("quillet::KeysPage", "Keys of the document view") + "\n\n" +
           Rows(view) + "\n" +
           QCoreApplication::translate("quillet::KeysPage", "Keys of the window") + "\n\n" +
           Rows(window) + "\n" +
           QCoreApplication::translate("quillet::KeysPage", "Menus and pages") + "\n\n" +
           Rows(menus) + "\n" +
           QCoreApplication::translate("quillet::KeysPage",
                                       "In a question (g, m, f, i, s, /, S, Alt+X)") +
           "\n\n" + Rows(questions) + "\n" +
           QCoreApplication::translate("quillet::KeysPage",
                                       "In an incremental search (Ctrl+S, Ctrl+R)") +
           "\n\n" + Rows(isearch) + "\n" +
           QCoreApplication::translate(
               "quillet::KeysPage",
               "Escape in a menu, or on the Contents, Index, Find or Library page, goes back to "
               "the document.") +
           "\n";
}

}  // namespace quillet
