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
    int last = std::min<int>(d.LastNode, 20);
    for (int i = 0; i <= last; ++i) {
        GoToNode(f.e, d.NodeNames(i), true);
        const std::string text = d.NodeText;
        // Every offset with both link colours, as a click or a drag would give them.
        size_t n = std::min<size_t>(text.size(), 2000);
        for (size_t off = 0; off <= n; off += 3) {
            LinkTarget(text, static_cast<int32_t>(off), LinkKind::Menu);
            LinkTarget(text, static_cast<int32_t>(off), LinkKind::Note);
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
