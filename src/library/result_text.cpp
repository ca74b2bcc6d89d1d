// SPDX-License-Identifier: GPL-3.0-or-later
#include "library/result_text.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "library/shown_text.h"

namespace quillet {

namespace {

// Turns search hits and library counts into the strings a user reads. A hit gives a title, a
// caption for its kind and its snippet, either as escaped HTML with the matched ranges in bold or
// as plain text; both forms cut the same blanks off the ends. The status line is made in two
// steps: StatusParts gathers the counts and prepares the names for display, then LibraryStatus
// words them in English. Nothing is kept between calls.
bool Blank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// The snippet's bounds without the blanks at either end.
std::pair<size_t, size_t> Trimmed(std::string_view s) {
    // A snippet of nothing but blanks ends with `begin` equal to `end`, so the callers get an
    // empty text.
    size_t begin = 0, end = s.size();
    while (begin < end && Blank(s[begin])) ++begin;
    while (end > begin && Blank(s[end - 1])) --end;
    return {begin, end};
}

// Goes byte by byte, so the bytes of a UTF-8 sequence pass unchanged. Line ends are kept too; of
// the blanks only a TAB is replaced.
void AppendEscaped(std::string& out, std::string_view s) {
    for (char c : s) {
        switch (c) {
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            case '&':
                out += "&amp;";
                break;
            case '"':
                out += "&quot;";
                break;
            case '\t':
                out += ' ';
                break;
            default:
                out += c;
        }
    }
}

std::string Plural(int n, const char* one, const char* many) {
    return std::to_string(n) + " " + (n == 1 ? one : many);
}

// "a, b, c and 4 more" for the first names of `count`.
std::string NamedAndMore(const std::vector<std::string>& names, int count) {
    std::string s;
    for (size_t i = 0; i < names.size(); ++i) s += (i ? ", " : "") + names[i];
    // With three names and a count of 7 this adds " and 4 more"; when the names are as many as the
    // count, nothing is added.
    if (static_cast<size_t>(count) > names.size())
        s += " and " + std::to_string(count - static_cast<int>(names.size())) + " more";
    return s;
}

}  // namespace

std::string ResultTitle(const SearchHit& hit) {
    return ShownUtf8(hit.manual, "") + " \u203a " + ShownUtf8(hit.node, "");
}

std::string UnreadName(const UnreadNode& n) {
    return "(" + ShownUtf8(n.manual, "") + ")" + ShownUtf8(n.node, "");
}

const char* KindCaption(HitKind kind) {
    switch (kind) {
        case HitKind::Index:
            return "index entry";
        case HitKind::Node:
            return "node";
        case HitKind::Text:
            return "text";
        case HitKind::Man:
            return "man page";
    }
    // The switch has no default, so a compiler can warn about a kind added without a caption; this
    // return serves a value outside the enumerators.
    return "text";
}

std::string SnippetMarkup(const SearchHit& hit) {
    std::string_view s = hit.snippet;
    // The hit's ranges are offsets into the whole snippet, so the trimmed bounds are kept as
    // offsets too instead of cutting the text first.
    auto [begin, end] = Trimmed(s);
    std::string out;
    size_t at = begin;
    for (auto [from, to] : hit.ranges) {
        // `at` is the end of what is already written. Clamping to it keeps overlapping ranges from
        // writing a byte twice, and clamping to `end` keeps the bold off the cut blanks: ranges
        // 2-6 and 4-9 come out as bold 2-6 and 6-9.
        size_t a = std::clamp<size_t>(from, at, end);
        size_t b = std::clamp<size_t>(to, a, end);
        // A range wholly within the cut blanks or within an earlier range has shrunk to nothing,
        // and would leave an empty bold pair.
        if (a == b) continue;
        AppendEscaped(out, s.substr(at, a - at));
        out += "<b>";
        AppendEscaped(out, s.substr(a, b - a));
        out += "</b>";
        at = b;
    }
    AppendEscaped(out, s.substr(at, end - at));
    return out;
}

std::string SnippetText(const SearchHit& hit) {
    std::string_view s = hit.snippet;
    auto [begin, end] = Trimmed(s);
    std::string out(s.substr(begin, end - begin));
    // Each blank byte is replaced by itself, so the length stays the same and a CR LF pair becomes
    // two blanks.
    for (char& c : out)
        if (Blank(c)) c = ' ';
    return out;
}

LibraryStatusParts StatusParts(const LibraryCounts& c, bool updating, const UpdateProgress& p) {
    LibraryStatusParts s;
    // `p.waiting` counts only while an update runs; without one the head is Indexed whatever the
    // progress says.
    s.head = !updating   ? StatusHead::Indexed
             : p.waiting ? StatusHead::Waiting
                         : StatusHead::Indexing;
    s.done = p.done;
    s.total = p.total;
    s.manuals = c.manuals;
    s.nodes = c.nodes;
    s.pages = c.pages;
    s.skipped = c.skipped;
    s.unread = c.unread;
    for (const UnreadNode& n : c.firstUnread) s.unreadNames.push_back(UnreadName(n));
    s.partial = c.partial;
    for (const std::string& m : c.firstPartial) s.partialNames.push_back(ShownUtf8(m, ""));
    return s;
}

std::string LibraryStatus(const LibraryStatusParts& p) {
    // Man pages are counted apart: their sections are not nodes of a manual.
    std::string counts =
        Plural(p.manuals, "manual", "manuals") + ", " + Plural(p.nodes, "node", "nodes");
    if (p.pages > 0) counts += ", " + Plural(p.pages, "man page", "man pages");
    std::string s;
    switch (p.head) {
        case StatusHead::Waiting:
            s = "Another Quillet is updating the library (" + counts + " so far)";
            break;
        case StatusHead::Indexing:
            s = "Indexing manuals: " + std::to_string(p.done) + " of " + std::to_string(p.total) +
                " (" + counts + " so far)";
            break;
        case StatusHead::Indexed:
            s = counts + " indexed";
            break;
    }
    // The remaining clauses follow whichever head was chosen, each only when its count is above
    // zero: "1 manual, 2 nodes indexed; 1 manual could not be read".
    if (p.skipped > 0) s += "; " + Plural(p.skipped, "manual", "manuals") + " could not be read";
    // Not searched, so named: a search that misses them is then no surprise.
    if (p.unread > 0)
        s += "; " + Plural(p.unread, "node", "nodes") +
             " could not be read: " + NamedAndMore(p.unreadNames, p.unread);
    if (p.partial > 0)
        s += "; " + Plural(p.partial, "manual", "manuals") +
             " indexed in part (too many nodes or sub-files): " +
             NamedAndMore(p.partialNames, p.partial);
    return s;
}

std::string LibraryStatus(const LibraryCounts& c, bool updating, const UpdateProgress& p) {
    return LibraryStatus(StatusParts(c, updating, p));
}

}  // namespace quillet
