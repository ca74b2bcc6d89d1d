#include "nav/index_lookup.h"

#include <cctype>

#include "core/index_entries.h"
#include "core/node_jump.h"
#include "nav/reading_order.h"
#include "platform/document_view.h"

namespace quillet {

namespace {

std::string Lower(std::string s) {
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

}  // namespace

std::vector<IndexItem> ReadIndexEntries(Engine& e) {
    std::vector<IndexItem> out;
    DocumentState& d = *e.doc;
    if (d.CurFile.empty()) return out;
    for (int i = 0; i <= d.LastNode; ++i) {
        const std::string name = d.NodeNames(i);
        std::optional<std::string> T = NodeTextOf(e, i);
        if (!T || !IsIndexNode(*T, name)) continue;
        for (IndexEntry& entry : IndexEntries(*T)) {
            out.push_back(IndexItem{std::move(entry.text), std::move(entry.target), entry.line, name});
        }
    }
    return out;
}

std::vector<size_t> MatchIndexEntries(const std::vector<IndexItem>& entries, const std::string& text) {
    std::vector<size_t> exact, prefix, inside;
    const std::string t = Lower(text);
    if (t.empty()) return exact;
    for (size_t i = 0; i < entries.size(); ++i) {
        std::string s = Lower(entries[i].text);
        if (s == t) exact.push_back(i);
        else if (s.compare(0, t.size(), t) == 0) prefix.push_back(i);
        else if (s.find(t) != std::string::npos) inside.push_back(i);
    }
    exact.insert(exact.end(), prefix.begin(), prefix.end());
    exact.insert(exact.end(), inside.begin(), inside.end());
    return exact;
}

int32_t LineStart(const std::string& T, int line) {
    if (line < 1) return -1;
    // T begins with the line break after the separator; line 1 (the header) follows it.
    size_t at = 0;
    for (int n = 0; n < line; ++n) {
        size_t lf = T.find('\n', at);
        if (lf == std::string::npos) return -1;
        at = lf + 1;
    }
    return static_cast<int32_t>(at);
}

void GoToIndexEntry(Engine& e, const IndexItem& entry) {
    DocumentState& d = *e.doc;
    NodeRef before = d.ShownNode;
    int16_t pos = d.HistPos;
    GoToNode(e, entry.target, true);
    if (d.HistPos == pos && d.ShownNode == before) return;  // not shown
    int32_t start = LineStart(d.NodeText, entry.line);
    if (start < 0) return;
    int32_t above = LineStart(d.NodeText, entry.line - 1);
    size_t end = d.NodeText.find('\n', static_cast<size_t>(start));
    int32_t len = static_cast<int32_t>((end == std::string::npos ? d.NodeText.size() : end) - static_cast<size_t>(start));
    e.view.ScrollToTop(above >= 0 ? above : start);
    e.view.SetSelStart(start);
    e.view.SetSelLength(len);
}

}  // namespace quillet
