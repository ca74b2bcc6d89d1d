// SPDX-License-Identifier: GPL-3.0-or-later
// A search result's node around its hit, with the query's words marked: what the Library
// page previews, and where the opened node shows the words.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace quillet {

using ByteRanges = std::vector<std::pair<uint32_t, uint32_t>>;

// Every place of `text` holding one of the query's words (in any form it is looked for
// in, a phrase whole), in text order: byte start and end.
ByteRanges QueryWordsIn(std::string_view text, const std::string& query);

struct ResultPreview {
    std::string text;       // the lines shown, UTF-8, each ended by a line feed
    int32_t firstLine = 0;  // the node's line number of the first (its header is 1)
    int32_t hitLine = 0;    // the line of the hit (0: the node as a whole)
    ByteRanges ranges;      // the query's words in `text`
};

// The lines of a node's text (`body`, the text after its header line) from `before`
// lines above the hit's line to `after` lines below it; the start of the text for a hit
// on the node as a whole.
ResultPreview PreviewOf(std::string_view body, int32_t hitLine, const std::string& query,
                        int before, int after);

}  // namespace quillet
