// SPDX-License-Identifier: GPL-3.0-or-later
// How a search result reads in a list: its title, its kind, its snippet with the hits
// marked, and the library's state in a line.
#pragma once

#include <string>
#include <vector>

#include "library/library.h"

namespace quillet {

// "manual › node", the node's name decoded for reading.
std::string ResultTitle(const SearchHit& hit);
// "index entry", "node" or "text".
const char* KindCaption(HitKind kind);
// The snippet as HTML: blanks at either end left out, TABs as blanks, the hits in <b>.
std::string SnippetMarkup(const SearchHit& hit);
// The snippet as plain text, as a screen reader reads it: the same blanks left out,
// TABs and line ends as blanks, no markup.
std::string SnippetText(const SearchHit& hit);

// "(manual)node".
std::string UnreadName(const UnreadNode& n);

// What the status line says, typed, so that the window can say it in its own language.
enum class StatusHead {
    Indexed,   // "N manuals, N nodes indexed"
    Indexing,  // "Indexing manuals: D of T (... so far)"
    Waiting,   // "Another Quillet is updating the library (... so far)"
};
struct LibraryStatusParts {
    StatusHead head = StatusHead::Indexed;
    int done = 0, total = 0;  // of the update, when Indexing
    int manuals = 0, nodes = 0, pages = 0;
    int skipped = 0;                       // manuals that could not be read
    int unread = 0;                        // nodes that could not be read
    std::vector<std::string> unreadNames;  // the first few, "(manual)node"
    int partial = 0;                       // manuals indexed in part
    std::vector<std::string> partialNames;
};
LibraryStatusParts StatusParts(const LibraryCounts& counts, bool updating,
                               const UpdateProgress& progress);

// The status line in English: what is indexed, or how far an update has come.
std::string LibraryStatus(const LibraryStatusParts& parts);
std::string LibraryStatus(const LibraryCounts& counts, bool updating,
                          const UpdateProgress& progress);

}  // namespace quillet
