// SPDX-License-Identifier: GPL-3.0-or-later
// Following the link under the caret of the document view.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/engine.h"

namespace quillet {

// The link a click with this caret or selection is on: with nothing selected, the one
// holding the byte before the caret (the byte after it at the start of a line); with a
// selection, the one that holds all of it. Nothing otherwise.
const LinkMark* LinkUnder(const std::vector<LinkMark>& links, const std::string& T,
                          int32_t selStart, int32_t selLength);

// The line an index entry names: a menu entry whose description ends in "(line N)", on
// the entry's own line or alone on the next one (makeinfo moves it there when the entry
// is long). Nothing for any other entry.
std::optional<int32_t> IndexLine(const std::string& T, const LinkMark& entry);

// The bytes [start, end) of line N of a node's text, the header line counting as 1 (the
// text begins with the line feed after the separator); nothing past the last line.
std::optional<ByteRange> NodeLine(const std::string& T, int32_t n);

// A left click released over the view: the link under the view's caret or selection is
// followed, recorded in the history.
void FollowLinkAtCaret(Engine& e);

// A menu entry or cross-reference of `from`'s node followed in another document `to` (a
// new tab): a name without a file is `from`'s file, found from `from`'s directory; an
// index entry's line is shown. False for a link that leads to no node (an address, a
// footnote) or a target that does not open.
bool FollowLinkInto(const Engine& from, const LinkMark& link, Engine& to);

}  // namespace quillet
