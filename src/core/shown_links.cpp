// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/shown_links.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <unordered_map>

namespace quillet {

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The number of a "(N)" at i (N of one to six digits), or -1.
int64_t NumberAt(std::string_view t, size_t i, size_t& length) {
    if (i >= t.size() || t[i] != '(') return -1;
    size_t j = i + 1;
    int64_t n = 0;
    while (j < t.size() && IsDigit(t[j]) && j - i <= 6) n = n * 10 + (t[j++] - '0');
    if (j == i + 1 || j >= t.size() || t[j] != ')') return -1;
    length = j + 1 - i;
    return n;
}

bool StartsWithNoCase(std::string_view s, size_t at, std::string_view prefix) {
    if (s.size() - at < prefix.size()) return false;
    for (size_t k = 0; k < prefix.size(); ++k) {
        char c = s[at + k];
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        if (c != prefix[k]) return false;
    }
    return true;
}

}  // namespace

std::vector<LinkMark> FootnoteLinks(std::string_view t) {
    std::vector<LinkMark> out;
    if (t.size() > static_cast<size_t>(std::numeric_limits<int32_t>::max())) return out;
    // The last footnotes line of the node: its footnotes follow it. Most nodes have
    // none, which the forward search (memchr-driven) tells far faster than rfind.
    if (t.find(kFootnotesLine) == std::string_view::npos) return out;
    size_t line = t.rfind(kFootnotesLine);
    if (line == std::string_view::npos) return out;
    size_t lineStart = t.rfind('\n', line);
    lineStart = lineStart == std::string_view::npos ? 0 : lineStart + 1;
    for (size_t k = lineStart; k < line; ++k) {
        if (t[k] != ' ' && t[k] != '\t') return out;  // the words inside a sentence
    }

    // The footnotes: "(N)" after the blanks that open a line below the footnotes line.
    struct Note {
        int32_t offset;
        int32_t length;
        int32_t firstReference = -1;
        int32_t referenceLength = 0;
    };
    std::unordered_map<int64_t, Note> notes;
    std::vector<int64_t> order;
    size_t p = t.find('\n', line);
    while (p != std::string_view::npos) {
        size_t i = p + 1;
        while (i < t.size() && (t[i] == ' ' || t[i] == '\t')) ++i;
        size_t length = 0;
        int64_t n = NumberAt(t, i, length);
        if (n >= 0 &&
            notes.emplace(n, Note{static_cast<int32_t>(i), static_cast<int32_t>(length)}).second) {
            order.push_back(n);
        }
        p = t.find('\n', i);
    }
    if (notes.empty()) return out;

    // The references: every "(N)" before the footnotes line that names a footnote.
    for (size_t i = t.find('('); i != std::string_view::npos && i < lineStart;
         i = t.find('(', i + 1)) {
        size_t length = 0;
        int64_t n = NumberAt(t, i, length);
        if (n < 0) continue;
        auto it = notes.find(n);
        if (it == notes.end()) continue;
        Note& note = it->second;
        if (note.firstReference < 0) {
            note.firstReference = static_cast<int32_t>(i);
            note.referenceLength = static_cast<int32_t>(length);
        }
        LinkMark m;
        m.offset = static_cast<int32_t>(i);
        m.length = static_cast<int32_t>(length);
        m.kind = LinkKind::Footnote;
        m.partner = note.offset;
        out.push_back(m);
        i += length - 1;
    }
    // A footnote leads back to its first reference; one nobody refers to is no link.
    for (int64_t n : order) {
        const Note& note = notes[n];
        if (note.firstReference < 0) continue;
        LinkMark m;
        m.offset = note.offset;
        m.length = note.length;
        m.kind = LinkKind::Footnote;
        m.partner = note.firstReference;
        out.push_back(m);
    }
    return out;
}

std::vector<LinkMark> AddressLinks(std::string_view t) {
    std::vector<LinkMark> out;
    if (t.size() > static_cast<size_t>(std::numeric_limits<int32_t>::max())) return out;
    static constexpr std::string_view kSchemes[] = {"https://", "http://", "ftp://", "mailto:"};
    for (size_t i = t.find('<'); i != std::string_view::npos; i = t.find('<', i + 1)) {
        size_t from = i + 1;
        bool known = false;
        for (std::string_view s : kSchemes) known = known || StartsWithNoCase(t, from, s);
        if (!known) continue;
        // Up to the closing bracket; a blank, a line break or another "<" ends the try.
        size_t j = from;
        while (j < t.size() && t[j] != '>' && t[j] != '<' && t[j] != ' ' && t[j] != '\n' &&
               t[j] != '\t' && t[j] != '\r' && static_cast<unsigned char>(t[j]) >= 0x20) {
            ++j;
        }
        if (j >= t.size() || t[j] != '>') {
            i = j - 1;
            continue;
        }
        LinkMark m;
        m.offset = static_cast<int32_t>(from);
        m.length = static_cast<int32_t>(j - from);
        m.kind = LinkKind::Address;
        m.target = std::string(t.substr(from, j - from));
        out.push_back(std::move(m));
        i = j;
    }
    return out;
}

void MergeLinks(std::vector<LinkMark>& marks, std::vector<LinkMark> more,
                const std::vector<ByteRange>& hidden) {
    if (more.empty()) return;
    std::sort(more.begin(), more.end(),
              [](const LinkMark& a, const LinkMark& b) { return a.offset < b.offset; });
    // Both lists are sorted and free of overlaps, so their ends grow with their offsets:
    // of the ranges starting before a mark's end only the last can reach into it.
    auto hits = [](const auto& list, const LinkMark& m, auto offsetOf, auto endOf) {
        auto it = std::lower_bound(list.begin(), list.end(), m.offset + m.length,
                                   [&](const auto& r, int32_t v) { return offsetOf(r) < v; });
        return it != list.begin() && endOf(*std::prev(it)) > m.offset;
    };
    auto overlaps = [&](const LinkMark& m) {
        return hits(
                   marks, m, [](const LinkMark& r) { return r.offset; },
                   [](const LinkMark& r) { return r.offset + r.length; }) ||
               hits(
                   hidden, m, [](const ByteRange& r) { return r.offset; },
                   [](const ByteRange& r) { return r.end(); });
    };
    std::vector<LinkMark> merged;
    merged.reserve(marks.size() + more.size());
    size_t a = 0;
    int64_t addedEnd = -1;  // the new marks may overlap one another too (a "(1)" in an address)
    for (LinkMark& m : more) {
        if (m.offset < addedEnd || overlaps(m)) continue;
        addedEnd = static_cast<int64_t>(m.offset) + m.length;
        while (a < marks.size() && marks[a].offset < m.offset)
            merged.push_back(std::move(marks[a++]));
        merged.push_back(std::move(m));
    }
    while (a < marks.size()) merged.push_back(std::move(marks[a++]));
    marks = std::move(merged);
}

}  // namespace quillet
