// SPDX-License-Identifier: GPL-3.0-or-later
// Every node of one manual, read through the engine's loader and node reader.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace quillet {

struct ManualNode {
    std::string name;   // as in the node table
    std::string bytes;  // the node's text as the node reader cuts it (`NodeText`)
};

struct ManualText {
    bool ok = false;     // false: the manual could not be read or is not a valid Info file
    std::string coding;  // the coding its trailer declares, "" when none
    // Nodes of the node table that could not be read (a sub-file missing, a node that is
    // not where the tag table says), by name.
    std::vector<std::string> unread;
    // The node table or the sub-file table was full: nodes past it were never seen.
    bool pastCapacity = false;
};

// Opens the manual's main file as the Open command would and reads each node of its
// node table in order, as the node jump would show it, handing each to `each` as it is
// read (with the manual's coding) and keeping none: only one node's text is in hand
// beside the manual's files. `each` gives false to stop. Nodes the node reader refuses
// are left out and named in `unread`.
using NodeSink = std::function<bool(const std::string& coding, ManualNode&& node)>;
ManualText ReadManualNodes(const std::string& path, const NodeSink& each);

}  // namespace quillet
