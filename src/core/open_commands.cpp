#include "core/open_commands.h"

#include "core/node_jump.h"
#include "lib/string_helpers.h"
#include "platform/dialogs.h"

namespace quillet {

const char* const kInfoFilter =
    "Info Files (*.inf *.info *.info.gz dir)|*.inf;*.info;*.info.gz;dir|All files|*.*";
const char* const kAllFilesFilter = "All files|*.*";

void mnuOpen_Click(Engine& e, CommonDialog& common) {
    std::string fileName;
    if (!common.ShowOpen(e.doc->CurDir, kInfoFilter, fileName)) return;  // cancelled
    e.doc->CurDir = GetPath(fileName);
    GoToNode(e, "(" + StripPath(fileName) + ")", -1);
}

void mnuCD_Click(Engine& e) {
    std::string answer = e.dialogs.InputBox("Enter new directory", e.doc->CurDir);
    if (!answer.empty()) SetCurDir(*e.doc, answer);
}

}  // namespace quillet
