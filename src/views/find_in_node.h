// SPDX-License-Identifier: GPL-3.0-or-later
// Find in node: the next occurrence after the selection, inside the node shown.
#pragma once

#include <string>

namespace quillet {

class DocumentView;

// Selects the next occurrence after the current selection; nothing (and no message)
// when there is none. An empty text does nothing at all.
void FindNext(DocumentView& view, const std::string& text, bool matchCase);

}  // namespace quillet
