// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/dialogs.h"

namespace quillet {

// Splits at every bar, keeping empty parts, then pairs the parts in order.
std::vector<std::pair<std::string, std::string>> ParseFilter(const std::string& filter) {
    std::vector<std::string> parts;
    size_t start = 0;
    for (;;) {
        size_t bar = filter.find('|', start);
        parts.push_back(filter.substr(start, bar == std::string::npos ? bar : bar - start));
        if (bar == std::string::npos) break;
        start = bar + 1;
    }
    std::vector<std::pair<std::string, std::string>> pairs;
    // A last part without a partner is dropped: "A|*.a|B" gives one pair. An empty filter is one
    // empty part, so no pairs.
    for (size_t i = 0; i + 1 < parts.size(); i += 2) pairs.emplace_back(parts[i], parts[i + 1]);
    return pairs;
}

}  // namespace quillet
