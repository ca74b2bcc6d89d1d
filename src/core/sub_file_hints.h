// SPDX-License-Identifier: GPL-3.0-or-later
// Where a split document's main file says its nodes are, so that a node can be shown
// after reading only the sub-file that holds it.
#pragma once

#include <cstdint>
#include <deque>
#include <string>
#include <string_view>
#include <vector>

namespace quillet {

// Only a hint: the loader confirms every node by scanning the sub-file named for it.
struct SubFileHints {
    // The tag table's node and anchor entries in its order, with their offsets. The names
    // view the main file's text, which the document keeps, or `copies`.
    struct Entry {
        std::string_view name;
        int64_t offset = 0;
    };
    std::vector<Entry> entries;
    std::deque<std::string> copies;
    // Each sub-file slot's offset as the indirect table gives it; -1 where it gives none.
    std::vector<int64_t> starts;
    // Sub-file slots already read for a node.
    std::vector<char> read;
    // For each anchor of the document, the name of the node it belongs to.
    std::vector<std::string_view> anchorNodes;

    // The slot of the sub-file holding the offset of `name` (its first entry): the last
    // one starting at or before it. -1 when the tables do not tell (no such entry, offsets missing
    // or out of order).
    int32_t SubFileOf(const std::string& name) const;
    void Clear();
};

}  // namespace quillet
