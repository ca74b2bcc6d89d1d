// SPDX-License-Identifier: GPL-3.0-or-later
// How the reader has chosen to see nodes; the text itself never changes, only what each
// of its bytes is drawn as.
#pragma once

namespace quillet {

struct DisplayOptions {
    // Paragraphs flow to the view's width; every other line keeps its breaks.
    bool reflow = false;
    // Cross-references read "see Block size" for "*note Block size::".
    bool hideReferences = false;
    bool operator==(const DisplayOptions& o) const {
        return reflow == o.reflow && hideReferences == o.hideReferences;
    }
    bool operator!=(const DisplayOptions& o) const { return !(*this == o); }
};

}  // namespace quillet
