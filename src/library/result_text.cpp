// SPDX-License-Identifier: GPL-3.0-or-later
#include "library/result_text.h"

#include <algorithm>

#include "library/shown_text.h"

namespace quillet {

namespace {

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

}  // namespace

std::string ResultTitle(const SearchHit& hit) {
    return ShownUtf8(hit.manual, "") + " \u203a " + ShownUtf8(hit.node, "");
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
    return "text";
}

std::string SnippetMarkup(const SearchHit& hit) {
    std::string_view s = hit.snippet;
    size_t begin = 0, end = s.size();
    auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    while (begin < end && blank(s[begin])) ++begin;
    while (end > begin && blank(s[end - 1])) --end;
    std::string out;
    size_t at = begin;
    for (auto [from, to] : hit.ranges) {
        size_t a = std::clamp<size_t>(from, at, end);
        size_t b = std::clamp<size_t>(to, a, end);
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

std::string LibraryStatus(const LibraryCounts& c, bool updating, const UpdateProgress& p) {
    std::string s;
    if (updating && p.waiting) {
        s = "Another Quillet is updating the library (" + Plural(c.manuals, "manual", "manuals") +
            ", " + Plural(c.nodes, "node", "nodes") + " so far)";
    } else if (updating) {
        s = "Indexing manuals: " + std::to_string(p.done) + " of " + std::to_string(p.total) +
            " (" + Plural(c.manuals, "manual", "manuals") + ", " +
            Plural(c.nodes, "node", "nodes") + " so far)";
    } else {
        s = Plural(c.manuals, "manual", "manuals") + ", " + Plural(c.nodes, "node", "nodes") +
            " indexed";
    }
    // Man pages are counted apart: their sections are not nodes of a manual.
    if (c.pages > 0) {
        const std::string pages = ", " + Plural(c.pages, "man page", "man pages");
        const size_t at = s.find(updating ? " so far)" : " indexed");
        s.insert(at == std::string::npos ? s.size() : at, pages);
    }
    if (c.skipped > 0) s += "; " + Plural(c.skipped, "manual", "manuals") + " could not be read";
    return s;
}

}  // namespace quillet
