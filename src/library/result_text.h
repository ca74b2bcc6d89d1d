// SPDX-License-Identifier: GPL-3.0-or-later
// How a search result reads in a list: its title, its kind, its snippet with the hits
// marked, and the library's state in a line.
#pragma once

#include <string>

#include "library/library.h"

namespace quillet {

// "manual › node", the node's name decoded for reading.
std::string ResultTitle(const SearchHit& hit);
// "index entry", "node" or "text".
const char* KindCaption(HitKind kind);
// The snippet as HTML: blanks at either end left out, TABs as blanks, the hits in <b>.
std::string SnippetMarkup(const SearchHit& hit);

// "(manual)node".
std::string UnreadName(const UnreadNode& n);

// The status line: what is indexed, or how far an update has come.
std::string LibraryStatus(const LibraryCounts& counts, bool updating,
                          const UpdateProgress& progress);

}  // namespace quillet
