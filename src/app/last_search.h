// SPDX-License-Identifier: GPL-3.0-or-later
// A document's last search: what `}` and `{` (F3 and Shift+F3) look for again. The last
// of `/`, `s`, `S`, C-s and C-r, Find in node and the Library query whose result was
// opened in the document.
#pragma once

#include <memory>
#include <string>

#include "nav/document_search.h"

namespace quillet {

struct LastSearch {
    std::shared_ptr<const TextMatcher> matcher;  // null while the document has none
    std::string text;                            // as typed, offered again by the prompts
};

}  // namespace quillet
