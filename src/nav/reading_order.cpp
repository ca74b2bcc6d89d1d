// SPDX-License-Identifier: GPL-3.0-or-later
#include "nav/reading_order.h"

#include <unordered_set>

#include "core/file_cache.h"
#include "core/header_fields.h"
#include "core/index_entries.h"
#include "core/info_loader.h"
#include "core/info_scan.h"
#include "core/link_targets.h"
#include "core/node_jump.h"
#include "platform/document_view.h"

namespace quillet {

namespace {

// Guards the walks against pointer cycles in hand-made files.
constexpr int kLongestWalk = kNodeSlots + 1;

// The view points either into the document's own FileText or into `keep`, so the caller must hold
// `keep` for as long as it uses the view. A file that cannot be obtained gives an empty view.
std::string_view HolderText(Engine& e, int slot, SharedText& keep) {
    DocumentState& d = *e.doc;
    std::string holder = d.CurFile;
    // In a split document each slot names its sub-file; a slot with no name falls back to the main
    // file.
    if (d.Indirect) holder = d.NodeFiles(slot).empty() ? d.MainFile : d.NodeFiles(slot);
    if (holder == d.CurFile) return d.FileText.view();
    Obtained o = ObtainText(e, d.CurDir + holder);
    if (!o.ok) return {};
    keep = o.text;
    return keep.view();
}

}  // namespace

std::optional<std::string> NodeTextOf(Engine& e, int slot) {
    DocumentState& d = *e.doc;
    if (slot < 0 || slot > d.LastNode) return std::nullopt;
    SharedText keep;
    std::string_view text = HolderText(e, slot, keep);
    // NodePos counts from 1, so 1 becomes byte offset 0; anything below 1 is also read from offset
    // 0.
    int32_t start = d.NodePos(slot);
    size_t from = start < 1 ? 0 : static_cast<size_t>(start - 1);
    size_t begin = 0, len = 0;
    // As the node reader cuts it.
    if (!NodeBytesAt(text, from, begin, len)) return std::nullopt;
    // Copied, because the view may point into `keep`, which goes away on return.
    return std::string(text.substr(begin, len));
}

std::optional<NodeOutline> ReadOutline(Engine& e, int slot) {
    DocumentState& d = *e.doc;
    std::optional<std::string> text = NodeTextOf(e, slot);
    if (!text) return std::nullopt;
    const std::string& T = *text;
    size_t eol = T.size() > 2 ? T.find('\n', 2) : std::string::npos;
    if (eol == std::string::npos) return std::nullopt;

    NodeOutline o;
    o.name = d.NodeNames(slot);
    std::string H = StripCr(std::string_view(T).substr(2, eol - 2));
    // Only these three keys are kept, and a pointer the header lacks stays "".
    HeaderResult r = ForEachHeaderField(H, [&](std::string_view key, std::string_view value) {
        if (KeyIs(key, "next"))
            o.next = std::string(value);
        else if (KeyIs(key, "prev"))
            o.prev = std::string(value);
        else if (KeyIs(key, "up"))
            o.up = std::string(value);
        return true;
    });
    if (r == HeaderResult::Invalid) return std::nullopt;
    o.index = IsIndexNode(T, o.name);
    // Cross-references in the text are marks too, but only menu marks that have a target count as
    // entries.
    for (const LinkMark& m : MarkLinks(T)) {
        if (m.kind == LinkKind::Menu && m.target) o.menu.push_back(*m.target);
    }
    return o;
}

int SlotInDocument(const DocumentState& d, const std::string& ref) {
    std::optional<NodeRef> r = ParseNodeRef(ref);
    if (!r || (r->hasFile && !NamesCurrentDocument(r->file, d.DocumentFile()))) return -1;
    // A missing pointer arrives here as "" and must not become Top. Only a reference that names
    // the current file without a node, such as "(sample.info)", gets that default below.
    if (ref.empty()) return -1;
    const std::string node = r->node.empty() ? std::string("Top") : r->node;
    for (int i = 0; i <= d.LastNode; ++i) {
        if (d.NodeNames(i) == node) return i;
    }
    return -1;
}

// Say the last section of chapter 1 has no menu and no Next: the climb goes to its Up, chapter 1,
// whose Next, chapter 2, is the answer.
int NextInReadingOrder(Engine& e, int slot) {
    const DocumentState& d = *e.doc;
    std::optional<NodeOutline> o = ReadOutline(e, slot);
    if (!o) return -1;
    // Only the first entry is tried; when it leads to another document, the node's own Next
    // decides.
    if (!o->index && !o->menu.empty()) {
        int child = SlotInDocument(d, o->menu.front());
        if (child >= 0 && child != slot) return child;
    }
    int next = SlotInDocument(d, o->next);
    if (next >= 0 && next != slot) return next;
    // Holds the start and each Up climbed through, so that a loop of Up pointers ends the climb
    // and a Next leading back into it is passed over.
    std::unordered_set<int> seen{slot};
    int up = SlotInDocument(d, o->up);
    for (int steps = 0; up >= 0 && seen.insert(up).second && steps < kLongestWalk; ++steps) {
        std::optional<NodeOutline> u = ReadOutline(e, up);
        // Top's Next is its first chapter, read already: the document ends there.
        if (!u || u->name == "Top") return -1;
        int n = SlotInDocument(d, u->next);
        if (n >= 0 && !seen.count(n)) return n;
        up = SlotInDocument(d, u->up);
    }
    return -1;
}

int PrevInReadingOrder(Engine& e, int slot) {
    const DocumentState& d = *e.doc;
    std::optional<NodeOutline> o = ReadOutline(e, slot);
    if (!o) return -1;
    int prev = SlotInDocument(d, o->prev);
    int up = SlotInDocument(d, o->up);
    // A first child often has its parent as Prev; the parent is then the node read just before it,
    // with no descent.
    if (prev < 0 || prev == up || prev == slot) return up != slot ? up : -1;
    // The previous sibling is read after its own entries: go down to its last one.
    std::unordered_set<int> seen{slot, prev};
    int at = prev;
    for (int steps = 0; steps < kLongestWalk; ++steps) {
        std::optional<NodeOutline> a = ReadOutline(e, at);
        if (!a || a->index || a->menu.empty()) break;
        int last = -1;
        // Goes backward over entries that lead out of the document to the last one that is in it.
        for (auto it = a->menu.rbegin(); it != a->menu.rend() && last < 0; ++it)
            last = SlotInDocument(d, *it);
        // A repeated node ends the descent, and the deepest node reached so far is the answer.
        if (last < 0 || !seen.insert(last).second) break;
        at = last;
    }
    return at;
}

int LastInReadingOrder(Engine& e) {
    // The walks do not call this themselves, so each entry point does so before it uses the node
    // table.
    FinishLoad(e);
    const DocumentState& d = *e.doc;
    int at = SlotInDocument(d, "Top");
    // Without a node called Top, an open document is walked from its first slot.
    if (at < 0) at = d.CurFile.empty() ? -1 : 0;
    if (at < 0) return -1;
    std::unordered_set<int> seen{at};
    for (int steps = 0; steps < kLongestWalk; ++steps) {
        int n = NextInReadingOrder(e, at);
        // `at` moves only to nodes not yet visited, so a cycle ends at the last new one.
        if (n < 0 || !seen.insert(n).second) break;
        at = n;
    }
    return at;
}

// Found by name, and only while the node shown belongs to the current document.
int ShownSlot(const DocumentState& d) {
    if (d.CurFile.empty() || d.NodeText.empty()) return -1;
    const NodeRef& shown = d.ShownNode;
    if (shown.node.empty() || shown.file != d.DocumentFile()) return -1;
    for (int i = 0; i <= d.LastNode; ++i) {
        if (d.NodeNames(i) == shown.node) return i;
    }
    return -1;
}

TextHit SearchFrom(Engine& e, const std::string& text, int32_t from) {
    FinishLoad(e);
    DocumentState& d = *e.doc;
    TextHit hit;
    int at = ShownSlot(d);
    if (text.empty() || at < 0) return hit;
    bool matchCase = false;
    // Only A to Z count as capitals: "hard link" finds "Hard Link", but "Hard" does not find
    // "hard".
    for (char c : text) matchCase = matchCase || (c >= 'A' && c <= 'Z');
    size_t f = FindInText(d.NodeText, text, static_cast<size_t>(std::max(0, from)), matchCase);
    if (f != std::string::npos) return TextHit{at, static_cast<int32_t>(f)};
    // Goes in slot order, not reading order, and does not wrap round to the nodes before the one
    // shown. A node whose text cannot be had is skipped.
    for (int i = at + 1; i <= d.LastNode; ++i) {
        std::optional<std::string> T = NodeTextOf(e, i);
        if (!T) continue;
        f = FindInText(*T, text, 0, matchCase);
        if (f != std::string::npos) return TextHit{i, static_cast<int32_t>(f)};
    }
    return hit;
}

namespace {
void GoToSlot(Engine& e, int slot) {
    // Callers pass the walks' -1 straight in, so at either end of the document the command does
    // nothing.
    if (slot < 0) return;
    const DocumentState& d = *e.doc;
    GoToNode(e, NodeRef::InFile(d.DocumentFile(), d.NodeNames(slot)), true);
}
}  // namespace

void GoTop(Engine& e) {
    if (e.doc->CurFile.empty()) return;
    GoToNode(e, NodeRef::InFile(e.doc->DocumentFile(), "Top"), true);
}

void GoNextInOrder(Engine& e) {
    FinishLoad(e);
    int at = ShownSlot(*e.doc);
    if (at >= 0) GoToSlot(e, NextInReadingOrder(e, at));
}

void GoPrevInOrder(Engine& e) {
    FinishLoad(e);
    int at = ShownSlot(*e.doc);
    if (at >= 0) GoToSlot(e, PrevInReadingOrder(e, at));
}

void GoFirstNode(Engine& e) { GoTop(e); }

void GoLastNode(Engine& e) { GoToSlot(e, LastInReadingOrder(e)); }

}  // namespace quillet
