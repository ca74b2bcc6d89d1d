// SPDX-License-Identifier: GPL-3.0-or-later
#include "nav/history.h"

#include "core/node_jump.h"
#include "core/sourced_jump.h"

namespace quillet {

void GoBack(Engine& e) {
    DocumentState& d = *e.doc;
    if (d.HistPos < 2) return;
    --d.HistPos;
    GoToNode(e, d.History[static_cast<size_t>(d.HistPos)], false);
    ShowHistoryStates(e);
}

void GoForward(Engine& e) {
    DocumentState& d = *e.doc;
    if (d.HistPos == d.HistLen) return;
    ++d.HistPos;
    GoToNode(e, d.History[static_cast<size_t>(d.HistPos)], false);
    ShowHistoryStates(e);
}

void GoToHistoryEntry(Engine& e, int entry) {
    DocumentState& d = *e.doc;
    if (entry < 1 || entry > d.HistLen || entry == d.HistPos) return;
    d.HistPos = static_cast<int16_t>(entry);
    GoToNode(e, d.History[static_cast<size_t>(d.HistPos)], false);
    ShowHistoryStates(e);
}

// The pointers are used as written in the header, so "(dir)" or (file)node reaches
// another file.
// A document of another kind (a man page) goes by its parts instead.
void GoPrevious(Engine& e) {
    if (e.doc->Sourced) {
        GoToPart(e, -1);
        return;
    }
    GoToNode(e, e.doc->PrevNode, true);
}
void GoNext(Engine& e) {
    if (e.doc->Sourced) {
        GoToPart(e, 1);
        return;
    }
    GoToNode(e, e.doc->NextNode, true);
}
void GoUp(Engine& e) { GoToNode(e, e.doc->UpNode, true); }
void GoDirectory(Engine& e) { GoToNode(e, NodeRef::InFile("dir"), true); }

}  // namespace quillet
