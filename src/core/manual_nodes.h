// SPDX-License-Identifier: GPL-3.0-or-later
// The node names of any manual, for completing "(manual)node" in a question: another
// manual is read by a loader of its own, so the document shown stays as it is.
#pragma once

#include <string>
#include <vector>

#include "core/engine.h"

namespace quillet {

// The names of the manual's nodes in node-table order, then its anchors; empty when the
// manual cannot be found or read. The current document's are its own node table's.
std::vector<std::string> ManualNodeNames(Engine& e, const std::string& manual);

}  // namespace quillet
