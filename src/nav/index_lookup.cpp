// SPDX-License-Identifier: GPL-3.0-or-later
#include "nav/index_lookup.h"

#include <cctype>

#include "core/index_entries.h"
#include "core/info_loader.h"
#include "core/node_jump.h"
#include "nav/link_following.h"
#include "nav/reading_order.h"
#include "platform/document_view.h"

namespace quillet {

namespace {

std::string Lower(std::string s) {
    // The cast to unsigned char matters: tolower is undefined for negative values, which bytes
    // above 127 become where char is signed.
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

}  // namespace

std::vector<IndexItem> ReadIndexEntries(Engine& e) {
    std::vector<IndexItem> out;
    // Comes before CurFile and LastNode are read, so the loop covers the node table as the
    // finished load leaves it.
    FinishLoad(e);
    DocumentState& d = *e.doc;
    if (d.CurFile.empty()) return out;
    for (int i = 0; i <= d.LastNode; ++i) {
        const std::string name = d.NodeNames(i);
        std::optional<std::string> T = NodeTextOf(e, i);
        // A node whose text cannot be had is passed over; the rest are still read.
        if (!T || !IsIndexNode(*T, name)) continue;
        for (IndexEntry& entry : IndexEntries(*T)) {
            out.push_back(
                IndexItem{std::move(entry.text), std::move(entry.target), entry.line, name});
        }
    }
    return out;
}

std::vector<size_t> MatchIndexEntries(const std::vector<IndexItem>& entries,
                                      const std::string& text) {
    std::vector<size_t> exact, prefix, inside;
    const std::string t = Lower(text);
    // An empty text would count as the beginning of every entry, so it matches nothing.
    if (t.empty()) return exact;
    // Each entry lands in at most one list, by position. For "sort", the entries "Sorting",
    // "sort", "topological sort" give 1, 0, 2.
    for (size_t i = 0; i < entries.size(); ++i) {
        std::string s = Lower(entries[i].text);
        if (s == t)
            exact.push_back(i);
        else if (s.compare(0, t.size(), t) == 0)
            prefix.push_back(i);
        else if (s.find(t) != std::string::npos)
            inside.push_back(i);
    }
    exact.insert(exact.end(), prefix.begin(), prefix.end());
    exact.insert(exact.end(), inside.begin(), inside.end());
    return exact;
}

void GoToIndexEntry(Engine& e, const IndexItem& entry) {
    // As a click on the entry in its index node: the node, at the entry's line.
    if (!GoToNode(e, entry.target, true) || entry.line < 1) return;
    // NodeText is read after the jump, so the line is counted in the target node.
    if (std::optional<ByteRange> r = NodeLine(e.doc->NodeText, entry.line))
        e.view.ShowLine(r->offset, r->end());
}

}  // namespace quillet
