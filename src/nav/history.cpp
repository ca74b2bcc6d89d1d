#include "nav/history.h"

#include "core/node_jump.h"

namespace quillet {

namespace {

// Shows the history entry at HistPos where the reader left it, after noting where the
// caret is in the entry being left.
void ShowEntry(Engine& e, int16_t leaving) {
    DocumentState& d = *e.doc;
    d.HistoryCarets[static_cast<size_t>(leaving)] = e.view.SelStart();
    if (GoToNode(e, d.History[static_cast<size_t>(d.HistPos)], false)) {
        int32_t caret = d.HistoryCarets[static_cast<size_t>(d.HistPos)];
        if (caret > 0 && static_cast<size_t>(caret) <= d.NodeText.size()) {
            e.view.SetSelStart(caret);
            e.view.ScrollToCaret();
        }
    }
}

}  // namespace

void GoBack(Engine& e) {
    DocumentState& d = *e.doc;
    if (d.HistPos < 2) return;
    --d.HistPos;
    ShowEntry(e, static_cast<int16_t>(d.HistPos + 1));
    if (d.HistPos < 2) e.commands.SetBack(false);
    e.commands.SetForward(true);
}

void GoForward(Engine& e) {
    DocumentState& d = *e.doc;
    if (d.HistPos == d.HistLen) return;
    ++d.HistPos;
    ShowEntry(e, static_cast<int16_t>(d.HistPos - 1));
    e.commands.SetBack(true);
    if (d.HistPos >= d.HistLen) e.commands.SetForward(false);
}

// The pointers are used as written in the header, so "(dir)" or (file)node reaches
// another file.
void GoPrevious(Engine& e) { GoToNode(e, e.doc->PrevNode, true); }
void GoNext(Engine& e) { GoToNode(e, e.doc->NextNode, true); }
void GoUp(Engine& e) { GoToNode(e, e.doc->UpNode, true); }
void GoDirectory(Engine& e) { GoToNode(e, NodeRef::InFile("dir"), true); }

}  // namespace quillet
