#include "core/node_jump.h"

#include <algorithm>
#include <cstdint>

#include "core/file_cache.h"
#include "core/info_loader.h"
#include "core/node_reader.h"
#include "platform/dialogs.h"
#include "platform/document_view.h"
#include "platform/main_surface.h"

namespace quillet {

bool NamesCurrentDocument(const std::string& filePart, const std::string& current) {
    if (current.empty()) return false;
    for (const std::string& name : LoaderNames(filePart)) {
        if (name == current) return true;
    }
    return false;
}

namespace {

// Every path of a jump ends with the view uncovered and the pointer restored.
struct Loading {
    explicit Loading(Engine& e) : e_(e) { e_.surface.LoadingStarted(); }
    ~Loading() { e_.surface.LoadingEnded(); }
    Engine& e_;
};

void NotFound(Engine& e, const std::string& node) {
    e.surface.LoadingEnded();
    e.dialogs.MessageBox("Node \"" + node + "\" not found.");
}

void Record(DocumentState& d, const NodeRef& ref, int32_t leftAt) {
    d.HistoryCarets[static_cast<size_t>(d.HistPos)] = leftAt;  // the entry being left
    // With every slot in use the oldest entry is dropped to make room.
    if (d.HistPos >= kHistorySlots - 1) {
        std::move(d.History.begin() + 2, d.History.end(), d.History.begin() + 1);
        std::move(d.HistoryCarets.begin() + 2, d.HistoryCarets.end(), d.HistoryCarets.begin() + 1);
        d.HistPos = kHistorySlots - 2;
    }
    ++d.HistPos;
    d.HistLen = d.HistPos;
    d.History[static_cast<size_t>(d.HistPos)] = ref;
    d.HistoryCarets[static_cast<size_t>(d.HistPos)] = 0;
}

int FindNode(const DocumentState& d, const std::string& name) {
    for (int i = 0; i <= d.LastNode; ++i) {
        if (d.NodeNames(i) == name) return i;
    }
    return -1;
}

}  // namespace

bool GoToNode(Engine& e, const std::string& n, bool update) {
    std::optional<NodeRef> ref = ParseNodeRef(n);
    if (!ref) {
        Loading loading(e);
        NotFound(e, n);  // "(" without ")" names no file: refused like a missing node
        return false;
    }
    return GoToNode(e, *ref, update);
}

bool GoToNode(Engine& e, const NodeRef& ref, bool update) {
    DocumentState& d = *e.doc;
    Loading loading(e);
    const int32_t leftAt = e.view.SelStart();

    std::string file;
    if (ref.hasFile) {
        file = ref.file;
        if (!NamesCurrentDocument(file, d.DocumentFile()) && !OpenFile(e, d.CurDir + file)) return false;
        // From here the file is the document's recorded name, whichever name found it.
        if (NamesCurrentDocument(file, d.DocumentFile())) file = d.DocumentFile();
    } else {
        file = d.DocumentFile();
    }
    const std::string node = ref.node.empty() ? std::string("Top") : ref.node;

    int i = FindNode(d, node);
    int32_t anchorOffset = -1;
    if (i < 0) {
        // A name that is no node may be an anchor of the tag table.
        auto it = d.AnchorIndex.find(node);
        if (it != d.AnchorIndex.end()) {
            const Anchor& a = d.Anchors[it->second];
            i = FindNode(d, a.node);
            if (i >= 0) anchorOffset = static_cast<int32_t>(std::clamp<int64_t>(a.distance - 1, 0, INT32_MAX));
        }
    }
    if (i < 0) {
        NotFound(e, node);
        return false;
    }
    if (d.Indirect && file == d.MainFile) {
        d.CurNode = FormatNodeRef(NodeRef::InFile(file, node));
        // Nodes of the main file itself (no sub-file) are read from the main file.
        const std::string& holder = d.NodeFiles(i).empty() ? d.MainFile : d.NodeFiles(i);
        if (holder != d.CurFile && !OpenFileLite(e, d.CurDir + holder)) return false;
    }
    ReadSection(e, d.NodePos(i));
    if (anchorOffset >= 0) {
        e.view.SetSelStart(std::min<int32_t>(anchorOffset, static_cast<int32_t>(d.NodeText.size())));
        e.view.ScrollToCaret();
    }
    if (update) Record(d, NodeRef::InFile(d.DocumentFile(), node), leftAt);
    e.surface.NodeShown(d.NodeNames(i));
    e.commands.SetBack(true);
    return true;
}

}  // namespace quillet
