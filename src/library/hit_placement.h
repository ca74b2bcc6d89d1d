// SPDX-License-Identifier: GPL-3.0-or-later
// Where a search result's hits lie in a node's texts: given their byte ranges, these
// pick the line shown and cut it. Each takes time linear in the text and
// the hits, however many hits share one line.
#pragma once

#include <cstdint>
#include <string_view>
#include <utility>
#include <vector>

#include "library/library.h"

namespace quillet {

// One match in a node: the column (0 name, 1 index entries, 2 text), the form of the
// query found, and its byte range in that column's text.
struct Match {
    int column, phrase;
    uint32_t start, end;
};

// Where a hit is shown: the line holding the most of the query's terms (then the most in
// their typed forms), the first such line, or two lines of the text together when they
// hold more terms than any one line; a line of the index entries wins over one of the
// text, which wins over the name. `termOf` and `weightOf` give each form's term and
// weight (empty: each form a term of weight 1). Sets `column` (-1 when no match lies in
// its text), `first`, the start of the first match shown, and `lines` (1 or 2).
void BestLine(const std::vector<Match>& matches, const std::vector<int>& termOf,
              const std::vector<double>& weightOf, const std::string_view texts[3], int& column,
              uint32_t& first, int& lines);

constexpr size_t kLongestSnippet = 240;

// The line (or `lines` lines, read as one: the line feed becomes a blank) of `text` that
// holds the byte `hit`, with the `ranges` (sorted) inside it; `index` is that line's
// number from 0. A very long line gives the part around the hit, cut between words.
SearchHit LineAround(std::string_view text,
                     const std::vector<std::pair<uint32_t, uint32_t>>& ranges, uint32_t hit,
                     int lines, size_t& index);

// The line of the `index`th entry in a node's blank-separated list of entry lines.
int32_t EntryLine(std::string_view lines, size_t index);

}  // namespace quillet
