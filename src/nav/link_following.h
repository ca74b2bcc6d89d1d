// Following the link under the caret of the document view.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/engine.h"

namespace quillet {

// The link a click with this caret or selection is on: with nothing selected, the one
// holding the byte before the caret (the byte after it at the start of a line); with a
// selection, the one that holds all of it. Nothing otherwise.
const LinkMark* LinkUnder(const std::vector<LinkMark>& links, const std::string& T, int32_t selStart,
                          int32_t selLength);

// A left click released over the view: the link under the view's caret or selection is
// followed, recorded in the history.
void FollowLinkAtCaret(Engine& e);

}  // namespace quillet
