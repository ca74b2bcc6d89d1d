// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/node_reader.h"

#include <optional>
#include <utility>

#include "core/header_fields.h"
#include "core/info_scan.h"
#include "core/link_targets.h"
#include "core/presentation.h"
#include "core/sourced_jump.h"
#include "lib/string_helpers.h"
#include "platform/dialogs.h"
#include "platform/resolved_path.h"

namespace quillet {

void ReadSection(Engine& e, int32_t start) {
    DocumentState& d = *e.doc;
    std::string_view text = d.FileText.view();
    size_t from = start < 1 ? 0 : static_cast<size_t>(start - 1);
    size_t begin = 0, len = 0;
    if (!NodeBytesAt(text, from, begin, len)) {
        e.dialogs.Tell({MessageId::InvalidNodeFormat, {}});
        return;
    }
    std::string T(text.substr(begin, len));

    d.NextNode.clear();
    d.PrevNode.clear();
    d.UpNode.clear();
    size_t eol = T.size() > 2 ? T.find('\n', 2) : std::string::npos;
    if (eol == std::string::npos) {
        e.dialogs.Tell({MessageId::InvalidFormat, {}});
        return;
    }
    // Starting at the third character skips the line break after the separator.
    std::string scratch;
    std::string_view H = WithoutCr(std::string_view(T).substr(2, eol - 2), scratch);
    HeaderResult r = ForEachHeaderField(H, [&](std::string_view key, std::string_view value) {
        if (KeyIs(key, "next")) {
            d.NextNode = std::string(value);
        } else if (KeyIs(key, "prev")) {
            d.PrevNode = std::string(value);
        } else if (KeyIs(key, "up")) {
            d.UpNode = std::string(value);
        }
        return true;
    });
    if (r == HeaderResult::Invalid) {
        e.dialogs.Tell({MessageId::InvalidFormat, {}});
        return;
    }
    auto stat = [&](const std::string& ptr) { return !ptr.empty() && ptr != d.CurNode; };
    e.commands.SetPrevious(stat(d.PrevNode));
    e.commands.SetNext(stat(d.NextNode));
    e.commands.SetUp(stat(d.UpNode));

    d.NodeText = std::move(T);
    ShowNodeAgain(e);
}

void ShowNodeAgain(Engine& e) {
    DocumentState& d = *e.doc;
    if (d.Sourced) {
        // A document of another kind keeps the links and emphasis its source gave it.
        ShownText shown = e.view.ShowsCharacters() ? PresentPlainText(d.NodeText) : ShownText();
        shown.links = d.NodeLinks;
        shown.styles = d.SourcedStyles;
        e.view.ShowNodeText(d.NodeText, std::move(shown));
        return;
    }
    // The display step adds the links it finds (footnotes, addresses) to the menu entries
    // and cross-references; the link follower works on them all.
    ShownText shown =
        PresentNode(d.NodeText, d.Coding, MarkLinks(d.NodeText), d.CurDir,
                    e.view.ShowsCharacters() && !e.view.DecodesParts(d.NodeText.size()), e.display);
    if (!shown.images.empty()) {
        // The file the document was read from, under the name it was found by.
        std::string file = d.Indirect ? d.MainPath : d.CurDir + d.CurFile;
        if (auto read = d.ReadPaths.find(file); read != d.ReadPaths.end()) file = read->second;
        std::optional<std::string> main = ResolvedPath(file);
        shown.imageFolders = {d.CurDir};
        if (main) shown.imageFolders.push_back(GetPath(*main));
    }
    // References to documents of other kinds ("grep(1)") are links too.
    if (!e.sources.empty()) AddSourceReferences(e.sources, d.NodeText, shown.links);
    d.NodeLinks = shown.links;
    e.view.ShowNodeText(d.NodeText, std::move(shown));
}

}  // namespace quillet
