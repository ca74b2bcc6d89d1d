// SPDX-License-Identifier: GPL-3.0-or-later
// The Index page's logic: the sorted node names and the incremental search.
#pragma once

#include <string>
#include <vector>

#include "core/document_state.h"

namespace quillet {

// Names of nodes 1 to LastNode in alphabetical order ignoring case; duplicates kept,
// equal names in table order.
std::vector<std::string> IndexEntries(const DocumentState& d);
// The first entry whose first characters equal the search text ignoring case; the first
// entry (0) when none does; -1 for an empty list.
int IncrementalMatch(const std::vector<std::string>& entries, const std::string& search);
// The list's order: byte-wise after lower-casing ASCII letters.
bool IndexLess(const std::string& a, const std::string& b);

}  // namespace quillet
