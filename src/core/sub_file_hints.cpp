// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/sub_file_hints.h"

namespace quillet {

int32_t SubFileHints::SubFileOf(const std::string& name) const {
    auto it = offsets.find(name);
    if (it == offsets.end() || starts.empty()) return -1;
    int32_t found = -1;
    int64_t before = -1;
    for (size_t k = 0; k < starts.size(); ++k) {
        // A table without every offset, or out of order, places nothing.
        if (starts[k] < 0 || starts[k] < before) return -1;
        before = starts[k];
        if (starts[k] <= it->second) found = static_cast<int32_t>(k);
    }
    return found;
}

void SubFileHints::Clear() {
    offsets.clear();
    starts.clear();
    read.clear();
    anchorNodes.clear();
}

}  // namespace quillet
