// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/tab_place.h"

#include "app/document_tab.h"
#include "app/pages/document_page.h"
#include "core/info_loader.h"
#include "core/info_path.h"
#include "platform/file_access.h"
#include "platform/qt/rich_text_view.h"

namespace quillet {

namespace {

// The file of the document, as read (compressed or not).
std::string ShownPath(const DocumentState& d) {
    std::string path = d.CurDir + d.DocumentFile();
    if (!IsRegularFile(path) && IsRegularFile(path + ".gz")) path += ".gz";
    return path;
}

// The file a manual's name finds along the Info path, "" when none.
std::string FoundAs(const std::string& manual, const std::vector<std::string>& infoPath) {
    std::string folder = FolderHolding(manual, infoPath);
    if (folder.empty()) return std::string();
    for (const std::string& n : LoaderNames(manual)) {
        if (IsRegularFile(folder + n)) return folder + n;
        if (IsRegularFile(folder + n + ".gz")) return folder + n + ".gz";
    }
    return std::string();
}

bool ShowsInfoNode(const DocumentState& d) {
    return d.HistLen > 0 && !d.CurFile.empty() && d.CurFile.rfind("man:", 0) != 0;
}

}  // namespace

std::optional<PlaceAddress> CurrentPlace(DocumentTab& tab,
                                         const std::vector<std::string>& infoPath) {
    const DocumentState& d = *tab.engine().doc;
    if (!ShowsInfoNode(d)) return std::nullopt;
    RichTextView& v = tab.Document().View();
    // A plain text file shown in the view is no node.
    if (&v.Text() != &d.NodeText) return std::nullopt;
    PlaceAddress p;
    p.node = d.ShownNode.node;
    p.line = LineAt(d.NodeText, std::max(0, v.TopOffset()));
    if (d.DocumentFile() == "dir") {
        p.manual = "dir";  // the Directory, merged from the whole Info path
        return p;
    }
    std::string path = ShownPath(d);
    std::string name = ManualName(d.DocumentFile());
    // By its name only when the name finds this very file.
    if (FoundAs(name, infoPath) == path) {
        p.manual = name;
    } else {
        p.isFile = true;
        p.manual = path;
    }
    return p;
}

std::string CurrentNodeName(DocumentTab& tab) {
    const DocumentState& d = *tab.engine().doc;
    if (!ShowsInfoNode(d)) return std::string();
    return "(" + ManualName(d.DocumentFile()) + ")" + d.ShownNode.node;
}

}  // namespace quillet
