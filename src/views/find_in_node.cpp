// SPDX-License-Identifier: GPL-3.0-or-later
#include "views/find_in_node.h"

#include "platform/document_view.h"

namespace quillet {

void FindNext(DocumentView& view, const std::string& text, bool matchCase) {
    if (text.empty()) return;
    view.SetFocus();
    // Starting past the selection keeps the same match from being found again: one at 10, 4 long,
    // gives 14.
    int32_t start = view.SelStart() + view.SelLength();
    view.Find(text, start, matchCase);
}

}  // namespace quillet
