// SPDX-License-Identifier: GPL-3.0-or-later
// The node jump for documents of other kinds (man pages): each is one text, shown whole,
// recorded in the history like a node.
#pragma once

#include <string>

#include "core/engine.h"

namespace quillet {

// The source that claims `name`, or null when it is an Info reference.
DocumentSource* SourceFor(const Engine& e, const std::string& name);

// Reads and shows the document `ref.file` names through `source`; false (and a message)
// when it cannot be had, the document in hand then staying as it was.
bool GoToSourced(Engine& e, DocumentSource& source, const NodeRef& ref, bool update);
// A bare reference while such a document is in hand: its top ("", "Top"), else the first
// part of that title, else not found.
bool GoToSourced(Engine& e, const NodeRef& ref, bool update);
// Forgets the document of another kind, so that the next reference reads its Info file.
void LeaveSourced(DocumentState& d);

// Formats the document in hand again when the view is no longer as wide as it was made
// for (a resize, a zoom), its caret kept in the same part at about the same place; false
// when nothing was done.
bool ReformatSourced(Engine& e);

// Moves the caret to the start of the next (`step` 1) or previous (-1) part of the
// document in hand and brings it to the top; false when there is none that way.
bool GoToPart(Engine& e, int step);

}  // namespace quillet
