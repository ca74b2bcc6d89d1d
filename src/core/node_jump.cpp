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

void HideBox(Engine& e) {
    e.surface.PlaceBlind(e.view.Geometry());
    e.surface.SetBlindVisible(true);
}

void ShowBox(Engine& e) { e.surface.SetBlindVisible(false); }

bool NamesCurrentDocument(const std::string& filePart, const std::string& current) {
    if (current.empty()) return false;
    for (const std::string& name : LoaderNames(filePart)) {
        if (name == current) return true;
    }
    return false;
}

int32_t GetNode(Engine& e, const std::string& Node) {
    DocumentState& d = *e.doc;
    for (int i = 0; i <= d.LastNode; ++i) {
        if (d.NodeNames[static_cast<size_t>(i)] == Node) return d.NodePos[static_cast<size_t>(i)];
    }
    return 0;
}

namespace {

void NotFound(Engine& e, const std::string& node) {
    ShowBox(e);
    e.dialogs.MessageBox("Node \"" + node + "\" not found.");
    e.surface.SetBusy(false);
}

void Record(DocumentState& d, const std::string& ref) {
    // With every slot in use the oldest entry is dropped to make room.
    if (d.HistPos >= kHistorySlots - 1) {
        for (int i = 1; i < kHistorySlots - 1; ++i) d.History[static_cast<size_t>(i)] = d.History[static_cast<size_t>(i + 1)];
        d.HistPos = kHistorySlots - 2;
    }
    ++d.HistPos;
    d.HistLen = d.HistPos;
    d.History[static_cast<size_t>(d.HistPos)] = ref;
}

int FindNode(const DocumentState& d, const std::string& name) {
    for (int i = 0; i <= d.LastNode; ++i) {
        if (d.NodeNames[static_cast<size_t>(i)] == name) return i;
    }
    return -1;
}

}  // namespace

void GoToNode(Engine& e, const std::string& n, int16_t update) {
    DocumentState& d = *e.doc;
    HideBox(e);
    e.surface.SetBusy(true);

    std::string file;
    std::string node;
    if (!n.empty() && n[0] == '(') {
        size_t p = n.find(')');
        if (p == std::string::npos) {
            // "(" without ")" names no file: refused like a node that does not exist.
            NotFound(e, n);
            return;
        }
        file = n.substr(1, p - 1);
        node = n.substr(p + 1);
        std::string current = d.Indirect ? d.MainFile : d.CurFile;
        if (!NamesCurrentDocument(file, current)) {
            if (OpenFile(e, d.CurDir + file) != -1) {
                e.surface.SetBusy(false);
                return;
            }
            current = d.Indirect ? d.MainFile : d.CurFile;
        }
        // From here the file is the document's recorded name, whichever name found it.
        if (NamesCurrentDocument(file, current)) file = current;
    } else {
        file = d.Indirect ? d.MainFile : d.CurFile;
        node = n;
    }
    if (node.empty()) node = "Top";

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
        return;
    }
    size_t k = static_cast<size_t>(i);
    if (d.Indirect && file == d.MainFile) {
        d.CurNode = "(" + file + ")" + node;
        // Nodes of the main file itself (no sub-file) are read from the main file.
        const std::string& holder = d.NodeFiles[k].empty() ? d.MainFile : d.NodeFiles[k];
        if (holder != d.CurFile && OpenFileLite(e, d.CurDir + holder) != -1) {
            e.surface.SetBusy(false);
            return;
        }
    }
    ReadSection(e, d.NodePos[k]);
    if (anchorOffset >= 0) {
        e.view.SetSelStart(std::min<int32_t>(anchorOffset, static_cast<int32_t>(e.view.Text().size())));
        e.view.ScrollToCaret();
    }
    if (update != 0) Record(d, "(" + (d.Indirect ? d.MainFile : d.CurFile) + ")" + node);
    e.surface.SetCaption("Quillet - " + d.NodeNames[k]);
    e.commands.SetBack(-1);
    ShowBox(e);
    e.surface.SetBusy(false);
}

}  // namespace quillet
