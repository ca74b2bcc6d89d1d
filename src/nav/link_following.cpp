#include "nav/link_following.h"

#include <algorithm>

#include "core/node_jump.h"
#include "platform/document_view.h"
#include "platform/main_surface.h"

namespace quillet {

const LinkMark* LinkUnder(const std::vector<LinkMark>& links, const std::string& T, int32_t selStart,
                          int32_t selLength) {
    int64_t first = selStart;
    int64_t last = static_cast<int64_t>(selStart) + selLength;  // one past the selection
    if (selLength <= 0) {
        // The caret reports the byte before it, or the one after it where a line begins.
        bool lineStart = selStart <= 0 || (static_cast<size_t>(selStart) <= T.size() && T[static_cast<size_t>(selStart) - 1] == '\n');
        first = lineStart ? selStart : selStart - 1;
        last = first + 1;
    }
    // The last link that starts at or before the first byte.
    auto it = std::upper_bound(links.begin(), links.end(), first,
                               [](int64_t v, const LinkMark& m) { return v < m.offset; });
    if (it == links.begin()) return nullptr;
    const LinkMark& m = *std::prev(it);
    return last <= static_cast<int64_t>(m.offset) + m.length ? &m : nullptr;
}

void FollowLinkAtCaret(Engine& e) {
    const DocumentState& d = *e.doc;
    const LinkMark* m = LinkUnder(d.NodeLinks, d.NodeText, e.view.SelStart(), e.view.SelLength());
    if (!m) return;
    switch (m->kind) {
        case LinkKind::Menu:
        case LinkKind::Note:
            if (m->target) GoToNode(e, *m->target, true);
            break;
        case LinkKind::Footnote:
            // To the footnote or back to its reference, in the same node: the caret goes
            // to the start of the mark there.
            if (m->partner >= 0) {
                e.view.SetSelStart(m->partner);
                e.view.ScrollToCaret();
            }
            break;
        case LinkKind::Address:
            if (m->target) e.surface.OpenAddress(*m->target);
            break;
    }
}

}  // namespace quillet
