// SPDX-License-Identifier: GPL-3.0-or-later
// Where a split document's main file says its nodes are, so that a node can be shown
// after reading only the sub-file that holds it.
#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

namespace quillet {

// Only a hint: the loader confirms every node by scanning the sub-file named for it.
struct SubFileHints {
    // The offset the tag table gives each node and anchor name (its first entry).
    std::unordered_map<std::string, int64_t> offsets;
    // Each sub-file slot's offset as the indirect table gives it; -1 where it gives none.
    std::vector<int64_t> starts;
    // Sub-file slots already read for a node.
    std::vector<char> read;
    // For each anchor of the document, the name of the node it belongs to.
    std::vector<std::string> anchorNodes;

    // The slot of the sub-file holding the offset of `name`: the last one starting at or
    // before it. -1 when the tables do not tell (no such entry, offsets missing or out of
    // order).
    int32_t SubFileOf(const std::string& name) const;
    void Clear();
};

}  // namespace quillet
