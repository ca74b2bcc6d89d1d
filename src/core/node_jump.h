// SPDX-License-Identifier: GPL-3.0-or-later
// The node jump: the one way a node is shown.
#pragma once

#include <string>

#include "core/engine.h"

namespace quillet {

// Shows the node a reference names, loading its file or sub-file as needed, and records
// it in the history when asked. False when the file or the node was not found (and said
// so); true once the node was handed to the node reader.
bool GoToNode(Engine& e, const NodeRef& ref, bool update);
// The same for a reference written as text (a link's target, a header pointer, an
// answer typed by the user). A "(" without ")" is refused as a node not found.
bool GoToNode(Engine& e, const std::string& n, bool update);

// Keeps a visit in the history, the oldest entry dropped when every slot is in use.
void RecordVisit(DocumentState& d, const NodeRef& ref);
// Back and Forward enabled exactly when the history has an entry before or after the
// current one, so that what their items and keys show is what they do.
void ShowHistoryStates(Engine& e);
// The place the reader leaves, kept with the history entry of the node on screen.
void KeepPlace(Engine& e);

// True when a file part names the current document by any name the loader would try.
bool NamesCurrentDocument(const std::string& filePart, const std::string& current);

}  // namespace quillet
