// SPDX-License-Identifier: GPL-3.0-or-later
// Looking a text up in the document's indices: every entry of its index nodes, read once
// per document, found exactly, then by its beginning, then anywhere (without regard to case).
#pragma once

#include <string>
#include <vector>

#include "core/engine.h"

namespace quillet {

struct IndexItem {
    std::string text;    // the entry as the index lists it
    std::string target;  // the reference it leads to
    int32_t line = 0;    // the target's line holding the indexed text (header = 1); 0 if none
    std::string index;   // the index node's name
};

// The entries of every index node of the current document, in node and text order.
std::vector<IndexItem> ReadIndexEntries(Engine& e);

// The entries matching a text, best first: exact, then beginning with it, then holding it.
std::vector<size_t> MatchIndexEntries(const std::vector<IndexItem>& entries,
                                      const std::string& text);

// Shows the node of an entry, recorded, at the entry's line as a click on the entry does.
void GoToIndexEntry(Engine& e, const IndexItem& entry);

}  // namespace quillet
