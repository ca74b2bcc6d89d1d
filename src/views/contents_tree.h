// SPDX-License-Identifier: GPL-3.0-or-later
// The Contents page's logic: the node hierarchy as keyed entries.
#pragma once

#include <string>
#include <vector>

#include "core/document_state.h"

namespace quillet {

struct TreeEntry {
    NodeRef key;        // the node the entry stands for, (file)node
    bool main = false;  // a folder's "Main" entry, which opens the folder's node
    std::string text;
    std::string image;  // "file", "folder" or "node"
    int parent = -1;    // index of the parent entry; -1 for the root
    // The key as the tree shows it: "(file)node", with "^" after a Main entry's.
    std::string KeyText() const { return FormatNodeRef(key) + (main ? "^" : ""); }
};

// Entry 0 is the root. Children come in table order; a folder's first child is "Main".
// A node whose Up is empty, names another file or no node of the tree, or would close a
// loop, goes under the root; a node whose parent comes later still goes under it; a
// second node of the same name is shown too, and its key opens the first of that name.
// A document of another kind (a man page) gives its parts: the root, its sections, and
// under a section its subsections after a Main entry; their keys are the parts' titles
// without a file, which the node jump takes within the document in hand.
std::vector<TreeEntry> BuildTree(const DocumentState& d);

}  // namespace quillet
