// SPDX-License-Identifier: GPL-3.0-or-later
// Where a document is: the address of its node and top line, and the node's name as a
// reference, for the Edit menu's copies and the bookmarks.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "app/place_address.h"

namespace quillet {

class DocumentTab;

// The document's node and the line of the node at the top of its view: a manual found
// in `infoPath` by its name, any other file by its path. Nothing for a document that
// shows no node of an Info file (none yet, a man page, a plain text file).
std::optional<PlaceAddress> CurrentPlace(DocumentTab& tab,
                                         const std::vector<std::string>& infoPath);
// "(manual)node" for the node shown; "" with none.
std::string CurrentNodeName(DocumentTab& tab);

}  // namespace quillet
