// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/node_jump.h"

#include <algorithm>
#include <cstdint>

#include "core/file_cache.h"
#include "core/info_loader.h"
#include "core/info_path.h"
#include "core/merged_dir.h"
#include "core/node_reader.h"
#include "core/sourced_jump.h"
#include "core/text_budget.h"
#include "platform/dialogs.h"
#include "platform/document_view.h"
#include "platform/main_surface.h"

namespace quillet {

void ShowHistoryStates(Engine& e) {
    const DocumentState& d = *e.doc;
    e.commands.SetBack(d.HistPos >= 2);
    e.commands.SetForward(d.HistPos >= 1 && d.HistPos < d.HistLen);
}

void RecordVisit(DocumentState& d, const NodeRef& ref) {
    // With every slot in use the oldest entry is dropped to make room.
    if (d.HistPos >= kHistorySlots - 1) {
        std::move(d.History.begin() + 2, d.History.end(), d.History.begin() + 1);
        std::move(d.Places.begin() + 2, d.Places.end(), d.Places.begin() + 1);
        d.HistPos = kHistorySlots - 2;
    }
    ++d.HistPos;
    d.HistLen = d.HistPos;
    d.History[static_cast<size_t>(d.HistPos)] = ref;
    d.Places[static_cast<size_t>(d.HistPos)] = ViewPlace();
}

// The place the reader leaves, kept with the history entry of the node on screen.
void KeepPlace(Engine& e) {
    DocumentState& d = *e.doc;
    if (d.ShownEntry < 1 || d.ShownEntry > d.HistLen || d.NodeText.empty()) return;
    d.Places[static_cast<size_t>(d.ShownEntry)] = ViewPlace{e.view.SelStart(), e.view.TopOffset()};
}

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
    e.dialogs.Tell({MessageId::NodeNotFound, {node}});
}

int FindNode(const DocumentState& d, const std::string& name) {
    for (int i = 0; i <= d.LastNode; ++i) {
        if (d.NodeNames(i) == name) return i;
    }
    return -1;
}

// The slot of a node, or of the node an anchor of that name lies in (with the anchor's
// distance from the node's start); -1 when the node table knows neither.
int Locate(const DocumentState& d, const std::string& node, int32_t& anchorOffset) {
    anchorOffset = -1;
    int i = FindNode(d, node);
    if (i >= 0) return i;
    // A name that is no node may be an anchor of the tag table.
    auto it = d.AnchorIndex.find(node);
    if (it == d.AnchorIndex.end()) return -1;
    const Anchor& a = d.Anchors[it->second];
    if (a.node < 0 || a.node > d.LastNode) return -1;
    anchorOffset = static_cast<int32_t>(std::clamp<int64_t>(a.distance - 1, 0, INT32_MAX));
    return a.node;
}

}  // namespace

bool GoToNode(Engine& e, const std::string& n, bool update) {
    // "man:ls(1)" and "ls(1)" are references of their own kinds, written whole.
    if (SourceFor(e, n)) return GoToNode(e, NodeRef::InFile(n), update);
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
    if (DocumentSource* source = ref.hasFile ? SourceFor(e, ref.file) : nullptr)
        return GoToSourced(e, *source, ref, update);
    if (d.Sourced && !ref.hasFile) return GoToSourced(e, ref, update);
    KeepPlace(e);
    // Leaving a document of another kind: the Info file named is read anew.
    if (d.Sourced) LeaveSourced(d);
    Loading loading(e);

    std::string file;
    if (ref.hasFile) {
        file = ref.file;
        // "(manual)" names a manual beside the document or on the Info path, never a path
        // that climbs out of their folders; a sub-file of the document in hand keeps the
        // name its tag table gave it (the loader checked that one stays in the folder).
        if (!IsManualName(file) && SubFileOfPath(d, d.CurDir + file) < 0) {
            e.surface.LoadingEnded();
            e.dialogs.Tell(NotAManualName(file));
            return false;
        }
        if (!NamesCurrentDocument(file, d.DocumentFile())) {
            // "(dir)" is the Directory of every Info path folder; another manual that the
            // current directory does not hold is looked for along the Info path.
            std::string folder = file == "dir" ? PrepareDirectory(e) : FolderFor(e, file);
            if (!OpenFile(e, folder + file)) return false;
        }
        // From here the file is the document's recorded name, whichever name found it.
        if (NamesCurrentDocument(file, d.DocumentFile())) file = d.DocumentFile();
    } else {
        file = d.DocumentFile();
    }
    const std::string node = ref.node.empty() ? std::string("Top") : ref.node;

    // Texts let go while the document was behind are read again before their positions
    // are used (a changed file reads the document anew).
    RestoreTexts(e);
    int32_t anchorOffset = -1;
    int i = Locate(d, node, anchorOffset);
    // A split document read on demand: the sub-file named for the node, else all of it.
    if (i < 0 && d.Deferred) {
        if (!ReadSubFileFor(e, node)) FinishLoad(e);
        i = Locate(d, node, anchorOffset);
    }
    if (i < 0) {
        NotFound(e, node);
        return false;
    }
    if (d.Indirect && file == d.MainFile) {
        d.CurNode = FormatNodeRef(NodeRef::InFile(file, node));
        // The node's positions belong to the text it was scanned from: that text is made
        // current unless it already is (nodes without a sub-file are the main file's).
        const int32_t sub = d.Nodes[static_cast<size_t>(i)].sub;
        const SharedText& kept = sub < 0 ? d.MainText : d.SubFileTexts[static_cast<size_t>(sub)];
        const bool shown = !kept.empty() && kept.view().data() == d.FileText.view().data() &&
                           kept.size() == d.FileText.size();
        if (!shown && !OpenDocumentFile(e, sub)) return false;
    }
    ReadSection(e, d.NodePos(i));
    if (anchorOffset >= 0) {
        e.view.SetSelStart(
            std::min<int32_t>(anchorOffset, static_cast<int32_t>(d.NodeText.size())));
        e.view.ScrollToCaret();
    }
    if (update) {
        RecordVisit(d, NodeRef::InFile(d.DocumentFile(), node));
    } else if (d.HistPos >= 1) {
        // Back and Forward come back to where the reader left the node.
        const ViewPlace& p = d.Places[static_cast<size_t>(d.HistPos)];
        if (p.caret >= 0) {
            e.view.SetSelStart(p.caret);
            e.view.ScrollToTop(p.top);
        }
    }
    d.ShownNode = NodeRef::InFile(d.DocumentFile(), d.NodeNames(i));
    d.ShownEntry = d.HistPos;
    e.surface.NodeShown(d.NodeNames(i));
    ShowHistoryStates(e);
    return true;
}

}  // namespace quillet
