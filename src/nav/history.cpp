#include "nav/history.h"

#include "core/node_jump.h"
#include "platform/dialogs.h"

namespace quillet {

void GoBack(Engine& e) {
    DocumentState& d = *e.doc;
    if (d.HistPos < 2) return;
    --d.HistPos;
    GoToNode(e, d.History[static_cast<size_t>(d.HistPos)], 0);
    if (d.HistPos < 2) e.commands.SetBack(0);
    e.commands.SetForward(-1);
}

void GoForward(Engine& e) {
    DocumentState& d = *e.doc;
    if (d.HistPos == d.HistLen) return;
    ++d.HistPos;
    GoToNode(e, d.History[static_cast<size_t>(d.HistPos)], 0);
    e.commands.SetBack(-1);
    if (d.HistPos >= d.HistLen) e.commands.SetForward(0);
}

void GoPrevious(Engine& e) { GoToNode(e, e.doc->PrevNode, -1); }
void GoNext(Engine& e) { GoToNode(e, e.doc->NextNode, -1); }
void GoUp(Engine& e) { GoToNode(e, e.doc->UpNode, -1); }
void GoDirectory(Engine& e) { GoToNode(e, "(dir)", -1); }

void mnuJump_Click(Engine& e) {
    std::string answer = e.dialogs.InputBox("Enter name of node to jump to.", "");
    if (!answer.empty()) GoToNode(e, answer, -1);
}

void Toolbar_ButtonClick(Engine& e, const std::string& caption) {
    if (caption == "&Back") {
        GoBack(e);
    } else if (caption == "&Forward") {
        GoForward(e);
    } else if (caption == "&Directory") {
        GoDirectory(e);
    } else if (caption == "&Previous") {
        GoPrevious(e);
    } else if (caption == "&Next") {
        GoNext(e);
    } else if (caption == "&Up") {
        GoUp(e);
    }
}

}  // namespace quillet
