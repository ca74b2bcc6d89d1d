// SPDX-License-Identifier: GPL-3.0-or-later
// Cross-references read as prose: "*note Block size::" shows as "see Block size" and
// "*Note Prose: (coreutils)Prose." as "See Prose.", the way a printed manual has them.
#pragma once

#include <string>

#include "platform/document_view.h"

namespace quillet {

// Hides the markup around every cross-reference of `shown` (its links already made from
// `bytes`): "*note" becomes "see" ("*Note" "See"), or goes when "see" stands before it
// already, and what follows the label (the colons, the target) up to the punctuation
// that ends the reference is hidden; line breaks stay. The word takes the slots of the
// first bytes of "*note" as an image's fallback does, so every byte keeps its position.
void HideReferenceMarkup(const std::string& bytes, ShownText& shown);

}  // namespace quillet
