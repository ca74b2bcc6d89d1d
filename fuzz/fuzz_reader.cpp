// SPDX-License-Identifier: GPL-3.0-or-later
// The node reader and the link follower on every node of the loaded input.
#include <algorithm>

#include "core/info_loader.h"
#include "core/link_targets.h"
#include "core/node_jump.h"
#include "fuzz_engine.h"
#include "nav/history.h"
#include "nav/link_following.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace quillet;
    fuzz::FuzzEngine f;
    fuzz::AddPieces(f.files, data, size);
    GoToNode(f.e, "(doc)", true);
    const DocumentState& d = *f.e.doc;
    // A few nodes and a few places in each: every node reads alike, and clicking is
    // checked on the links' edges, where its faults would be.
    int last = std::min<int>(d.LastNode, 8);
    for (int i = 0; i <= last; ++i) {
        GoToNode(f.e, d.NodeNames(i), true);
        const std::string text = d.NodeText;
        // Both link colours where a click lands: on and around the first marked links,
        // and at offsets spread over the rest of the node.
        std::vector<int32_t> offsets;
        for (size_t k = 0; k < d.NodeLinks.size() && k < 8; ++k) {
            const LinkMark& m = d.NodeLinks[k];
            for (int32_t off :
                 {m.offset - 1, m.offset, m.offset + m.length / 2, m.offset + m.length}) {
                offsets.push_back(off);
            }
        }
        for (size_t k = 0; k <= 8; ++k)
            offsets.push_back(static_cast<int32_t>(text.size() * k / 8));
        for (int32_t off : offsets) {
            if (off < 0 || static_cast<size_t>(off) > text.size()) continue;
            LinkTarget(text, off, LinkKind::Menu);
            LinkTarget(text, off, LinkKind::Note);
        }
        for (int32_t off : {0, 1, 2, static_cast<int32_t>(text.size())}) {
            f.view.SetSelStart(off);
            FollowLinkAtCaret(f.e);
        }
    }
    GoNext(f.e);
    GoUp(f.e);
    GoBack(f.e);
    GoForward(f.e);
    return 0;
}
