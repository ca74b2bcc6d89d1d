// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/pages/library_status_text.h"

#include <QStringList>

namespace quillet {

namespace {

// Without a translation Qt only puts the number into the English source ("1 manuals"):
// the singular is then written out here.
QString English1(const QString& translated, const char* source, int n, const char* one) {
    // Equality with the filled-in source shows that no translation was found: "1 manuals" becomes
    // "1 manual", while a translated text passes through. Only %n is filled in before comparing,
    // so a %1 in the source stays for the caller's arg().
    if (n == 1 && translated == QString::fromLatin1(source).replace("%n", "1"))
        return QString::fromLatin1(one);
    return translated;
}

QString Names(const std::vector<std::string>& names) {
    QStringList list;
    for (const std::string& n : names) list << QString::fromStdString(n);
    return list.join(", ");
}

}  // namespace

// Builds the line from left to right: the counts, the head that wraps them, then a clause after ";
// " for each kind of trouble whose count is above zero. So 12 manuals, 340 nodes and one skipped
// manual give "12 manuals, 340 nodes indexed; 1 manual could not be read".
QString LibraryStatusText::Status(const LibraryStatusParts& p) {
    const QString manuals =
        English1(tr("%n manuals", "", p.manuals), "%n manuals", p.manuals, "1 manual");
    const QString nodes = English1(tr("%n nodes", "", p.nodes), "%n nodes", p.nodes, "1 node");
    // Man pages are counted apart: their sections are not nodes of a manual.
    const QString counts = p.pages > 0 ? tr("%1, %2, %3")
                                             .arg(manuals, nodes,
                                                  English1(tr("%n man pages", "", p.pages),
                                                           "%n man pages", p.pages, "1 man page"))
                                       : tr("%1, %2").arg(manuals, nodes);
    QString s;
    switch (p.head) {
        case StatusHead::Waiting:
            s = tr("Another Quillet is updating the library (%1 so far)").arg(counts);
            break;
        case StatusHead::Indexing:
            // Each arg() fills the lowest marker left, so the order here must be done, total,
            // counts: "Indexing manuals: 3 of 40 (2 manuals, 57 nodes so far)".
            s = tr("Indexing manuals: %1 of %2 (%3 so far)").arg(p.done).arg(p.total).arg(counts);
            break;
        case StatusHead::Indexed:
            s = tr("%1 indexed").arg(counts);
            break;
    }
    // "a, b, c and 4 more" for the first names of `count`.
    auto named = [](const std::vector<std::string>& names, int count) {
        // The list may hold fewer names than were counted: three names of 7 leave 4 more. When it
        // holds them all, the tail is left out.
        const int more = count - static_cast<int>(names.size());
        if (more <= 0) return Names(names);
        return tr("%1 and %n more", "", more).arg(Names(names));
    };
    // Both texts go into one arg() call, here and below, because it fills the markers in a single
    // pass: a "%2" inside the text so far, say from a manual's name, is not taken for a marker, as
    // it would be by chained calls.
    if (p.skipped > 0)
        s = tr("%1; %2").arg(
            s, English1(tr("%n manuals could not be read", "", p.skipped),
                        "%n manuals could not be read", p.skipped, "1 manual could not be read"));
    // The singular must be chosen before arg() puts the names in, as English1 compares against a
    // source that still has its %1.
    if (p.unread > 0)
        s = tr("%1; %2").arg(
            s, English1(tr("%n nodes could not be read: %1", "", p.unread),
                        "%n nodes could not be read: %1", p.unread, "1 node could not be read: %1")
                   .arg(named(p.unreadNames, p.unread)));
    if (p.partial > 0)
        s = tr("%1; %2").arg(
            s, English1(tr("%n manuals indexed in part (too many nodes or sub-files): %1", "",
                           p.partial),
                        "%n manuals indexed in part (too many nodes or sub-files): %1", p.partial,
                        "1 manual indexed in part (too many nodes or sub-files): %1")
                   .arg(named(p.partialNames, p.partial)));
    return s;
}

QString LibraryStatusText::Access(IndexAccess access, const QString& path) {
    switch (access) {
        case IndexAccess::Writable:
            return QString();
        case IndexAccess::ReadOnly:
            return tr("%1 is read-only: the library is searched but cannot be updated").arg(path);
        case IndexAccess::Newer:
            return tr("%1 is the index of a newer Quillet: it is searched but not updated")
                .arg(path);
        case IndexAccess::Refused:
            return tr("%1 is not a library index of Quillet's: it is left untouched").arg(path);
    }
    // Reached only by a value outside the cases above, which then reads like a writable index.
    return QString();
}

QString LibraryStatusText::Kind(HitKind kind) {
    switch (kind) {
        case HitKind::Index:
            return tr("index entry");
        case HitKind::Node:
            return tr("node");
        case HitKind::Text:
            return tr("text");
        case HitKind::Man:
            return tr("man page");
    }
    return tr("text");
}

}  // namespace quillet
