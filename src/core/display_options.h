// SPDX-License-Identifier: GPL-3.0-or-later
// How the reader has chosen to see nodes; the text itself never changes, only what each
// of its bytes is drawn as.
#pragma once

namespace quillet {

struct DisplayOptions {
    // Paragraphs flow to the view's width; every other line keeps its breaks.
    bool reflow = false;
    bool operator==(const DisplayOptions& o) const { return reflow == o.reflow; }
    bool operator!=(const DisplayOptions& o) const { return !(*this == o); }
};

}  // namespace quillet
