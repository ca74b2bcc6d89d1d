// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/link_targets.h"

#include <algorithm>
#include <cstring>

#include "core/index_entries.h"
#include "lib/string_helpers.h"

namespace quillet {

namespace {

constexpr char kDel = '\x7f';

bool IsBlankOrBreak(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

bool IsBlankOrTab(char c) { return c == ' ' || c == '\t'; }

// A name between DEL characters (makeinfo's quoting of names that hold colons, commas or
// periods) without them; any other text as it is.
std::string Unquoted(std::string s) {
    if (s.size() >= 2 && s.front() == kDel && s.back() == kDel) return s.substr(1, s.size() - 2);
    return s;
}

// The first c in [from, end) of T, else npos. Searches for one entry stay within its
// line: a node of thousands of entries without the character is read once, not once per
// entry.
size_t FindBefore(const std::string& T, char c, size_t from, size_t end) {
    end = std::min(end, T.size());
    if (from >= end) return std::string::npos;
    const void* at = std::memchr(T.data() + from, c, end - from);
    return at ? static_cast<size_t>(static_cast<const char*>(at) - T.data()) : std::string::npos;
}

// The colon that ends the label of the menu entry whose label starts at 0-based b, on the
// line ending at eol; npos when the line holds none. A label quoted between DELs runs to
// its closing DEL. In an index node (`index`) the label runs to the last colon followed
// by a blank or TAB before any quoted target, since index entries may hold colons and
// ": " (node names hold neither); "* ::  Colon." is the entry for ":" itself. Elsewhere
// it ends at the first colon, which a colon, blank or TAB must follow.
size_t MenuLabelColon(const std::string& T, size_t b, size_t eol, bool index) {
    if (b < eol && T[b] == kDel) {
        size_t close = FindBefore(T, kDel, b + 1, eol);
        if (close != std::string::npos && close + 2 < eol && T[close + 1] == ':' &&
            (T[close + 2] == ':' || IsBlankOrTab(T[close + 2])))
            return close + 1;
    }
    if (index) {
        const size_t head = std::min(eol, FindBefore(T, kDel, b, eol));
        for (size_t i = head; i-- > b;) {
            if (T[i] != ':' || i + 1 >= eol || !IsBlankOrTab(T[i + 1])) continue;
            // "* NAME::  comment": the double colon ends the name.
            if (i > b + 1 && T[i - 1] == ':') return i - 1;
            return i;
        }
    }
    size_t colon = FindBefore(T, ':', b, eol);
    if (colon != std::string::npos && colon + 1 < eol &&
        (T[colon + 1] == ':' || IsBlankOrTab(T[colon + 1])))
        return colon;
    return std::string::npos;
}

// A target quoted between DELs after the colon at 0-based c, blanks before it passed
// over: true when it is quoted, with the name between the DELs ("" when the closing
// DEL is missing).
bool QuotedTarget(const std::string& T, size_t c, std::string& name) {
    size_t p = c + 1;
    while (p < T.size() && IsBlankOrBreak(T[p])) ++p;
    if (p >= T.size() || T[p] != kDel) return false;
    size_t close = T.find(kDel, p + 1);
    name = close == std::string::npos ? std::string() : T.substr(p + 1, close - p - 1);
    return true;
}

// 1-based access to the node text.
char At(const std::string& T, int64_t pos) {
    return (pos >= 1 && pos <= static_cast<int64_t>(T.size())) ? T[static_cast<size_t>(pos - 1)]
                                                               : '\0';
}

// The target after a label: from the second character after the colon at c up to a "."
// or "," outside parentheses. A "." ends it only before a blank, TAB, line end, ")", "]"
// or the end of the text, since node names may hold periods. A menu entry's target also
// ends at its line's end or the text's; a reference's is none when the text ends first.
std::optional<std::string> TargetScan(const std::string& T, int64_t c, bool menu) {
    const int64_t len = static_cast<int64_t>(T.size());
    bool paren = false;
    std::string target;
    for (int64_t i = c + 2; i <= len; ++i) {
        char ch = At(T, i);
        if (menu && (ch == '\n' || (ch == '\r' && At(T, i + 1) == '\n'))) return target;
        if (paren) {
            if (ch == ')') paren = false;
        } else {
            if (ch == ',') return target;
            if (ch == '.') {
                char next = At(T, i + 1);
                if (i == len || next == ' ' || next == '\t' || next == '\n' || next == '\r' ||
                    next == ')' || next == ']') {
                    return target;
                }
            }
            if (ch == '(') paren = true;
        }
        target += ch;
    }
    if (menu) return target;
    return std::nullopt;
}

int64_t FindFrom(const std::string& T, char ch, int64_t from) {
    if (from < 1) from = 1;
    if (from > static_cast<int64_t>(T.size())) return 0;
    size_t p = T.find(ch, static_cast<size_t>(from - 1));
    return p == std::string::npos ? 0 : static_cast<int64_t>(p) + 1;
}

// When the star at 0-based s opens a cross-reference ("*note", any case, then a blank, a
// TAB, LF or CR LF): where its label starts, at the first byte after that which is no
// blank, TAB or line break (the text's size when none follows). npos otherwise.
size_t NoteLabelStart(const std::string& T, size_t s) {
    const size_t n = T.size();
    if (s + 5 >= n || T[s] != '*' || LowerChar(T[s + 1]) != 'n' || LowerChar(T[s + 2]) != 'o' ||
        LowerChar(T[s + 3]) != 't' || LowerChar(T[s + 4]) != 'e') {
        return std::string::npos;
    }
    size_t p = s + 5;
    if (T[p] == '\r') {
        if (p + 1 >= n || T[p + 1] != '\n') return std::string::npos;
    } else if (T[p] != ' ' && T[p] != '\t' && T[p] != '\n') {
        return std::string::npos;
    }
    while (p < n && IsBlankOrBreak(T[p])) ++p;
    return p;
}

}  // namespace

std::string NormalizeTarget(const std::string& raw) {
    std::string out;
    out.reserve(raw.size());
    for (char ch : raw) {
        char c = (ch == '\n' || ch == '\r') ? ' ' : ch;
        if (c == ' ' && (out.empty() || out.back() == ' ')) continue;
        out += c;
    }
    while (!out.empty() && out.back() == ' ') out.pop_back();
    return out;
}

LinkResult LinkTarget(const std::string& T, int32_t selStart, LinkKind kind) {
    LinkResult r;
    std::string quoted;
    if (kind == LinkKind::Menu) {
        int64_t n = selStart;
        while (n >= 1 && At(T, n) != '*') --n;
        if (n < 1) {
            r.invalidFormat = true;
            return r;
        }
        const size_t b = static_cast<size_t>(n + 1);  // 0-based, after "* "
        const size_t eol = std::min(T.find('\n', b), T.size());
        const bool index = T.find(kIndexMarker) != std::string::npos;
        const size_t colon0 = MenuLabelColon(T, b, eol, index);
        if (colon0 == std::string::npos) return r;
        const int64_t c = static_cast<int64_t>(colon0) + 1;
        if (At(T, c + 1) == ':') {
            r.target = NormalizeTarget(Unquoted(T.substr(b, colon0 - b)));
            return r;
        }
        if (QuotedTarget(T, colon0, quoted)) {
            if (!quoted.empty()) r.target = NormalizeTarget(quoted);
            return r;
        }
        std::optional<std::string> raw = TargetScan(T, c, true);
        if (!raw) return r;
        // A target of blanks only is no target; an empty one means the Top node, when a
        // period or comma ends it.
        const size_t end = colon0 + 2 + raw->size();
        const bool endedByLine = end >= T.size() || T[end] == '\n' || T[end] == '\r';
        if (raw->find_first_not_of(" \t\r\n") == std::string::npos &&
            (!raw->empty() || endedByLine))
            return r;
        r.target = NormalizeTarget(*raw);
        return r;
    }
    int64_t c = 0;
    const auto sel = static_cast<size_t>(std::max<int32_t>(selStart, 0));
    if (sel < T.size() && T[sel] == kDel) {
        // A label quoted between DELs ends at the colon after its closing DEL.
        size_t close = T.find(kDel, sel + 1);
        if (close != std::string::npos && close + 1 < T.size() && T[close + 1] == ':')
            c = static_cast<int64_t>(close) + 2;
    }
    if (c == 0) c = FindFrom(T, ':', selStart);
    if (c == 0) return r;
    if (At(T, c + 1) == ':') {
        // The nearest star before the caret that opens a reference; its label runs to the
        // colon.
        size_t label = std::string::npos;
        for (int64_t n = std::min<int64_t>(selStart, static_cast<int64_t>(T.size())) - 1; n >= 0;
             --n) {
            if (T[static_cast<size_t>(n)] != '*') continue;
            label = NoteLabelStart(T, static_cast<size_t>(n));
            if (label != std::string::npos) break;
        }
        const size_t colon = static_cast<size_t>(c - 1);
        if (label == std::string::npos || label > colon) return r;
        r.target = NormalizeTarget(Unquoted(T.substr(label, colon - label)));
        return r;
    }
    if (QuotedTarget(T, static_cast<size_t>(c - 1), quoted)) {
        if (!quoted.empty()) r.target = NormalizeTarget(quoted);
        return r;
    }
    std::optional<std::string> raw = TargetScan(T, c, false);
    if (raw) r.target = NormalizeTarget(*raw);
    return r;
}

namespace {

// The first `ch` at or after `from`. While `from` never moves back, each search starts
// past the last hit, so a whole scan searches every byte at most once.
class ForwardFind {
  public:
    ForwardFind(const std::string& text, char ch) : t_(text), ch_(ch) {}
    size_t From(size_t from) {
        if (!searched_ || from < from_ || (hit_ != std::string::npos && from > hit_)) {
            hit_ = t_.find(ch_, from);
            searched_ = true;
        }
        from_ = from;
        return hit_;
    }

  private:
    const std::string& t_;
    char ch_;
    bool searched_ = false;
    size_t from_ = 0;
    size_t hit_ = std::string::npos;
};

// Whether a "." at i ends a target: a blank, TAB, line end, ")" or the text's end follows.
bool PeriodEnds(const std::string& T, size_t i) {
    if (i + 1 >= T.size()) return true;
    char next = T[i + 1];
    return next == ' ' || next == '\t' || next == '\n' || next == '\r' || next == ')' ||
           next == ']';
}

// The ends of many target scans at once, in one pass over the text. Scans that stand at the
// same place in the same state (inside parentheses or not) go on alike, so the pending ones
// are kept in two lists that are joined, never walked, until a "," or "." ends them.
// starts: the 0-based first byte of each scan, rising. The result: each scan's end
// (exclusive), npos when the text ends first.
std::vector<size_t> TargetEnds(const std::string& T, const std::vector<size_t>& starts) {
    constexpr size_t kNone = std::string::npos;
    std::vector<size_t> ends(starts.size(), kNone);
    std::vector<size_t> next(starts.size(), kNone);  // the lists' links
    struct List {
        size_t head = kNone, tail = kNone;
        bool empty() const { return head == kNone; }
    };
    auto join = [&](List& into, List& from) {  // appends `from` to `into` and empties it
        if (from.empty()) return;
        if (into.empty()) {
            into = from;
        } else {
            next[into.tail] = from.head;
            into.tail = from.tail;
        }
        from = List();
    };
    List open, inParen;  // outside and inside parentheses
    size_t k = 0;
    const size_t n = T.size();
    for (size_t i = k < starts.size() ? starts[0] : n; i < n;) {
        for (; k < starts.size() && starts[k] <= i; ++k) {
            List one{k, k};
            join(open, one);
        }
        const char ch = T[i];
        if (!open.empty() && (ch == ',' || (ch == '.' && PeriodEnds(T, i)))) {
            for (size_t m = open.head; m != kNone; m = next[m]) ends[m] = i;
            open = List();
        } else if (ch == '(') {
            join(inParen, open);
        } else if (ch == ')') {
            join(open, inParen);
        }
        ++i;
        // With nothing pending the scan goes straight to the next start.
        if (open.empty() && inParen.empty()) {
            if (k == starts.size()) break;
            if (starts[k] > i) i = starts[k];
        }
    }
    return ends;
}

}  // namespace

std::vector<LinkMark> MarkLinks(const std::string& T) {
    std::vector<LinkMark> marks;
    std::vector<size_t> colons;  // the colon that ends each link's name or label
    std::vector<size_t> limits;  // where each link's target must end at the latest
    auto mark = [&](size_t from, size_t colon, LinkKind kind, size_t limit) {
        marks.push_back(LinkMark{static_cast<int32_t>(from), static_cast<int32_t>(colon - from),
                                 kind, std::nullopt});
        colons.push_back(colon);
        limits.push_back(limit);
    };
    const size_t n = T.size();
    const bool index = T.find(kIndexMarker) != std::string::npos;
    ForwardFind nextColon(T, ':');
    ForwardFind lineEnds(T, '\n');
    size_t s = T.find('*');
    while (s != std::string::npos) {
        // A star as the node's very first character is never a link.
        if (s > 0) {
            if (T[s - 1] == '\n' && s + 1 < n && T[s + 1] == ' ') {
                // The end of the text ends the node's last line; a menu entry's target
                // ends with its line (at its CR, when the line ends in CR LF).
                size_t eol = std::min(lineEnds.From(s + 1), n);
                size_t colon = MenuLabelColon(T, s + 2, eol, index);
                if (colon != std::string::npos) {
                    mark(s + 2, colon, LinkKind::Menu,
                         eol > 0 && eol < n && T[eol - 1] == '\r' ? eol - 1 : eol);
                    s = eol;
                }
                // A star that opens a line and is followed by a blank is never a reference.
            } else if (size_t label = NoteLabelStart(T, s); label != std::string::npos) {
                size_t colon = std::string::npos;
                if (label < n && T[label] == kDel) {
                    // A label quoted between DELs ends at the colon after its closing DEL.
                    size_t close = T.find(kDel, label + 1);
                    if (close != std::string::npos && close + 1 < n && T[close + 1] == ':')
                        colon = close + 1;
                }
                if (colon == std::string::npos) colon = nextColon.From(label);
                // Without a colon after it the star marks nothing; the scan moves on.
                if (colon != std::string::npos) {
                    mark(label, colon, LinkKind::Note, std::string::npos);
                    s = colon;
                }
            }
        }
        s = T.find('*', s + 1);
    }

    // The targets. Each is the text from the second byte after its colon to the end its
    // scan finds; hostile text could make the targets overlap without bound, so together
    // they hold no more than twice the node's bytes (and 64 KB): one past that is none.
    // A target quoted between DELs is the name inside them, found without a scan.
    std::vector<size_t> starts;
    std::vector<char> quotedTarget(marks.size(), 0);
    std::string quoted;
    for (size_t k = 0; k < marks.size(); ++k) {
        if (colons[k] + 1 < n && T[colons[k] + 1] == ':') continue;
        if (QuotedTarget(T, colons[k], quoted)) {
            quotedTarget[k] = 1;
            continue;
        }
        starts.push_back(colons[k] + 2);
    }
    std::vector<size_t> ends = TargetEnds(T, starts);
    size_t budget = 2 * n + (64u << 10);
    auto take = [&](size_t from, size_t length) -> std::optional<std::string> {
        if (length > budget) return std::nullopt;
        budget -= length;
        return T.substr(from, length);
    };
    for (size_t k = 0, scan = 0; k < marks.size(); ++k) {
        LinkMark& m = marks[k];
        const size_t colon = colons[k];
        if (colon + 1 < n && T[colon + 1] == ':') {
            const size_t from = static_cast<size_t>(m.offset);
            std::optional<std::string> name = take(from, colon - from);
            if (name) m.target = NormalizeTarget(Unquoted(std::move(*name)));
            continue;
        }
        if (quotedTarget[k]) {
            if (QuotedTarget(T, colon, quoted) && !quoted.empty() && quoted.size() <= budget) {
                budget -= quoted.size();
                m.target = NormalizeTarget(quoted);
            }
            continue;
        }
        size_t end = ends[scan];
        const size_t from = starts[scan++];
        bool endedByLine = false;
        if (limits[k] != std::string::npos && (end == std::string::npos || end > limits[k])) {
            end = std::max(limits[k], from);
            endedByLine = true;
        }
        if (end == std::string::npos) continue;
        std::optional<std::string> raw = take(from, end - from);
        if (!raw) continue;
        // A menu target of blanks only is no target; an empty one means the Top node when
        // a period or comma ends it.
        if (m.kind == LinkKind::Menu && raw->find_first_not_of(" \t\r\n") == std::string::npos &&
            (!raw->empty() || endedByLine))
            continue;
        m.target = NormalizeTarget(*raw);
    }
    return marks;
}

}  // namespace quillet
