// SPDX-License-Identifier: GPL-3.0-or-later
// The document read as a book: each node's place in reading order, the menu entries and
// cross-references of the node shown, read from the node table without showing anything.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "core/engine.h"

namespace quillet {

// What the header and the text of one node of the document say.
struct NodeOutline {
    std::string name;
    std::string next, prev, up;     // header pointers as written, "" when none
    std::vector<std::string> menu;  // menu entry targets, in text order
    bool index = false;             // an index node: its menu lists entries, not children
};

// The text of a slot's node as the node reader cuts it (from the line break after the
// separator), read from its (sub-)file without showing it; nothing when it cannot be had.
std::optional<std::string> NodeTextOf(Engine& e, int slot);

// The node of a slot of the node table, read out of its (sub-)file text; nothing when
// the text cannot be had or holds no node there.
std::optional<NodeOutline> ReadOutline(Engine& e, int slot);

// The slot of a node of the current document named by a reference (a bare name or a
// file part naming the current document); -1 for another document or no such node.
int SlotInDocument(const DocumentState& d, const std::string& ref);

// The node after / before `slot` in reading order: a node's first menu entry, else its
// Next, else the Next of its nearest Up that has one, all within the document. Before is
// the reverse: the Prev (when it is not the Up) and then its last entries down to the
// deepest, else the Up. -1 when there is none.
int NextInReadingOrder(Engine& e, int slot);
int PrevInReadingOrder(Engine& e, int slot);
// The last node in reading order from Top; -1 without a document.
int LastInReadingOrder(Engine& e);

// The slot of the node shown, -1 when none is.
int ShownSlot(const DocumentState& d);

// A text searched for from a byte of the node shown on, then through the nodes after
// it in the document's order; letters compared without regard to case unless the text
// holds a capital. slot -1 when it is found nowhere.
struct TextHit {
    int slot = -1;
    int32_t offset = 0;  // in that node's text
};
TextHit SearchFrom(Engine& e, const std::string& text, int32_t from);

// The commands: each ends in the node jump, recorded in the history.
void GoTop(Engine& e);
void GoNextInOrder(Engine& e);
void GoPrevInOrder(Engine& e);
void GoFirstNode(Engine& e);
void GoLastNode(Engine& e);

}  // namespace quillet
