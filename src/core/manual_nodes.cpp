// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/manual_nodes.h"

#include "core/headless_engine.h"
#include "core/info_loader.h"
#include "core/merged_dir.h"
#include "core/node_jump.h"

namespace quillet {

namespace {
// LastNode is an index, not a count, hence the <=. With no current file the node table is passed
// over.
std::vector<std::string> NamesOf(const DocumentState& d) {
    std::vector<std::string> out;
    for (int i = 0; i <= d.LastNode && !d.CurFile.empty(); ++i) out.push_back(d.NodeNames(i));
    for (const Anchor& a : d.Anchors) out.push_back(a.name);
    return out;
}
}  // namespace

std::vector<std::string> ManualNodeNames(Engine& e, const std::string& manual) {
    if (manual.empty()) return {};
    // The open document is answered from its own engine, after FinishLoad and before its names are
    // read.
    if (!e.doc->CurFile.empty() && NamesCurrentDocument(manual, e.doc->DocumentFile())) {
        FinishLoad(e);
        return NamesOf(*e.doc);
    }
    HeadlessEngine other(e.files);
    other.e.infoPath = e.infoPath;
    other.e.doc->CurDir = e.doc->CurDir;
    // "dir" is the merged Directory, as a jump to "(dir)" shows it.
    std::string folder = manual == "dir" ? PrepareDirectory(other.e) : FolderFor(other.e, manual);
    other.e.doc->CurDir = folder;
    // The folder and name are joined as they are, with no separator put between. A message raised
    // while opening counts as failure even when OpenFile succeeds.
    if (!OpenFile(other.e, folder + manual) || !other.dialogs.messages.empty()) return {};
    return NamesOf(*other.e.doc);
}

}  // namespace quillet
