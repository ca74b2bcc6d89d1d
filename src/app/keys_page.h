// SPDX-License-Identifier: GPL-3.0-or-later
// The keys page (F1, ?, h): written from the view's key table and the window's commands
// as they are bound, so it lists every key as it works.
#pragma once

#include <QString>

namespace quillet {

class MainWindow;

// The name a command goes by: its menu item's caption without the access key's "&" and
// the trailing " ...".
QString CommandTitle(const QString& caption);

QString KeysPageText(const MainWindow& w);

}  // namespace quillet
