// SPDX-License-Identifier: GPL-3.0-or-later
// The reader's language in the window: Quillet's own translation, where one is installed
// for the locale's languages, and Qt's for the texts of its standard dialogs.
#pragma once

#include <QLocale>
#include <QString>
#include <QStringList>

class QCoreApplication;

namespace quillet {

// The folders a translation is looked for in, first to last: the one an install puts
// beside the program (share/quillet/translations next to bin/), then the one of the
// prefix it was built for.
QStringList TranslationFolders();

// Installs, for the application's lifetime, the first "quillet_LANG.qm" that fits
// `locale`'s languages from `folders`, and Qt's own translation for them. False when
// Quillet has none for them (the window speaks English).
bool LoadTranslations(QCoreApplication& app, const QLocale& locale = QLocale(),
                      const QStringList& folders = TranslationFolders());

}  // namespace quillet
