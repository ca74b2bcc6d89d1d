// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/sub_file_hints.h"

namespace quillet {

int32_t SubFileHints::SubFileOf(const std::string& name) const {
    // Looked for once per node read: a search through the entries costs less than a
    // table by name, which every load would build.
    const Entry* entry = nullptr;
    for (const Entry& e : entries) {
        if (e.name == name) {
            entry = &e;
            break;
        }
    }
    if (!entry || starts.empty()) return -1;
    int32_t found = -1;
    int64_t before = -1;
    for (size_t k = 0; k < starts.size(); ++k) {
        // A table without every offset, or out of order, places nothing.
        if (starts[k] < 0 || starts[k] < before) return -1;
        before = starts[k];
        if (starts[k] <= entry->offset) found = static_cast<int32_t>(k);
    }
    return found;
}

void SubFileHints::Clear() {
    entries.clear();
    copies.clear();
    starts.clear();
    read.clear();
    anchorNodes.clear();
}

}  // namespace quillet
