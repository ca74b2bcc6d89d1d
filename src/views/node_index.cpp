// SPDX-License-Identifier: GPL-3.0-or-later
#include "views/node_index.h"

#include <algorithm>

#include "lib/string_helpers.h"

namespace quillet {

// Builds a document's sorted list of node names and finds the entry that typed text selects.
// IndexEntries sorts with IndexLess, and IncrementalMatch returns a position in such a list.
bool IndexLess(const std::string& a, const std::string& b) {
    size_t n = std::min(a.size(), b.size());
    for (size_t i = 0; i < n; ++i) {
        unsigned char x = static_cast<unsigned char>(LowerChar(a[i]));
        unsigned char y = static_cast<unsigned char>(LowerChar(b[i]));
        if (x != y) return x < y;
    }
    // With equal leading bytes the shorter name sorts first; equal names give false, as the sort's
    // strict ordering requires.
    return a.size() < b.size();
}

std::vector<std::string> IndexEntries(const DocumentState& d) {
    std::vector<std::string> names;
    // Starts at 1, so node 0 is left out and a LastNode below 1 gives an empty list.
    for (int i = 1; i <= d.LastNode; ++i) names.push_back(d.NodeNames(i));
    std::stable_sort(names.begin(), names.end(), IndexLess);
    return names;
}

int IncrementalMatch(const std::vector<std::string>& entries, const std::string& search) {
    if (entries.empty()) return -1;
    const std::string s = LowerCase(search);
    const size_t n = s.size();
    for (size_t i = 0; i < entries.size(); ++i) {
        const std::string& e = entries[i];
        if (e.size() < n) continue;  // shorter than the search text: it cannot be equal
        bool same = true;
        for (size_t k = 0; k < n && same; ++k) same = LowerChar(e[k]) == s[k];
        if (same) return static_cast<int>(i);
    }
    return 0;
}

}  // namespace quillet
