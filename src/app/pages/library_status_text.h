// SPDX-License-Identifier: GPL-3.0-or-later
// The Library page's status line and the library's own errors, said through the window's
// translation: the library hands them typed, the texts are composed here with tr().
#pragma once

#include <QCoreApplication>
#include <QString>

#include "library/library.h"
#include "library/result_text.h"

namespace quillet {

class LibraryStatusText {
    Q_DECLARE_TR_FUNCTIONS(quillet::LibraryStatusText)

  public:
    static QString Status(const LibraryStatusParts& parts);
    // Why the index at `path` is not updated ("" when it is writable).
    static QString Access(IndexAccess access, const QString& path);
    // What a result is, for the results' Kind column.
    static QString Kind(HitKind kind);
};

}  // namespace quillet
