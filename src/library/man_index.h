// SPDX-License-Identifier: GPL-3.0-or-later
// Man pages in the index: each page is a document of its own ("ls(1)") whose nodes are
// its sections, formatted by the system's man tools at a fixed width (by mandoc where it
// is installed, as it is much the quicker).
#pragma once

#include <atomic>
#include <string>

#include "library/built_manual.h"

namespace quillet {

// The width pages are formatted at for the index.
inline constexpr int kIndexedPageWidth = 80;

// The page file's sections as nodes: the section's heading is the node's name, its text
// (the heading line and the page's footer left out) the body, its subsections and option
// items the headings. The NAME section's title is its line ("ls - list directory
// contents"), which the results show for a page named by the query. Not readable when the
// page cannot be formatted or has no sections.
BuiltManual BuildIndexedPage(const std::string& path, const std::atomic<bool>* cancel);

}  // namespace quillet
