// The node reader and the link follower on every node of the loaded input.
#include <algorithm>

#include "core/info_loader.h"
#include "core/node_jump.h"
#include "fuzz_engine.h"
#include "nav/history.h"
#include "nav/link_following.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace quillet;
    fuzz::FuzzEngine f;
    fuzz::AddPieces(f.files, data, size);
    GoToNode(f.e, "(doc)", -1);
    const DocumentState& d = *f.e.doc;
    int last = std::min<int>(d.LastNode, 20);
    for (int i = 0; i <= last; ++i) {
        GoToNode(f.e, d.NodeNames[static_cast<size_t>(i)], -1);
        const std::string text = d.NodeText;
        // Every offset with both link colours, as a click or a drag would give them.
        size_t n = std::min<size_t>(text.size(), 2000);
        for (size_t off = 0; off <= n; off += 3) {
            LinkTarget(text, static_cast<int32_t>(off), kColorBlue);
            LinkTarget(text, static_cast<int32_t>(off), kColorRed);
        }
        for (int32_t off : {0, 1, 2, static_cast<int32_t>(text.size())}) {
            f.view.SetSelStart(off);
            RichText_MouseUp(f.e, 1, 0, 0, 0);
        }
    }
    GoNext(f.e);
    GoUp(f.e);
    GoBack(f.e);
    GoForward(f.e);
    return 0;
}
