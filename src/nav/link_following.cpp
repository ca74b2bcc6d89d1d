// SPDX-License-Identifier: GPL-3.0-or-later
#include "nav/link_following.h"

#include <algorithm>

#include "core/desktop_address.h"
#include "core/node_jump.h"
#include "platform/document_view.h"
#include "platform/main_surface.h"

namespace quillet {

const LinkMark* LinkUnder(const std::vector<LinkMark>& links, const std::string& T,
                          int32_t selStart, int32_t selLength) {
    // 64-bit values keep start plus length from overflowing for a selection near the int32_t
    // limit.
    int64_t first = selStart;
    int64_t last = static_cast<int64_t>(selStart) + selLength;  // one past the selection
    if (selLength <= 0) {
        // The caret reports the byte before it, or the one after it where a line begins.
        bool lineStart = selStart <= 0 || (static_cast<size_t>(selStart) <= T.size() &&
                                           T[static_cast<size_t>(selStart) - 1] == '\n');
        // From here the caret is treated as a one-byte selection: at 10 in mid-line it tests byte
        // 9, at the start of a line the byte that follows.
        first = lineStart ? selStart : selStart - 1;
        last = first + 1;
    }
    // The last link that starts at or before the first byte.
    auto it = std::upper_bound(links.begin(), links.end(), first,
                               [](int64_t v, const LinkMark& m) { return v < m.offset; });
    // The binary search needs the links sorted by offset. No link starting at or before the first
    // byte means no hit.
    if (it == links.begin()) return nullptr;
    const LinkMark& m = *std::prev(it);
    // Only the end is left to check. A link at 5 of length 4 covers bytes 5 to 8: a mid-line caret
    // at 9 gives last = 9 and hits, one at 10 gives last = 10 and misses. The pointer returned is
    // into links, so it lasts only while that vector is unchanged.
    return last <= static_cast<int64_t>(m.offset) + m.length ? &m : nullptr;
}

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r'; }

// "(line N)" with only blanks after it up to the end of [from, to), N of 1 to 9 digits.
std::optional<int32_t> LineNumberAtEnd(const std::string& T, size_t from, size_t to) {
    while (to > from && IsBlank(T[to - 1])) --to;
    if (to == from || T[to - 1] != ')') return std::nullopt;
    size_t digitsEnd = to - 1;
    size_t digits = digitsEnd;
    while (digits > from && T[digits - 1] >= '0' && T[digits - 1] <= '9') --digits;
    // At most 9 digits, so the largest value, 999999999, fits an int32_t and stol cannot throw.
    if (digits == digitsEnd || digitsEnd - digits > 9) return std::nullopt;
    size_t blanks = digits;
    while (blanks > from && T[blanks - 1] == ' ') --blanks;
    static const std::string kOpen = "(line";
    if (blanks - from < kOpen.size() || blanks == digits ||
        T.compare(blanks - kOpen.size(), kOpen.size(), kOpen) != 0) {
        return std::nullopt;
    }
    return static_cast<int32_t>(std::stol(T.substr(digits, digitsEnd - digits)));
}

}  // namespace

std::optional<int32_t> IndexLine(const std::string& T, const LinkMark& entry) {
    if (entry.kind != LinkKind::Menu || entry.offset < 0) return std::nullopt;
    // The scan starts just past the marked label, so a "(line N)" inside the label itself does not
    // count.
    size_t from =
        static_cast<size_t>(entry.offset) + static_cast<size_t>(std::max(0, entry.length));
    if (from > T.size()) return std::nullopt;
    size_t eol = T.find('\n', from);
    if (eol == std::string::npos) eol = T.size();
    // The entry's own line wins; the next one is looked at only when this gives nothing.
    if (auto n = LineNumberAtEnd(T, from, eol)) return n;
    // Alone on the next line, after blanks.
    if (eol >= T.size()) return std::nullopt;
    size_t next = eol + 1;
    size_t nextEnd = T.find('\n', next);
    if (nextEnd == std::string::npos) nextEnd = T.size();
    size_t first = next;
    while (first < nextEnd && IsBlank(T[first])) ++first;
    // The continuation must be indented and open with the parenthesis, so an unindented line or
    // one with other words first is not taken for this entry's number.
    if (first == next || first == nextEnd || T[first] != '(') return std::nullopt;
    return LineNumberAtEnd(T, first, nextEnd);
}

std::optional<ByteRange> NodeLine(const std::string& T, int32_t n) {
    if (n < 1) return std::nullopt;
    size_t start = 0;
    for (int32_t k = 0; k < n; ++k) {
        size_t lf = T.find('\n', start);
        if (lf == std::string::npos) return std::nullopt;
        start = lf + 1;
    }
    size_t end = T.find('\n', start);
    // The last line may lack a line feed and then runs to the end of the text.
    if (end == std::string::npos) end = T.size();
    if (start > T.size()) return std::nullopt;
    return ByteRange{static_cast<int32_t>(start), static_cast<int32_t>(end - start)};
}

void FollowLinkAtCaret(Engine& e) {
    const DocumentState& d = *e.doc;
    const LinkMark* m = LinkUnder(d.NodeLinks, d.NodeText, e.view.SelStart(), e.view.SelLength());
    if (!m) return;
    switch (m->kind) {
        case LinkKind::Menu: {
            // A mark without a target is left alone, as in the other cases below that need one.
            if (!m->target) break;
            // An index entry shows its node at the line it names.
            std::optional<int32_t> line = IndexLine(d.NodeText, *m);
            std::string target = *m->target;  // the marks are replaced by the jump
            // The line number was taken from the old node's text before the jump; NodeLine then
            // counts in the new one. If the jump fails or the node is too short, the view is not
            // moved to a line.
            if (GoToNode(e, target, true) && line) {
                if (std::optional<ByteRange> r = NodeLine(e.doc->NodeText, *line))
                    e.view.ShowLine(r->offset, r->end());
            }
            break;
        }
        case LinkKind::Note:
            if (m->target) GoToNode(e, *m->target, true);
            break;
        case LinkKind::Footnote:
            // To the footnote or back to its reference, in the same node: the caret goes
            // to the start of the mark there.
            if (m->partner >= 0) {
                // The partner is an offset in the text already shown, so no jump is made here.
                e.view.SetSelStart(m->partner);
                e.view.ScrollToCaret();
            }
            break;
        case LinkKind::Address:
            if (m->target) e.surface.OpenAddress(DesktopAddress(*m->target));
            break;
    }
}

bool FollowLinkInto(const Engine& from, const LinkMark& link, Engine& to) {
    if ((link.kind != LinkKind::Menu && link.kind != LinkKind::Note) || !link.target) return false;
    const DocumentState& d = *from.doc;
    std::optional<NodeRef> ref = ParseNodeRef(*link.target);
    if (!ref) return false;
    // Without this a bare node name would be looked up against whatever `to` holds, not the file
    // the link was written in.
    if (!ref->hasFile) *ref = NodeRef::InFile(d.DocumentFile(), ref->node);
    std::optional<int32_t> line;
    if (link.kind == LinkKind::Menu) line = IndexLine(d.NodeText, link);
    // Set before the jump, which has to find the file from this directory. It stays changed even
    // when the jump fails and false is returned.
    to.doc->CurDir = d.CurDir;
    if (!GoToNode(to, *ref, true)) return false;
    if (line) {
        // A line past the end of the node is ignored; the link still counts as followed.
        if (std::optional<ByteRange> r = NodeLine(to.doc->NodeText, *line))
            to.view.ShowLine(r->offset, r->end());
    }
    return true;
}

}  // namespace quillet
