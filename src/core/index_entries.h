// SPDX-License-Identifier: GPL-3.0-or-later
// The entries of an index node: the menu lines that makeinfo writes under its index
// marker, "* ENTRY: NODE. (line N)".
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace quillet {

// makeinfo's marker at the top of every index node.
extern const std::string_view kIndexMarker;

// A node is an index node when its text holds the index marker or its name ends in
// "Index" or "index".
bool IsIndexNode(std::string_view nodeText, std::string_view nodeName);

struct IndexEntry {
    std::string text;    // the entry as written ("apparent size", "C++: colons", "a <1>")
    std::string target;  // the node reference as written: "Node" or "(file)Node"
    int32_t line = 0;    // N of "(line N)", the target's line (header line 1); 0 when absent
};

// The entries of a node's text, in order: every line "* ENTRY: TARGET." with its
// "(line N)" on the same line or, where makeinfo wrapped it, the next one. The entry
// runs to the last colon followed by a blank before the target (entries may hold
// colons; node names do not); "* NAME::" gives NAME as both. A name quoted between DEL
// characters keeps its colons. "* Menu:" and lines without a target give nothing.
std::vector<IndexEntry> IndexEntries(std::string_view nodeText);

// Where line N of a node's text starts, the header line being line 1 (the text as the
// node reader cuts it begins with the line feed after the separator); the text's end
// when the node has fewer lines, 0 for N < 1.
int32_t LineOffset(std::string_view nodeText, int32_t line);

}  // namespace quillet
