// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/translations.h"

#include <QCoreApplication>
#include <QDir>
#include <QLibraryInfo>
#include <QTranslator>

namespace quillet {

// Picks the translation files and installs them. Folders are tried in order and the first that
// loads wins. Both translators are children of the application, so they live as long as it does.
QStringList TranslationFolders() {
    return {QDir::cleanPath(QCoreApplication::applicationDirPath() + "/" +
                            QUILLET_TRANSLATIONS_FROM_BIN),
            QStringLiteral(QUILLET_TRANSLATIONS_DIR)};
}

bool LoadTranslations(QCoreApplication& app, const QLocale& locale, const QStringList& folders) {
    auto* qt = new QTranslator(&app);
    if (qt->load(locale, "qtbase", "_", QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QCoreApplication::installTranslator(qt);
    auto* own = new QTranslator(&app);
    for (const QString& folder : folders) {
        if (own->load(locale, "quillet", "_", folder)) {
            QCoreApplication::installTranslator(own);
            return true;
        }
    }
    // Not installed in any pass of the loop, so it can go; Qt's own stays if it loaded.
    delete own;
    return false;
}

}  // namespace quillet
